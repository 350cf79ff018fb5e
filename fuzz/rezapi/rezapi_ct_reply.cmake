stor_add_fuzzer(rezapi_ct_reply SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_ct_reply.cpp LIBS kelvane_static)
