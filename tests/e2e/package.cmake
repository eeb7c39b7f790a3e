# The Windows users' zip, made by the real package_zip target into a folder of the test's own.
# It needs no Wine session: nothing in it runs.
add_test(NAME windows_package_zip
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_zip_test.py ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
                 ticker-${PROJECT_VERSION}-win64 ${PROJECT_VERSION} $<TARGET_FILE:ticker>)
set_tests_properties(windows_package_zip PROPERTIES TIMEOUT 300)

# WinINet and winmm are delay-loaded by the exe users get; a fixture that imports both the ordinary
# way shows that the test sees the fault.
add_executable(exe_imports_fixture ${CMAKE_CURRENT_LIST_DIR}/exe_imports_fixture.cpp)
target_link_libraries(exe_imports_fixture PRIVATE wininet winmm)
add_test(NAME ticker_exe_imports
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/exe_imports_test.py $<TARGET_FILE:ticker> $<TARGET_FILE:exe_imports_fixture>)

# The release is reproducible: two fresh builds of the same sources in folders of other names, at
# other times, give the same exe and zip. Each builds only the exe and the zip.
add_test(NAME release_reproducible
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/reproducible_release_test.py ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
                 ${PROJECT_BINARY_DIR} ticker-${PROJECT_VERSION}-win64)
set_tests_properties(release_reproducible PROPERTIES TIMEOUT 1800)
