stor_add_fuzzer(tiering_replies SOURCES ${CMAKE_CURRENT_LIST_DIR}/tiering_replies.cpp LIBS harnoke_static)
