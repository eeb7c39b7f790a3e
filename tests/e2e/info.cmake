add_wine_script_test(info_help_window_e2e ${CMAKE_CURRENT_LIST_DIR}/info_help_window_e2e.py)
add_wine_script_test(info_text_e2e ${CMAKE_CURRENT_LIST_DIR}/info_text_e2e.py)
