# The live configuration tree of many simulated controllers read as
# configuration XML, first build and rebuild, against one container-command
# round trip measured in the same run.
if(TARGET rezsim_static)
  add_executable(bench_system_config ${CMAKE_CURRENT_LIST_DIR}/system_config.cpp)
  target_link_libraries(bench_system_config PRIVATE rezsim_static kelvane_static benchmark::benchmark)
endif()
