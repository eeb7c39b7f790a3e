add_wine_script_test(ticker_window_e2e ${CMAKE_CURRENT_LIST_DIR}/ticker_window_e2e.py)
add_wine_script_test(watch_cycle_e2e ${CMAKE_CURRENT_LIST_DIR}/watch_cycle_e2e.py)
add_wine_script_test(alarm_sound_e2e ${CMAKE_CURRENT_LIST_DIR}/alarm_sound_e2e.py)
add_wine_script_test(help_window_e2e ${CMAKE_CURRENT_LIST_DIR}/help_window_e2e.py)
add_wine_script_test(ghost_digits_e2e ${CMAKE_CURRENT_LIST_DIR}/ghost_digits_e2e.py)
add_wine_script_test(info_text_e2e ${CMAKE_CURRENT_LIST_DIR}/info_text_e2e.py)

# The DPI test puts the session back at 96 DPI itself; should ctest stop it at its time limit, this
# cleanup does, so that the tests after it still run at 96.
add_wine_script_test(ticker_dpi_e2e ${CMAKE_CURRENT_LIST_DIR}/ticker_dpi_e2e.py)
add_test(NAME session_dpi_reset
         COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-run reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 96 /f)
set_tests_properties(session_dpi_reset PROPERTIES
  FIXTURES_CLEANUP session_dpi
  FIXTURES_REQUIRED wine_session
  RUN_SERIAL TRUE
  TIMEOUT 60
  ENVIRONMENT "WINE_SESSION=${WINE_SESSION_DIR}")
set_tests_properties(ticker_dpi_e2e PROPERTIES FIXTURES_REQUIRED "wine_session;session_dpi")

# In a session of its own, on a copy of the shared session's prefix.
add_wine_script_test(wine_prefix_takes_new_settings ${CMAKE_CURRENT_LIST_DIR}/wine_prefix_update_test.sh)

# Not inside the shared session: this one starts and stops sessions of its own.
add_test(NAME wine_session_starts_and_stops_twice COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_session_test.sh)
set_tests_properties(wine_session_starts_and_stops_twice PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
