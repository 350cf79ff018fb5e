# The RAID monitor's quiet poll (no controller event, no refresh due) over
# the benchmark machine, against a configuration read in the same run.
if(TARGET rezsim_static AND TARGET qel_raid_monitor)
  set(monitor_poll_machine ${CMAKE_CURRENT_LIST_DIR}/monitor_poll_machine.cpp)
  set_source_files_properties(${monitor_poll_machine} PROPERTIES COMPILE_OPTIONS -USEAM_NS)
  add_executable(bench_monitor_poll ${CMAKE_CURRENT_LIST_DIR}/monitor_poll.cpp ${monitor_poll_machine})
  target_link_libraries(bench_monitor_poll PRIVATE qel_raid_monitor rezsim_static kelvane_static benchmark::benchmark)
endif()
