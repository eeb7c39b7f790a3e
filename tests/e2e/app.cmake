# The program at each of its ends.
add_wine_script_test(app_program_ends_e2e ${CMAKE_CURRENT_LIST_DIR}/app_program_ends_e2e.py $<TARGET_FILE:process_probe>)
