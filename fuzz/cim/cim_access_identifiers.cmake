stor_add_fuzzer(cim_access_identifiers SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_access_identifiers.cpp
  LIBS qel_provider_access kelvane_static)
