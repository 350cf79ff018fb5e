#include "yelk_zelt/LockedLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "yelk_zelt/YelkLog.h"

namespace {

constexpr mode_t kLogMode = 0644;
// A run that finds the log moved aside after it waited opens the new one; a
// path that keeps changing under it is given up after this many tries.
constexpr int kOpenAttempts = 64;

// A whole-file write lock. POSIX record locks belong to the process, so the
// event log and the error log may be one file: the second lock is granted at
// once instead of waiting for the first.
bool lockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  for (;;) {
    if (fcntl(fd, F_SETLKW, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool writeAllAt(int fd, const std::string& text, off_t offset) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = pwrite(fd, text.data() + done, text.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool readFrom(int fd, off_t offset, std::string& out) {
  char chunk[8192];
  for (;;) {
    ssize_t n = pread(fd, chunk, sizeof chunk, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(chunk, static_cast<size_t>(n));
    offset += n;
  }
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Reads the counter at the start of the log as "%d" would (blanks skipped, a
// sign allowed). `length` is the counter line's length, its line end included
// when there is one. False when there is no number or it leaves int's range.
bool readCounter(const char* head, long& value, size_t& length) {
  const char* p = head;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtol(p, &end, 10);
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
  length = static_cast<size_t>(end - head) + (*end == '\n' ? 1 : 0);
  return true;
}

}  // namespace

LockedLogFile::~LockedLogFile() { close(); }

void LockedLogFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LockedLogFile::openAndCount(const std::string& path) {
  close();
  path_ = path;
  if (!openLocked()) return false;
  if (countEntry()) return true;
  close();
  return false;
}

bool LockedLogFile::openLocked() {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    // Links are not followed: a log named in a shared directory must not
    // lead the writes (or the rotation) to another file.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLogMode);
    if (fd < 0) return false;
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !lockWhole(fd)) {
      ::close(fd);
      return false;
    }
    struct stat named {};
    if (lstat(path_.c_str(), &named) == 0 && sameFile(named, opened)) {
      fd_ = fd;
      return true;
    }
    ::close(fd);  // moved aside while this run waited: take the new log
  }
  return false;
}

bool LockedLogFile::countEntry() {
  char head[64];
  ssize_t n;
  do {
    n = pread(fd_, head, sizeof head - 1, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  if (n == 0) return writeAllAt(fd_, "0\n", 0);  // a new log
  head[n] = '\0';
  long counter = 0;
  size_t length = 0;
  if (!readCounter(head, counter, length) || counter >= MAX_LOG_ENTRIES) return rotate();
  return rewriteCounter(length, counter + 1);
}

bool LockedLogFile::rewriteCounter(size_t oldLength, long value) {
  std::string text = std::to_string(value) + "\n";
  if (text.size() == oldLength) return writeAllAt(fd_, text, 0);
  // The counter line changes length (9 becomes 10): the entries move with it,
  // so the first one is never overwritten.
  if (!readFrom(fd_, static_cast<off_t>(oldLength), text)) return false;
  return writeAllAt(fd_, text, 0) && ftruncate(fd_, static_cast<off_t>(text.size())) == 0;
}

bool LockedLogFile::rotate() {
  // The new log is made complete and locked under a temporary name first, so
  // a run arriving during the move waits on it instead of starting its own.
  const std::string fresh = path_ + ".new";
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLogMode);
    if (fd < 0 && errno == EEXIST) ::unlink(fresh.c_str());  // left by a run that died here
  }
  if (fd < 0) return false;
  auto giveUp = [&] {
    ::close(fd);
    ::unlink(fresh.c_str());
    return false;
  };
  if (!writeAllAt(fd, "0\n", 0) || !lockWhole(fd)) return giveUp();
  const std::string backup = backupLogName(path_);
  ::unlink(backup.c_str());
  // A hard link keeps the log's name in place until the new log replaces it;
  // where links are not supported the log is renamed.
  bool moved = ::link(path_.c_str(), backup.c_str()) == 0 || ::rename(path_.c_str(), backup.c_str()) == 0;
  if (!moved || ::rename(fresh.c_str(), path_.c_str()) != 0) return giveUp();
  close();
  fd_ = fd;
  return true;
}

bool LockedLogFile::append(const std::string& entry) {
  if (fd_ < 0) return false;
  off_t end = lseek(fd_, 0, SEEK_END);
  return end >= 0 && writeAllAt(fd_, entry, end);
}
