stor_add_fuzzer(yelk_command_line SOURCES ${CMAKE_CURRENT_LIST_DIR}/yelk_command_line.cpp
  LIBS brannet_globals yelk_core)
