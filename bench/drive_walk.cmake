# The RAID provider's disk drives and their association with the controllers,
# enumerated by a client through the test object manager over 8 controllers
# of 256 drives, beside the disk-drive view read from the provider's instance
# cache through the same object manager in the same run.
add_provider_bench(bench_drive_walk ${CMAKE_CURRENT_LIST_DIR}/drive_walk.cpp)
