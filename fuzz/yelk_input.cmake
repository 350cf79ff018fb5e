stor_add_fuzzer(yelk_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/yelk_input.cpp LIBS yelk_core)
