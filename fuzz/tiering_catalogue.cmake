stor_add_fuzzer(tiering_catalogue SOURCES ${CMAKE_CURRENT_LIST_DIR}/tiering_catalogue.cpp LIBS zelt_core_static)
