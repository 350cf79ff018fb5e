stor_add_fuzzer(qel_general_info SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_general_info.cpp LIBS kelvane_static)
