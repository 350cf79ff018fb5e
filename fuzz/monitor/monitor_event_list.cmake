# A controller's event list with arbitrary content, read into event records.
stor_add_fuzzer(monitor_event_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/monitor_event_list.cpp LIBS qel_raid_monitor kelvane_static)
