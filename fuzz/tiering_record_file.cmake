stor_add_fuzzer(tiering_record_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/tiering_record_file.cpp LIBS zelt_core_static)
