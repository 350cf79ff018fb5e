stor_add_fuzzer(cim_staged_paths SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_staged_paths.cpp
  LIBS qel_provider_access kelvane_static)
