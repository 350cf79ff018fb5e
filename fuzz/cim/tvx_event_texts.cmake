# Defines the tiering core's embedding globals, so it replays from a program
# of its own.
stor_add_fuzzer(tvx_event_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tvx_event_texts.cpp
  LIBS tvx_provider_core OWN_PROGRAM)
