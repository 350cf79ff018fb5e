stor_add_fuzzer(cmpi_shadow_database SOURCES ${CMAKE_CURRENT_LIST_DIR}/cmpi_shadow_database.cpp
  LIBS qel_provider_access kelvane_static)
