# A client's chunk texts, pool and extent entries and setting identifiers,
# and a request's numbers through the creation and migration engines'
# arithmetic over a fixed controller.
stor_add_fuzzer(cim_pool_requests SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_pool_requests.cpp
  LIBS qel_provider_access kelvane_static)
