stor_add_fuzzer(cmpi_user_database SOURCES ${CMAKE_CURRENT_LIST_DIR}/cmpi_user_database.cpp
  LIBS qel_cmpi_adapter qel_cim_framework)
