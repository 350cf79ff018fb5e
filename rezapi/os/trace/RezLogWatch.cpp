#include "rezapi/os/trace/RezLogWatch.h"

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "RaidLib/Util/CoarseClock.h"
#include "RaidLib/Util/SystemPaths.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kDirectoryEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ATTRIB |
                                      IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// A child shares its parent's inotify queue: whichever reads an event takes
// it from the other. The child therefore drops the inherited watch.
std::atomic<bool> forkedSinceArmed{false};
void noteFork() { forkedSinceArmed.store(true); }

class LogDirectoryWatch {
 public:
  // readChanges: arm the watch when needed and read the queued changes
  // first; otherwise answer from what the last reading left.
  bool mayExist(RezLogFile which, bool readChanges) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (readChanges) {
      // The queued changes first: the directory may have gone since, and is
      // then looked for again at once. The root's generation tells whether
      // the watched directory is still the one, without building its path.
      const uint64_t generation = systemRootGeneration();
      const bool sameWatch = generation == rootGeneration_ && !forkedSinceArmed.load();
      if (!sameWatch || readingDue()) {
        if (sameWatch && wd_ >= 0) drain();
        if (!sameWatch || wd_ < 0) arm(systemPath("/var/log"), generation);
      }
    }
    if (wd_ < 0) return !directoryMissing_;
    FileState& state = files_[static_cast<int>(which)];
    if (state.knownMissing) return false;
    return checkFile(state);
  }

  bool active() {
    std::lock_guard<std::mutex> lock(mutex_);
    return wd_ >= 0;
  }

 private:
  struct FileState {
    const char* name;
    bool knownMissing;
  };

  // Counts the readings of the current window; false once it has had its
  // share. A clock that went back starts a new window.
  bool readingDue() {
    const uint64_t now = clockCoarseMonotonicMs();
    if (now < windowStartMs_ || now - windowStartMs_ >= kRezLogWatchWindowMs) {
      windowStartMs_ = now;
      readingsInWindow_ = 0;
    }
    return ++readingsInWindow_ <= kRezLogWatchReadingsPerWindow;
  }

  void forgetAll() {
    for (FileState& state : files_) state.knownMissing = false;
  }

  void arm(const std::string& directory, uint64_t generation) {
    if (forkedSinceArmed.exchange(false) && fd_ >= 0) {
      close(fd_);
      fd_ = -1;
      wd_ = -1;
    }
    if (fd_ < 0) {
      static std::once_flag registered;
      std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, noteFork); });
      fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (fd_ < 0) {
        directoryMissing_ = false;
        return;
      }
    }
    if (wd_ >= 0 && directory != directory_) inotify_rm_watch(fd_, wd_);
    directory_ = directory;
    rootGeneration_ = generation;
    forgetAll();
    // The watch is in place before any file is checked, so no change between
    // the two is missed.
    wd_ = inotify_add_watch(fd_, directory.c_str(), kDirectoryEvents);
    // No directory, no file in it: the failed watch answers for both files
    // until the next reading, instead of a failing open per line.
    directoryMissing_ = wd_ < 0 && (errno == ENOENT || errno == ENOTDIR);
    // A new watch starts a new window, with this reading its first. A failed
    // one leaves the window running, so that a missing directory is looked
    // for no more often than the window's share of readings.
    if (wd_ >= 0) {
      windowStartMs_ = clockCoarseMonotonicMs();
      readingsInWindow_ = 1;
    }
  }

  // Reads every queued event; a change of a file's name makes it unknown
  // again, a lost queue or a lost directory makes every file unknown.
  void drain() {
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
      ssize_t length = read(fd_, buffer, sizeof buffer);
      if (length <= 0) return;
      for (ssize_t offset = 0; offset < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        note(*event);
      }
    }
  }

  void note(const inotify_event& event) {
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
      forgetAll();
      return;
    }
    if (event.wd != wd_) return;
    if ((event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
      // The directory itself went: look again at the next question.
      inotify_rm_watch(fd_, wd_);
      wd_ = -1;
      forgetAll();
      return;
    }
    if (event.len == 0) return;
    for (FileState& state : files_) {
      if (strcmp(event.name, state.name) == 0) state.knownMissing = false;
    }
  }

  // The plain check: only a missing directory entry is remembered. Events
  // that arrive during the check are read before the answer is kept.
  bool checkFile(FileState& state) {
    std::string path = directory_ + "/" + state.name;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 || errno != ENOENT) return true;
    state.knownMissing = true;
    drain();
    return !state.knownMissing;
  }

  std::mutex mutex_;
  std::string directory_;
  uint64_t rootGeneration_ = 0;
  int fd_ = -1;
  int wd_ = -1;
  bool directoryMissing_ = false;
  uint64_t windowStartMs_ = 0;
  unsigned readingsInWindow_ = 0;
  FileState files_[2] = {{"rezapi.txt", false}, {"rezfibs.txt", false}};
};

LogDirectoryWatch& logDirectoryWatch() {
  static LogDirectoryWatch* watch = new LogDirectoryWatch();  // used by exports until the process ends
  return *watch;
}

// The calling thread's traced calls: how deep, and whether the outermost one
// has read the directory's changes yet.
struct CallScope {
  int depth = 0;
  bool changesRead = false;
};
thread_local CallScope callScope;

}  // namespace

void rezLogCallEntered() {
  if (callScope.depth++ == 0) callScope.changesRead = false;
}

void rezLogCallLeft() {
  if (callScope.depth > 0) --callScope.depth;
}

bool rezLogFileMayExist(RezLogFile file) {
  const bool inCall = callScope.depth > 0;
  bool answer = logDirectoryWatch().mayExist(file, !(inCall && callScope.changesRead));
  if (inCall) callScope.changesRead = true;
  return answer;
}

bool rezLogWatchActive() { return logDirectoryWatch().active(); }

STOR_NAMESPACE_END
