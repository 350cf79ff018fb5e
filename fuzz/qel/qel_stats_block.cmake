stor_add_fuzzer(qel_stats_block SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_stats_block.cpp LIBS kelvane_static)
