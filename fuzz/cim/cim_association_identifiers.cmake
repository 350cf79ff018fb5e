# Identifiers of association ends (controller names, drive packages,
# enclosures and their elements) through every simple-association rule.
stor_add_fuzzer(cim_association_identifiers SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_association_identifiers.cpp
  LIBS qel_provider_hhr kelvane_static)
