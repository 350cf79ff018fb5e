stor_add_fuzzer(qel_container_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_container_record.cpp LIBS kelvane_static)
