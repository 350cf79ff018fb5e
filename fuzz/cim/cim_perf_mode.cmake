# A client's performance-mode key and the parameter block a controller
# answers, through the routine's key reader and block decoder.
stor_add_fuzzer(cim_perf_mode SOURCES ${CMAKE_CURRENT_LIST_DIR}/cim_perf_mode.cpp
  LIBS qel_provider_access kelvane_static)
