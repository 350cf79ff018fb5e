#include "RaidModel/Implementation/Harnoke/ZeltServiceStatus.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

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

}  // namespace

bool serviceScriptAnswersRunning() {
  std::string script = systemPath(kServiceScript);
  DiscardedOutput output;
  if (!output.ready()) return false;
  char status[] = "status";
  char* argv[] = {&script[0], status, nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, script.c_str(), output.actions(), nullptr, argv, environ) != 0) return false;
  int waitStatus = 0;
  pid_t waited;
  do {
    waited = waitpid(child, &waitStatus, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited != child) return false;
  return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

STOR_NAMESPACE_END
