# The drive error, dead-drive and SMART history log writers over fuzzed
# controller replies.
stor_add_fuzzer(qel_drive_logs SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_drive_logs.cpp LIBS kelvane_static)
