# The tiering provider's logical devices: 256 of them enumerated by a client
# through the test object manager, beside the tiering library's own
# configuration read of the same driver.
if(TARGET Ostrimar AND TARGET harnoke_static AND TARGET cmpi_sim_broker)
  add_executable(bench_tvx_logical_devices ${CMAKE_CURRENT_LIST_DIR}/tvx_logical_devices.cpp)
  target_link_libraries(bench_tvx_logical_devices PRIVATE harnoke_static cmpi_sim_broker jovioctl
    benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_tvx_logical_devices PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_tvx_logical_devices PRIVATE STOR_FLAVOUR_ZELT
    OSTRIMAR_LIBRARY="$<TARGET_FILE:Ostrimar>")
  add_dependencies(bench_tvx_logical_devices Ostrimar)
endif()
