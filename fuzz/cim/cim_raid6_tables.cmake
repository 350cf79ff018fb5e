stor_add_fuzzer(cim_raid6_tables SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_raid6_tables.cpp
  LIBS qel_provider_access kelvane_static)
