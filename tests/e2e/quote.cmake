# The program under the quote service's faults.
add_wine_script_test(quote_faults_e2e ${CMAKE_CURRENT_LIST_DIR}/quote_faults_e2e.py $<TARGET_FILE:process_probe>)
