# Reading the live configuration XML of the largest simulated machine, and of
# a document ten times larger: pull parse and tree read against a DOM parse
# of the same text, in the same run.
if(TARGET rezsim_static)
  find_package(pugixml CONFIG REQUIRED)
  add_executable(bench_config_read ${CMAKE_CURRENT_LIST_DIR}/config_read.cpp)
  target_link_libraries(bench_config_read PRIVATE rezsim_static kelvane_static benchmark::benchmark pugixml::pugixml)
endif()
