# Programs link with gold when the toolchain offers it: a test program's link
# takes about half the time it takes the default linker, and a build links
# some hundred programs. Shared libraries keep the default linker: their export
# lists and the preemptible allocation operators of the provider modules
# (--dynamic-list-cpp-new together with -Bsymbolic) behave differently under
# gold, and memory allocated in a module was then freed by the wrong operator.
# -DSTOR_GOLD_LINKER=OFF keeps the default linker everywhere.
option(STOR_GOLD_LINKER "Link programs with gold when the compiler can use it" ON)

if(STOR_GOLD_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=gold" STOR_HAS_GOLD_LINKER)
  if(STOR_HAS_GOLD_LINKER)
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-fuse-ld=gold>)
  endif()
endif()

# stor_link_position_dependent(<target>): test and fuzz programs, which are
# never installed, link as position-dependent executables. A position-
# independent test program carries a dynamic relocation for every address in
# its data (the sanitizers' metadata for each global among them, about a
# million in a program that links the RAID library), and writing those took
# half of each link. Installed programs stay position-independent.
include(CheckLinkerFlag)
check_linker_flag(CXX "-no-pie" STOR_HAS_NO_PIE)
function(stor_link_position_dependent target)
  if(STOR_HAS_NO_PIE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# STOR_NO_UNDEFINED: the undefined-symbol check for shared libraries, so that
# a missing definition fails the link and not the load. clang links its
# sanitizer and coverage runtimes statically into the program alone, so a
# shared library built with them resolves their symbols only when a program
# loads it: there the check is left out (GCC's runtimes are shared libraries
# the library itself links, and keep it).
set(STOR_NO_UNDEFINED -Wl,--no-undefined)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (STOR_SANITIZE OR STOR_LIBFUZZER))
  set(STOR_NO_UNDEFINED)
endif()
