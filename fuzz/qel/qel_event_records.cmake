stor_add_fuzzer(qel_event_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_event_records.cpp LIBS kelvane_static)
