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

// How the script is started: its output and error output go to /dev/null,
// and it runs in a process group of its own, so that an abandoned script is
// killed with whatever it started. Released on every path.
class ScriptSpawning {
 public:
  ScriptSpawning()
      : actionsMade_(posix_spawn_file_actions_init(&actions_) == 0),
        attributesMade_(posix_spawnattr_init(&attributes_) == 0) {
    ready_ = actionsMade_ && attributesMade_ && discard(1) && discard(2) &&
             posix_spawnattr_setpgroup(&attributes_, 0) == 0 &&
             posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP) == 0;
  }
  ~ScriptSpawning() {
    if (actionsMade_) posix_spawn_file_actions_destroy(&actions_);
    if (attributesMade_) posix_spawnattr_destroy(&attributes_);
  }
  ScriptSpawning(const ScriptSpawning&) = delete;
  ScriptSpawning& operator=(const ScriptSpawning&) = delete;

  bool ready() const { return ready_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  bool discard(int fd) { return posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", O_WRONLY, 0) == 0; }

  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  const bool actionsMade_;
  const bool attributesMade_;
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
  ScriptSpawning spawning;
  if (!spawning.ready()) return false;
  char status[] = "status";
  char* argv[] = {&script[0], status, nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, script.c_str(), spawning.actions(), spawning.attributes(), argv, environ) != 0) return false;
  int waitStatus = 0;
  if (waitForScript(child, waitStatus, abandon) != child) return false;
  return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

STOR_NAMESPACE_END
