stor_add_fuzzer(cim_object_path SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_object_path.cpp LIBS qel_cim_framework)
