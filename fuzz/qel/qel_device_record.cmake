stor_add_fuzzer(qel_device_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_device_record.cpp LIBS kelvane_static)
