stor_add_fuzzer(qel_smart_tables SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_smart_tables.cpp LIBS kelvane_static)
