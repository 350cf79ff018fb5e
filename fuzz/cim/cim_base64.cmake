stor_add_fuzzer(cim_base64 SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_base64.cpp LIBS qel_cim_framework)
