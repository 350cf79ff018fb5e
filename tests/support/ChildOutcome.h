#pragma once
// The end of a forked test round: waits for the child as long as it keeps
// running (its CPU time, or that of a process it started, grows); a child
// that has used no CPU for the stall bound is killed and counts as hung.
// Empty when it exited 0.
#include <dirent.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/StallWatch.h"

namespace testsupport {

// Clock ticks (user and system, every thread) of one process, from
// /proc/<pid>/stat, with those of the children it has waited for; 0 once it
// is gone.
inline unsigned long long processCpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The command name (field 2) may hold spaces: the fields after it start
  // past its closing parenthesis, at field 3; utime, stime, cutime and
  // cstime are 14 to 17.
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string field;
  unsigned long long ticks = 0;
  for (int index = 3; index <= 17 && fields >> field; ++index) {
    if (index >= 14) ticks += std::stoull(field);
  }
  return ticks;
}

// The processes that `pid` started and has not yet waited for (its threads'
// lists of children).
inline std::vector<pid_t> startedProcesses(pid_t pid) {
  std::vector<pid_t> started;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return started;
  while (const dirent* task = readdir(dir)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream children(tasks + "/" + task->d_name + "/children");
    for (pid_t child; children >> child;) started.push_back(child);
  }
  closedir(dir);
  return started;
}

// The child's CPU time so far in clock ticks: its own and that of the
// processes it started. AddressSanitizer's leak check at the child's exit
// works in such a process while it holds every thread of the child stopped.
// 0 once the child is gone.
inline unsigned long long childCpuTicks(pid_t child) {
  unsigned long long ticks = processCpuTicks(child);
  for (pid_t started : startedProcesses(child)) ticks += childCpuTicks(started);
  return ticks;
}

inline std::string childOutcome(pid_t child, std::chrono::milliseconds stall = kStallBound) {
  StallWatch watch("the CPU time of the child and of the processes it started (clock ticks)", stall);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (watch.stalled(childCpuTicks(child))) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return "hung (" + watch.report("the child to end") + ")";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  const int code = WEXITSTATUS(status);
  return code == 0 ? "" : "exit " + std::to_string(code);
}

}  // namespace testsupport
