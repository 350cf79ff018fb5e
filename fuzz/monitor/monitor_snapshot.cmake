# The monitor's snapshot file with arbitrary content, read back as a stored
# tree and written again.
stor_add_fuzzer(monitor_snapshot SOURCES ${CMAKE_CURRENT_LIST_DIR}/monitor_snapshot.cpp LIBS qel_raid_monitor kelvane_static)
