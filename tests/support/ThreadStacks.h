#pragma once
// Every thread's stack of the calling process, written on standard error by
// the debugger where one is installed: a forked round that gives up because
// threads are still alive, or still waiting, shows where each one waits.
// Without a debugger it writes only that none was found.
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

inline void printThreadStacks() {
  if (std::system("command -v gdb >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "(no debugger installed: no thread stacks)\n");
    return;
  }
  // Where the system lets only a process's ancestors trace it, the debugger
  // (our own child) is let in explicitly.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  std::fflush(nullptr);
  const std::string command = "gdb -nx -batch -p " + std::to_string(getpid()) +
                              " -ex 'thread apply all bt' </dev/null 1>&2 2>/dev/null";
  std::fprintf(stderr, "--- the stacks of every thread ---\n");
  std::fflush(stderr);
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "(the debugger could not take the stacks)\n");
  std::fprintf(stderr, "--- end of the stacks ---\n");
}

}  // namespace testsupport
