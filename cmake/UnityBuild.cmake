# Library units include much the same project and standard headers; compiling
# them in batches of sixteen parses those once per batch instead of once per
# unit. Units of one library therefore share one translation unit per batch:
# two units must not define file-local helpers of the same name (give them
# names of their own), and a unit that cannot join a batch is marked
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
option(STOR_UNITY_LIBS "Compile each library's units in batches" ON)
# Units per batch, for libraries, library folders and test programs alike.
set(STOR_UNITY_BATCH_SIZE 16)

function(stor_unity_batches target)
  if(STOR_UNITY_LIBS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${STOR_UNITY_BATCH_SIZE})
  endif()
endfunction()
