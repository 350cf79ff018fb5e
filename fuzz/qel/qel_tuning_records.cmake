stor_add_fuzzer(qel_tuning_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_tuning_records.cpp LIBS kelvane_static)
