#pragma once
// One brannet log held open under an advisory lock from the count of an entry
// to its append, so that runs writing the same log at once lose neither an
// entry nor a count, and a log moved aside is never written by a late run.

#include <string>

class LockedLogFile {
 public:
  LockedLogFile() = default;
  ~LockedLogFile();
  LockedLogFile(const LockedLogFile&) = delete;
  LockedLogFile& operator=(const LockedLogFile&) = delete;

  // Opens the log (creating it when missing), waits for its lock and counts
  // the coming entry: a new log gets the counter 0 and its first entry is not
  // counted; a full log, or one without a counter, is moved to its backup and
  // started again. False when the log cannot be opened, created or moved.
  bool openAndCount(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  // Appends one entry at the end of the log.
  bool append(const std::string& entry);

 private:
  bool openLocked();
  bool countEntry();
  bool rewriteCounter(size_t oldLength, long value);
  bool rotate();
  void close();

  std::string path_;
  int fd_ = -1;
};
