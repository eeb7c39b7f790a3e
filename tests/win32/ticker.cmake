add_executable(ticker_window_tests ${CMAKE_CURRENT_LIST_DIR}/ticker_window_test.cpp)
target_link_libraries(ticker_window_tests PRIVATE ticker_lib GTest::gtest_main)
add_wine_test(ticker_window_under_wine ticker_window_tests)

# The topmost band with the Wine check answered by the test: the stand-in is linked in place of the
# real check, which the linker then leaves in its archive.
add_executable(ticker_top_band_test ${CMAKE_CURRENT_LIST_DIR}/ticker_top_band_test.cpp
               ${CMAKE_CURRENT_LIST_DIR}/support/wine_stand_in.cpp)
target_link_libraries(ticker_top_band_test PRIVATE ticker_lib test_support GTest::gtest_main)
target_compile_options(ticker_top_band_test PRIVATE -Wall -Wextra)
add_wine_test(ticker_top_band_under_wine ticker_top_band_test)

# The 提示 box of a refused Start against the topmost ticker, with the Wine check answered by the test.
add_executable(ticker_prompt_test ${CMAKE_CURRENT_LIST_DIR}/ticker_prompt_test.cpp
               ${CMAKE_CURRENT_LIST_DIR}/support/wine_stand_in.cpp)
target_link_libraries(ticker_prompt_test PRIVATE ticker_platform GTest::gtest_main)
target_compile_options(ticker_prompt_test PRIVATE -Wall -Wextra)
add_wine_test(ticker_prompt_under_wine ticker_prompt_test)

# The ticker and the help window opened at 144 DPI. The script puts the session back at 96 itself;
# should ctest stop it at its time limit, the session_dpi cleanup does.
add_executable(ticker_and_info_at_144_dpi_test ${CMAKE_CURRENT_LIST_DIR}/ticker_and_info_at_144_dpi_test.cpp)
target_link_libraries(ticker_and_info_at_144_dpi_test PRIVATE ticker_lib info_lib test_support GTest::gtest_main)
target_compile_options(ticker_and_info_at_144_dpi_test PRIVATE -Wall -Wextra)
add_test(NAME ticker_and_info_at_144_dpi_under_wine
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/support/run_at_dpi.sh 144 $<TARGET_FILE:ticker_and_info_at_144_dpi_test>)
set_tests_properties(ticker_and_info_at_144_dpi_under_wine PROPERTIES
  FIXTURES_REQUIRED "wine_session;session_dpi"
  RUN_SERIAL TRUE
  TIMEOUT 300
  ENVIRONMENT "WINE_SESSION=${WINE_SESSION_DIR}"
  PASS_REGULAR_EXPRESSION "${WINE_GTEST_RAN_TO_THE_END}"
  FAIL_REGULAR_EXPRESSION "${WINE_GTEST_FAILED}")
