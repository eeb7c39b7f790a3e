# The window kit under Wine: binding and owned objects, control behaviours and the messages handed
# back to them, the paint path, the DC guards, and the GBK text conversion.
add_executable(platform_tests ${CMAKE_CURRENT_LIST_DIR}/platform_window_test.cpp
               ${CMAKE_CURRENT_LIST_DIR}/platform_gbk_text_test.cpp)
target_link_libraries(platform_tests PRIVATE platform_lib GTest::gtest_main)
target_compile_options(platform_tests PRIVATE -Wall -Wextra)
add_wine_test(platform_under_wine platform_tests)
