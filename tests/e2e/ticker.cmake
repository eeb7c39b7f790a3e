add_wine_script_test(ticker_window_e2e ${CMAKE_CURRENT_LIST_DIR}/ticker_window_e2e.py)
add_wine_script_test(ticker_watch_cycle_e2e ${CMAKE_CURRENT_LIST_DIR}/ticker_watch_cycle_e2e.py)
add_wine_script_test(ticker_ghost_digits_e2e ${CMAKE_CURRENT_LIST_DIR}/ticker_ghost_digits_e2e.py)

# A long day of watching, in minutes: the build with the short refresh period.
if(NOT LONG_WATCH_REFRESHES)
  set(LONG_WATCH_REFRESHES 1200)
endif()
add_wine_script_test(ticker_long_watch_e2e ${CMAKE_CURRENT_LIST_DIR}/ticker_long_watch_e2e.py
                     $<TARGET_FILE:process_probe> $<TARGET_FILE:ticker_fast_refresh> ${LONG_WATCH_REFRESHES})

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
