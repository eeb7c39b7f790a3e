add_wine_script_test(sound_alarm_e2e ${CMAKE_CURRENT_LIST_DIR}/sound_alarm_e2e.py)
