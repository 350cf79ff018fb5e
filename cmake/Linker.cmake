# Links with lld when the compiler can use it. The GNU linker spent about
# twice the CPU time of lld on the sanitizer builds' shared library and test
# programs, and each test program links the whole static library. Set
# STOR_LINKER to another -fuse-ld name (gold, bfd) or to an empty value for the
# compiler's default linker.

set(STOR_LINKER "lld" CACHE STRING "Linker the compiler driver uses (-fuse-ld=<name>); empty for the default")

if(STOR_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=${STOR_LINKER}" STOR_LINKER_WORKS_${STOR_LINKER})
  if(STOR_LINKER_WORKS_${STOR_LINKER})
    add_link_options(-fuse-ld=${STOR_LINKER})
  else()
    message(STATUS "Linker ${STOR_LINKER} not usable; linking with the compiler's default")
  endif()
endif()
