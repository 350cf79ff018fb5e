stor_add_fuzzer(qel_safte_replies SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_safte_replies.cpp LIBS kelvane_static)
