# brannet's whole run through its entry: the command line, the terminal's
# answers and the event log's counter, over a simulated tiering driver.
stor_add_fuzzer(yelk_entry SOURCES ${CMAKE_CURRENT_LIST_DIR}/yelk_entry.cpp LIBS brannet_globals yelk_core)
