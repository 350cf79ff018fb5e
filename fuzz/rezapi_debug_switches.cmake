stor_add_fuzzer(rezapi_debug_switches
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RezapiDebugSwitchesFuzz.cpp
  LIBS kelvane_static)
