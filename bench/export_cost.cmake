if(TARGET rezsim_static)
  add_executable(bench_export_cost ${CMAKE_CURRENT_LIST_DIR}/export_cost.cpp)
  target_link_libraries(bench_export_cost PRIVATE rezsim_static kelvane_static benchmark::benchmark)
endif()
