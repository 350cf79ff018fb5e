# A client's extent and pool identifiers and the ends' identifiers through
# every extent-association pairing.
stor_add_fuzzer(cim_extent_identifiers SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_extent_identifiers.cpp
  LIBS qel_provider_hhr kelvane_static)
