# The RAID provider's chunk extents and the pool-to-chunk association,
# enumerated by a client through the test object manager over 2 controllers
# of 64 drives and 16 logical drives, beside the drives' chunk listing run
# through the provider's storage gateway in the same run.
add_provider_bench(bench_extent_walk ${CMAKE_CURRENT_LIST_DIR}/extent_walk.cpp)
