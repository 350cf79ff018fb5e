# Configuration playback of one large simulated controller against the live
# tree builds it makes, each timed in the same run.
if(TARGET rezsim_static)
  add_executable(bench_playback ${CMAKE_CURRENT_LIST_DIR}/playback.cpp)
  target_link_libraries(bench_playback PRIVATE rezsim_static kelvane_static benchmark::benchmark)
endif()
