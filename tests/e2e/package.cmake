# The Windows users' zip, made by the real package_zip target into a folder of the test's own.
# It needs no Wine session: nothing in it runs.
add_test(NAME windows_package_zip
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_zip_test.py ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
                 ticker-${PROJECT_VERSION}-win64 ${PROJECT_VERSION} $<TARGET_FILE:ticker>)
set_tests_properties(windows_package_zip PROPERTIES TIMEOUT 300)
