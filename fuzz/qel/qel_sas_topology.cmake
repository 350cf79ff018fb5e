stor_add_fuzzer(qel_sas_topology SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_sas_topology.cpp LIBS kelvane_static)
