# Fetching a quote over WinINet under Wine, through the local quote service as the HTTP proxy.
# tools/with-quote-service starts the service for one test run and stops it whatever the outcome.
add_executable(quote_fetch_test ${CMAKE_CURRENT_LIST_DIR}/quote_fetch_test.cpp)
# The URL cache functions that only the test calls come from the system's ordinary import library.
target_link_libraries(quote_fetch_test PRIVATE ticker_platform GTest::gtest_main ws2_32 wininet)
target_compile_options(quote_fetch_test PRIVATE -Wall -Wextra)

add_wine_script_test(quote_fetch_under_wine ${PROJECT_SOURCE_DIR}/tools/with-quote-service --demo --max-seconds 300
  -- ${PROJECT_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:quote_fetch_test> --gtest_filter=FetchQuoteText.*)

# The service reached directly, with no proxy at all, and names looked up by the program itself:
# a library of the host, preloaded into Wine, makes the lookup of some names never end.
find_program(HOST_C_COMPILER NAMES cc gcc REQUIRED)
set(name_lookup_never_ends ${CMAKE_CURRENT_BINARY_DIR}/name_lookup_never_ends.so)
add_custom_command(OUTPUT ${name_lookup_never_ends}
  COMMAND ${HOST_C_COMPILER} -shared -fPIC -O2 -Wall -Wextra -o ${name_lookup_never_ends}
    ${CMAKE_CURRENT_LIST_DIR}/support/name_lookup_never_ends.c -ldl
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/support/name_lookup_never_ends.c
  VERBATIM)
add_custom_target(name_lookup_never_ends ALL DEPENDS ${name_lookup_never_ends})
add_wine_script_test(quote_fetch_without_proxy_under_wine ${PROJECT_SOURCE_DIR}/tools/with-quote-service --demo
  --max-seconds 300 -- env -u http_proxy LD_PRELOAD=${name_lookup_never_ends}
  ${PROJECT_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:quote_fetch_test> --gtest_filter=FetchUrlTextWithoutAProxy.*)

# Requests held by the system beside new ones, in a process of its own since they stay held.
add_wine_script_test(quote_fetch_held_under_wine ${PROJECT_SOURCE_DIR}/tools/with-quote-service --demo
  --max-seconds 300 -- ${PROJECT_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:quote_fetch_test>
  --gtest_filter=FetchQuoteTextBesideHeldRequests.*)

# Requests the program has let go and the system still holds, in a process of its own so that no
# other test's held requests are counted.
add_wine_script_test(quote_fetch_letting_go_under_wine ${PROJECT_SOURCE_DIR}/tools/with-quote-service --demo
  --max-seconds 300 -- ${PROJECT_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:quote_fetch_test>
  --gtest_filter=FetchQuoteTextLettingGo.*)

# The program's end, in a process of its own since nothing can be fetched after it.
add_wine_script_test(quote_fetch_end_under_wine ${PROJECT_SOURCE_DIR}/tools/with-quote-service --demo
  --max-seconds 300 -- ${PROJECT_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:quote_fetch_test>
  --gtest_filter=FetchQuoteTextAtTheEnd.*)

# A proxy that never accepts the connection, as a host that has gone dead.
add_wine_script_test(quote_fetch_unresponsive_under_wine ${PROJECT_SOURCE_DIR}/tools/with-quote-service --unresponsive
  --max-seconds 300 -- env QUOTE_PROXY_IS_DEAD=1
  ${PROJECT_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:quote_fetch_test> --gtest_filter=FetchQuoteTextFromADeadProxy.*)

# Nothing listens on port 1 of the loopback address, so the proxy refuses every connection.
add_wine_test(quote_fetch_refused_under_wine quote_fetch_test
  ENVIRONMENT http_proxy=http://127.0.0.1:1 QUOTE_PROXY_IS_DEAD=1 GTEST_FILTER=FetchQuoteTextFromADeadProxy.*)
