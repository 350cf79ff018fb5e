# Library units include much the same project and standard headers; compiling
# them in batches of sixteen parses those once per batch instead of once per
# unit. Units of one library therefore share one translation unit per batch:
# two units must not define file-local helpers of the same name (give them
# names of their own), and a unit that cannot join a batch is marked
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
option(STOR_UNITY_LIBS "Compile each library's units in batches" ON)

function(stor_unity_batches target)
  if(STOR_UNITY_LIBS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()
