if(TARGET rezsim_static)
  add_executable(bench_container_commands ${CMAKE_CURRENT_LIST_DIR}/container_commands.cpp)
  target_link_libraries(bench_container_commands PRIVATE rezsim_static kelvane_static benchmark::benchmark)
endif()
