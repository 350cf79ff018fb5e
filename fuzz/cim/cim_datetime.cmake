stor_add_fuzzer(cim_datetime SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_datetime.cpp LIBS qel_cim_framework)
