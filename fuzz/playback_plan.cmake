# The planning of a saved logical drive (sizes, levels, members, placement)
# against a hand-built live controller, sending nothing.
stor_add_fuzzer(playback_plan SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackPlanFuzz.cpp LIBS kelvane_static)
