if(TARGET rezsim_static)
  add_executable(bench_fib_roundtrip ${CMAKE_CURRENT_LIST_DIR}/fib_roundtrip.cpp)
  target_link_libraries(bench_fib_roundtrip PRIVATE rezsim_static kelvane_static benchmark::benchmark)
endif()
