# The RAID provider's instance cache: 2,048 fat drive instances enumerated
# under one class prefix and read by one key, beside a plain copy of them.
if(TARGET qel_provider_access)
  add_executable(bench_access_cache ${CMAKE_CURRENT_LIST_DIR}/access_cache.cpp)
  target_link_libraries(bench_access_cache PRIVATE qel_provider_access benchmark::benchmark
    benchmark::benchmark_main)
endif()
