add_executable(ticker_window_tests ${CMAKE_CURRENT_LIST_DIR}/ticker_window_test.cpp)
target_link_libraries(ticker_window_tests PRIVATE ticker_platform GTest::gtest_main)
add_wine_test(ticker_window_under_wine ticker_window_tests)

# The topmost band with the Wine check answered by the test: the stand-in is linked in place of the
# real check, which the linker then leaves in its archive.
add_executable(ticker_top_band_test ${CMAKE_CURRENT_LIST_DIR}/ticker_top_band_test.cpp
               ${CMAKE_CURRENT_LIST_DIR}/support/wine_stand_in.cpp)
target_link_libraries(ticker_top_band_test PRIVATE ticker_platform GTest::gtest_main)
target_compile_options(ticker_top_band_test PRIVATE -Wall -Wextra)
add_wine_test(ticker_top_band_under_wine ticker_top_band_test)
