# The view associations over 8 controllers of 256 drives each in the
# instance cache: a drive view paired with its base instance and with its
# controller, against enumerating the two ends alone in the same run.
if(TARGET qel_provider_hhr)
  add_executable(bench_view_associations ${CMAKE_CURRENT_LIST_DIR}/view_associations.cpp)
  target_link_libraries(bench_view_associations PRIVATE qel_provider_hhr qel_provider_access qel_cmpi_adapter
    kelvane_static benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_view_associations PRIVATE ${PROJECT_SOURCE_DIR})
endif()
