# Host disk names from the driver and the host's mount table.
stor_add_fuzzer(rezapi_host_disk SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_host_disk.cpp LIBS kelvane_static)
