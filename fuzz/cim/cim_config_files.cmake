stor_add_fuzzer(cim_config_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_config_files.cpp LIBS qel_cim_framework)
