# Settings as the gateway dispatches them (a controller's, a drive's, a
# pool's): what each changed read back alone into the instance cache, beside
# the whole configuration read again as the dispatch did before.
if(TARGET qel_provider_access AND TARGET rezsim_static)
  add_executable(bench_setting_read_back ${CMAKE_CURRENT_LIST_DIR}/setting_read_back.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimulatedMachine.cpp)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/SimulatedMachine.cpp PROPERTIES COMPILE_OPTIONS -USEAM_NS)
  target_link_libraries(bench_setting_read_back PRIVATE qel_provider_access rezsim_static kelvane_static
    benchmark::benchmark)
endif()
