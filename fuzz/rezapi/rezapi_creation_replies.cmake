# The creation exports on a simulated controller whose replies the input
# corrupts.
stor_add_fuzzer(rezapi_creation_replies SOURCES ${CMAKE_CURRENT_LIST_DIR}/rezapi_creation_replies.cpp
  LIBS rezsim_static)
