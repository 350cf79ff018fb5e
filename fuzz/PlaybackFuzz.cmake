# A saved configuration read and put through the slot-ID mapping and the
# safety check of a playback against a hand-built live controller, sending
# nothing.
stor_add_fuzzer(playback_check SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackFuzz.cpp LIBS kelvane_static)
