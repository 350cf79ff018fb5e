# The monitor's message catalogue with arbitrary content, looked up with
# arguments (phrases and placeholders).
stor_add_fuzzer(monitor_catalogue SOURCES ${CMAKE_CURRENT_LIST_DIR}/monitor_catalogue.cpp LIBS qel_raid_monitor kelvane_static)
