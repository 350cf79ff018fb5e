stor_add_fuzzer(qel_enum_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_enum_record.cpp LIBS kelvane_static)
