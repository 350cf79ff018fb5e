# The RAID provider's instance cache filled from many simulated controllers:
# the first fill and a refresh, beside the library's own tree build. The
# machine's unit keeps the storage library's seams (not the framework's).
if(TARGET qel_provider_access AND TARGET rezsim_static)
  add_executable(bench_cache_fill ${CMAKE_CURRENT_LIST_DIR}/cache_fill.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimulatedMachine.cpp)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/SimulatedMachine.cpp PROPERTIES COMPILE_OPTIONS -USEAM_NS)
  target_link_libraries(bench_cache_fill PRIVATE qel_provider_access rezsim_static kelvane_static
    benchmark::benchmark)
endif()
