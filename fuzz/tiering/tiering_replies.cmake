# Defines the tiering core's embedding globals (fuzz/TieringFuzzGlobals.h), as
# every tiering target does, so it replays from a program of its own.
stor_add_fuzzer(tiering_replies SOURCES ${CMAKE_CURRENT_LIST_DIR}/tiering_replies.cpp
  LIBS harnoke_static OWN_PROGRAM)
