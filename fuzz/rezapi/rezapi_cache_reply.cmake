stor_add_fuzzer(rezapi_cache_reply SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_cache_reply.cpp LIBS kelvane_static)
