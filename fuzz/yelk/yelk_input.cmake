stor_add_fuzzer(yelk_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/yelk_input.cpp LIBS brannet_globals yelk_core)
