# The keys and arguments of a client's method call, through the method
# routines' strict reader.
stor_add_fuzzer(cim_method_arguments SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_method_arguments.cpp
  LIBS qel_provider_access kelvane_static)
