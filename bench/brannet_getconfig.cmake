# brannet's GETCONFIG on a large simulated driver, against a minimal C
# program that makes the same driver requests, both started as processes.
if(TARGET brannet AND TARGET jovioctl)
  add_executable(brannet_reference_run ${CMAKE_CURRENT_LIST_DIR}/brannet_reference.c)
  target_link_libraries(brannet_reference_run PRIVATE jovioctl)
  add_executable(bench_brannet_getconfig ${CMAKE_CURRENT_LIST_DIR}/brannet_getconfig.cpp)
  target_link_libraries(bench_brannet_getconfig PRIVATE jovioctl benchmark::benchmark)
  target_include_directories(bench_brannet_getconfig PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_brannet_getconfig PRIVATE BRANNET_PATH="$<TARGET_FILE:brannet>"
    REFERENCE_PATH="$<TARGET_FILE:brannet_reference_run>")
  add_dependencies(bench_brannet_getconfig brannet brannet_reference_run)
endif()
