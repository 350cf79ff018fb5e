#pragma once
// A process's state as /proc gives it, for tests that check that a process
// they started (a script, what it started) has ended.
#include <dirent.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace testsupport {

// "gone" for a process that has ended (a zombie too), else its state letter.
inline std::string processState(pid_t id) {
  std::string line;
  std::getline(std::ifstream("/proc/" + std::to_string(id) + "/stat"), line);
  const size_t end = line.rfind(')');
  if (end == std::string::npos || end + 2 >= line.size()) return "gone";
  const char state = line[end + 2];
  return state == 'Z' || state == 'X' ? "gone" : std::string(1, state);
}

// The thread ids of the calling process's threads alive now.
inline std::set<pid_t> processThreads() {
  std::set<pid_t> threads;
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return threads;
  while (const dirent* task = readdir(dir)) {
    if (task->d_name[0] != '.') threads.insert(static_cast<pid_t>(std::atoi(task->d_name)));
  }
  closedir(dir);
  return threads;
}

// How many of `threads` are alive now.
inline size_t threadsAlive(const std::set<pid_t>& threads) {
  size_t alive = 0;
  for (pid_t thread : processThreads()) alive += threads.count(thread);
  return alive;
}

}  // namespace testsupport
