stor_add_fuzzer(tiering_tree_build SOURCES ${CMAKE_CURRENT_LIST_DIR}/tiering_tree_build.cpp LIBS harnoke_static)
