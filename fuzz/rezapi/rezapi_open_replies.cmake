# The open export on a simulated controller whose replies the input corrupts.
stor_add_fuzzer(rezapi_open_replies SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_open_replies.cpp LIBS rezsim_static)
