stor_add_fuzzer(yelk_raid_values SOURCES ${CMAKE_CURRENT_LIST_DIR}/yelk_raid_values.cpp LIBS brannet_globals yelk_core)
