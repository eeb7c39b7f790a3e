# The Wine session of tools/wine-env. In a session of its own, on a copy of the shared session's prefix.
add_wine_script_test(tools_wine_prefix_takes_new_settings ${CMAKE_CURRENT_LIST_DIR}/tools_wine_prefix_update_test.sh)

# Not inside the shared session: this one starts and stops sessions of its own.
add_test(NAME tools_wine_session_starts_and_stops_twice COMMAND ${CMAKE_CURRENT_LIST_DIR}/tools_wine_session_test.sh)
set_tests_properties(tools_wine_session_starts_and_stops_twice PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
