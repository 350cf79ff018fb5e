# A saved configuration played back onto a simulated controller: past the
# safety check, its settings, logical-drive and drive-setting phases.
stor_add_fuzzer(playback_phases SOURCES ${CMAKE_CURRENT_LIST_DIR}/playback_phases.cpp LIBS rezsim_static)
