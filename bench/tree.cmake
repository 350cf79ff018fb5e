# The configuration tree end to end: a large generated configuration written
# with writeTree, read back into a tree, and viewed through a kind filter.
find_package(pugixml CONFIG REQUIRED)
add_executable(bench_tree ${CMAKE_CURRENT_LIST_DIR}/TreeBench.cpp)
target_link_libraries(bench_tree PRIVATE kelvane_static benchmark::benchmark benchmark::benchmark_main pugixml::pugixml)
