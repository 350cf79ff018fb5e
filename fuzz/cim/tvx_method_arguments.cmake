# A client's method call to the tiering provider: routine name and
# in-arguments, read by the routines over a seeded simulated tiering driver.
# Defines the tiering core's embedding globals, so it replays from a program
# of its own.
stor_add_fuzzer(tvx_method_arguments
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tvx_method_arguments.cpp ${CMAKE_CURRENT_LIST_DIR}/tvx_method_arguments_root.cpp
  LIBS tvx_provider_core OWN_PROGRAM)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tvx_method_arguments_root.cpp PROPERTIES COMPILE_OPTIONS -USEAM_NS)
