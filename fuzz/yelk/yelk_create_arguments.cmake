stor_add_fuzzer(yelk_create_arguments SOURCES ${CMAKE_CURRENT_LIST_DIR}/yelk_create_arguments.cpp
  LIBS brannet_globals yelk_core)
