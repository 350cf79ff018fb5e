#pragma once
// The end of a forked test round: waits for the child as long as it keeps
// running (its CPU time grows); a child that has used no CPU for the stall
// bound is killed and counts as hung. Empty when it exited 0.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/StallWatch.h"

namespace testsupport {

// The child's CPU time so far in clock ticks (user and system, every
// thread), from /proc/<pid>/stat; 0 once it is gone.
inline unsigned long long childCpuTicks(pid_t child) {
  std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The command name (field 2) may hold spaces: the fields after it start
  // past its closing parenthesis, at field 3; utime and stime are 14 and 15.
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) user = std::stoull(field);
    if (index == 15) system = std::stoull(field);
  }
  return user + system;
}

inline std::string childOutcome(pid_t child, std::chrono::milliseconds stall = kStallBound) {
  StallWatch watch(stall);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (watch.stalled(childCpuTicks(child))) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return "hung (" + watch.report("the child's CPU time") + ")";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  const int code = WEXITSTATUS(status);
  return code == 0 ? "" : "exit " + std::to_string(code);
}

}  // namespace testsupport
