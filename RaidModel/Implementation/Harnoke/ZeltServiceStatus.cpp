#include "RaidModel/Implementation/Harnoke/ZeltServiceStatus.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "RaidLib/Util/SystemPaths.h"

extern char** environ;

STOR_NAMESPACE_BEGIN

namespace {

constexpr const char* kServiceScript = "/etc/init.d/kyv_wem_service";

// The file actions that send the child's output and error output to
// /dev/null; released on every path.
class DiscardedOutput {
 public:
  DiscardedOutput() { ready_ = posix_spawn_file_actions_init(&actions_) == 0 && discard(1) && discard(2); }
  ~DiscardedOutput() { posix_spawn_file_actions_destroy(&actions_); }
  DiscardedOutput(const DiscardedOutput&) = delete;
  DiscardedOutput& operator=(const DiscardedOutput&) = delete;

  bool ready() const { return ready_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  bool discard(int fd) { return posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", O_WRONLY, 0) == 0; }

  posix_spawn_file_actions_t actions_;
  bool ready_ = false;
};

// The attributes that start the script in a process group of its own, so
// that an abandoned script is killed with whatever it started.
class OwnProcessGroup {
 public:
  OwnProcessGroup() {
    ready_ = posix_spawnattr_init(&attributes_) == 0 && posix_spawnattr_setpgroup(&attributes_, 0) == 0 &&
             posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP) == 0;
  }
  ~OwnProcessGroup() { posix_spawnattr_destroy(&attributes_); }
  OwnProcessGroup(const OwnProcessGroup&) = delete;
  OwnProcessGroup& operator=(const OwnProcessGroup&) = delete;

  bool ready() const { return ready_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
  bool ready_ = false;
};

// How often a script that may be abandoned is looked at: real time, since it
// is a real process that runs.
constexpr std::chrono::milliseconds kAbandonPoll{10};

// Waits for the script; -1 when it could not be waited for or was abandoned
// (then killed, with its group, and reaped).
pid_t waitForScript(pid_t child, int& waitStatus, const std::function<bool()>& abandon) {
  for (;;) {
    const pid_t waited = waitpid(child, &waitStatus, abandon ? WNOHANG : 0);
    if (waited == child) return waited;
    if (waited < 0 && errno != EINTR) return -1;
    if (!abandon) continue;
    if (abandon()) {
      kill(-child, SIGKILL);
      while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
      }
      return -1;
    }
    std::this_thread::sleep_for(kAbandonPoll);
  }
}

}  // namespace

bool serviceScriptAnswersRunning(const std::function<bool()>& abandon) {
  std::string script = systemPath(kServiceScript);
  DiscardedOutput output;
  OwnProcessGroup group;
  if (!output.ready() || !group.ready()) return false;
  char status[] = "status";
  char* argv[] = {&script[0], status, nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, script.c_str(), output.actions(), group.attributes(), argv, environ) != 0) return false;
  int waitStatus = 0;
  if (waitForScript(child, waitStatus, abandon) != child) return false;
  return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

STOR_NAMESPACE_END
