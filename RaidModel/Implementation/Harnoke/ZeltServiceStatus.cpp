#include "RaidModel/Implementation/Harnoke/ZeltServiceStatus.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "RaidLib/Util/SystemPaths.h"

extern char** environ;

STOR_NAMESPACE_BEGIN

namespace {

constexpr const char* kServiceScript = "/etc/init.d/kyv_wem_service";

// The process groups of the scripts that run now, for the signal handler:
// a script runs in a group of its own, so the terminal's ctrl-C and a
// SIGTERM meant for its caller never reach it. A slot holds a group id, or
// 0 when free.
constexpr int kScriptGroupSlots = 16;
std::atomic<pid_t> liveScriptGroups[kScriptGroupSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free, "read from a signal handler");

// The signals that end the caller: ctrl-C, SIGTERM, and the hangup of the
// terminal or session the caller runs in.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// For one ending signal, the actions the handler found in place each time
// it was put in front: [0] the process's own from before the first script,
// then each handler a host installed over this one since. A host handler
// that passes the signal on calls the one it found, this handler: each such
// call back goes one action further down, so the chain the host built is
// followed to its end instead of looping. The newest action replaces the
// last one when the table is full.
constexpr int kPassedOnDepth = 8;
struct PassedOn {
  struct sigaction actions[kPassedOnDepth];
  std::atomic<int> count{0};
  std::atomic<int> depth{0};  // the handler's calls now under way
};
PassedOn passedOn[kEndingSignalCount];
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

int endingSignalIndex(int signalNumber) {
  for (int i = 0; i < kEndingSignalCount; ++i) {
    if (kEndingSignals[i] == signalNumber) return i;
  }
  return -1;
}

// Does what `action` says for the signal; the default action is raised
// again and happens once the handler returns (for these signals: the end of
// the process).
void actAs(const struct sigaction& action, int signalNumber, siginfo_t* info, void* context) {
  if ((action.sa_flags & SA_SIGINFO) != 0) {
    if (action.sa_sigaction != nullptr) action.sa_sigaction(signalNumber, info, context);
    return;
  }
  if (action.sa_handler == SIG_IGN) return;
  if (action.sa_handler == SIG_DFL) {
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    return;
  }
  action.sa_handler(signalNumber);
}

// Ends every running script's group, then does what the process did before
// for the signal (by default: ends the process). Only async-signal-safe
// calls.
void endScriptsThenPassOn(int signalNumber, siginfo_t* info, void* context) {
  for (std::atomic<pid_t>& group : liveScriptGroups) {
    const pid_t id = group.load();
    if (id > 0) kill(-id, SIGKILL);
  }
  const int index = endingSignalIndex(signalNumber);
  if (index < 0) return;
  PassedOn& chain = passedOn[index];
  const int level = chain.depth.fetch_add(1);
  const int at = chain.count.load() - 1 - level;
  if (at >= 0) {
    actAs(chain.actions[at], signalNumber, info, context);
  } else {
    // Called back more often than handlers were found: the default.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    actAs(byDefault, signalNumber, info, context);
  }
  chain.depth.fetch_sub(1);
}

// Puts the handler in front of the signal's present one, unless it is there
// already. Asked before each script starts, so that a host that installed
// its own handler since the last run (replacing this one) is wrapped again.
// A signal the process ignores stays ignored: it must not end the scripts
// of a process that goes on running (one started in the background or
// under nohup).
void passThroughScriptEnding(int signalNumber, PassedOn& chain) {
  struct sigaction present {};
  if (sigaction(signalNumber, nullptr, &present) != 0) return;
  if ((present.sa_flags & SA_SIGINFO) != 0 && present.sa_sigaction == endScriptsThenPassOn) return;
  if ((present.sa_flags & SA_SIGINFO) == 0 && present.sa_handler == SIG_IGN) return;
  const int count = chain.count.load();
  chain.actions[count < kPassedOnDepth ? count : kPassedOnDepth - 1] = present;
  if (count < kPassedOnDepth) chain.count.store(count + 1);
  struct sigaction action {};
  action.sa_sigaction = endScriptsThenPassOn;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

// The ending signals end the running scripts' groups first and then reach
// the handler that was there before.
void endScriptsOnInterrupt() {
  static std::mutex installing;
  const std::lock_guard<std::mutex> hold(installing);
  for (int i = 0; i < kEndingSignalCount; ++i) passThroughScriptEnding(kEndingSignals[i], passedOn[i]);
}

// A running script's group in a free slot for as long as the object lives;
// none when every slot is taken (the script then runs unguarded).
class LiveScriptGroup {
 public:
  explicit LiveScriptGroup(pid_t group) {
    for (std::atomic<pid_t>& slot : liveScriptGroups) {
      pid_t free = 0;
      if (slot.compare_exchange_strong(free, group)) {
        slot_ = &slot;
        return;
      }
    }
  }
  ~LiveScriptGroup() {
    if (slot_ != nullptr) slot_->store(0);
  }
  LiveScriptGroup(const LiveScriptGroup&) = delete;
  LiveScriptGroup& operator=(const LiveScriptGroup&) = delete;

 private:
  std::atomic<pid_t>* slot_ = nullptr;
};

// The ending signals held back in the calling thread from the script's start
// until its group is in a slot, so that a signal in between still ends it.
class InterruptsHeld {
 public:
  InterruptsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : kEndingSignals) sigaddset(&held, signalNumber);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
  const sigset_t& before() const { return before_; }

 private:
  sigset_t before_;
};

// How the script is started: its output and error output go to /dev/null,
// and it runs in a process group of its own, so that an abandoned script is
// killed with whatever it started; it starts with the caller's signal mask
// from before the hold and the default actions for SIGINT and SIGTERM.
// Released on every path.
class ScriptSpawning {
 public:
  explicit ScriptSpawning(const sigset_t& mask)
      : actionsMade_(posix_spawn_file_actions_init(&actions_) == 0),
        attributesMade_(posix_spawnattr_init(&attributes_) == 0) {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    ready_ = actionsMade_ && attributesMade_ && discard(1) && discard(2) &&
             posix_spawnattr_setpgroup(&attributes_, 0) == 0 && posix_spawnattr_setsigmask(&attributes_, &mask) == 0 &&
             posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
             posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                        POSIX_SPAWN_SETSIGDEF) == 0;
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
  endScriptsOnInterrupt();
  std::unique_ptr<LiveScriptGroup> guarded;
  pid_t child = 0;
  {
    const InterruptsHeld held;
    ScriptSpawning spawning(held.before());
    if (!spawning.ready()) return false;
    char status[] = "status";
    char* argv[] = {&script[0], status, nullptr};
    if (posix_spawn(&child, script.c_str(), spawning.actions(), spawning.attributes(), argv, environ) != 0) {
      return false;
    }
    guarded = std::make_unique<LiveScriptGroup>(child);
  }
  int waitStatus = 0;
  if (waitForScript(child, waitStatus, abandon) != child) return false;
  return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

STOR_NAMESPACE_END
