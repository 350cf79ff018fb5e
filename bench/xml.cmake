# The configuration XML writer and pull parser on a large generated document,
# with a general-purpose DOM parser timed on the same text for reference.
find_package(pugixml CONFIG REQUIRED)
add_executable(bench_xml ${CMAKE_CURRENT_LIST_DIR}/XmlBench.cpp)
target_link_libraries(bench_xml PRIVATE kelvane_static benchmark::benchmark pugixml::pugixml)
