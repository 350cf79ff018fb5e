# A saved configuration handed to the tiering library's playback.
stor_add_fuzzer(tiering_playback SOURCES ${CMAKE_CURRENT_LIST_DIR}/tiering_playback.cpp
  LIBS brannet_globals yelk_core)
