# The exe's manifest, version information and icons, and the icons of the information windows,
# under Wine. The test reads ticker.exe from outside: Wine's Z: drive is the Linux root.
add_executable(app_resources_test ${CMAKE_CURRENT_LIST_DIR}/app_resources_test.cpp)
target_link_libraries(app_resources_test PRIVATE info_lib test_support version GTest::gtest_main)
target_compile_options(app_resources_test PRIVATE -Wall -Wextra)
target_compile_definitions(app_resources_test PRIVATE TICKER_VERSION=L"${PROJECT_VERSION}")
add_dependencies(app_resources_test ticker)
add_wine_test(app_resources_under_wine app_resources_test ENVIRONMENT TICKER_EXE_PATH=Z:$<TARGET_FILE:ticker>)
