# Identifiers of the flattened views from a client or the cache, through the
# view associations' match rules and the drive view's event keys.
stor_add_fuzzer(cim_view_identifiers SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_view_identifiers.cpp
  LIBS qel_provider_hhr qel_provider_access qel_raid_monitor kelvane_static)
