# Defines the tiering core's embedding globals (fuzz/TieringFuzzGlobals.h), as
# every tiering target does, and answers the driver's jov_ioctl itself, so it
# replays from a program of its own.
stor_add_fuzzer(tiering_tree_build SOURCES ${CMAKE_CURRENT_LIST_DIR}/tiering_tree_build.cpp
  LIBS harnoke_static OWN_PROGRAM)
