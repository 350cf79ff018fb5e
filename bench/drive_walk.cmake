# The RAID provider's disk drives and their association with the controllers,
# enumerated by a client through the test object manager over 8 controllers
# of 256 drives, beside the disk-drive view read from the provider's instance
# cache through the same object manager in the same run.
if(TARGET cmpi_sim_broker AND TARGET rezsim_client)
  include(${PROJECT_SOURCE_DIR}/tests/CIM_Providers/kalvorin/provider/KalvorinTestProvider.cmake)
  add_executable(bench_drive_walk ${CMAKE_CURRENT_LIST_DIR}/drive_walk.cpp)
  target_link_libraries(bench_drive_walk PRIVATE cmpi_sim_broker rezsim_client benchmark::benchmark)
  target_include_directories(bench_drive_walk PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_drive_walk PRIVATE KALVORIN_TEST_PROVIDER="$<TARGET_FILE:kalvorin_test_provider>"
    RAID_NLS_CATALOGUE="${STOR_RAID_NLS_CATALOGUE}")
  add_dependencies(bench_drive_walk kalvorin_test_provider)
endif()
