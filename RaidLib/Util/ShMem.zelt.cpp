/*
 * Keeps a queue of 520-byte records in a file that processes share, rewriting the whole file for
 * each added record. addRecord takes the lock through LockHold, reloads the queue with readFile,
 * appends and writes back, so records that other processes added in between are taken in first.
 * getRecordCount also reloads under the lock, whereas the three getters copy from the queue in
 * memory without lock or file access. A caller therefore calls getRecordCount first to see the
 * file's present records.
 */
#include "RaidLib/Util/ShMem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "RaidLib/Util/UnixLocker.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr int kDefaultAdapterType = 512;

// The file descriptor of one open, closed on every path.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A link planted under the file's name is never followed, and a file made
// here is readable by its owner only.
int openRecordFile(const char* name, int flags) { return ::open(name, flags | O_NOFOLLOW | O_CLOEXEC, 0600); }

// Only a regular file of this user is read or written.
bool isOwnRegularFile(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// Reads exactly one record; false at the end of the file or on a partial
// last record.
bool readRecord(int fd, GenericRecord& record) {
  size_t done = 0;
  while (done < sizeof record.bytes) {
    const ssize_t got = ::read(fd, record.bytes + done, sizeof record.bytes - done);
    // A signal can interrupt the read before any byte arrives; that is a reason to try again, not
    // the end of the file.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// write may take fewer bytes than asked: if 200 of 520 are taken, the next pass offers the
// remaining 320. A result of 0 counts as failure, so the loop cannot spin.
bool writeAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// Holds the inter-process lock for one read-modify-write.
class LockHold {
 public:
  explicit LockHold(UnixLocker* locker) : locker_(locker) {
    if (locker_ != nullptr) locker_->getLock();
  }
  ~LockHold() {
    if (locker_ != nullptr) locker_->releaseLock();
  }
  LockHold(const LockHold&) = delete;
  LockHold& operator=(const LockHold&) = delete;

 private:
  UnixLocker* locker_;
};

}  // namespace

ShMem::ShMem(const char* name)
    : maxRecords(kMaxRecords),
      fileName{},
      locker(new UnixLocker(static_cast<EnumAdapterType>(kDefaultAdapterType), nullptr)) {
  std::snprintf(fileName, sizeof fileName, "%s", name != nullptr ? name : "");
}

ShMem::ShMem(EnumAdapterType type, const char* suffix)
    : maxRecords(kMaxRecords), fileName{}, locker(new UnixLocker(type, suffix)) {
  std::snprintf(fileName, sizeof fileName, "./StorShMem-%d%s", static_cast<int>(type), suffix != nullptr ? suffix : "");
}

ShMem::~ShMem() {
  queue.clear();
  delete locker;
}

void ShMem::append(const GenericRecord& record) {
  queue.push_back(record);
  // With 99 records queued, the push makes 100, which reaches maxRecords, and the oldest goes; 99
  // remain.
  if (static_cast<int>(queue.size()) >= maxRecords) queue.pop_front();
}

void ShMem::readFile() {
  FileHandle file(openRecordFile(fileName, O_RDONLY));
  // The queue is cleared only after this check, so a file that cannot be opened leaves the records
  // read earlier in place.
  if (!file.isOpen() || !isOwnRegularFile(file.get())) return;
  queue.clear();
  // Loading goes through append, so a longer file yields just its newest 99 records. A file of
  // 1050 bytes gives two records, and its last 10 bytes are ignored.
  GenericRecord record;
  while (readRecord(file.get(), record)) append(record);
}

void ShMem::writeFile() const {
  FileHandle file(openRecordFile(fileName, O_WRONLY | O_CREAT | O_TRUNC));
  if (!file.isOpen() || !isOwnRegularFile(file.get())) return;
  for (const GenericRecord& record : queue) {
    if (!writeAll(file.get(), record.bytes, sizeof record.bytes)) return;
  }
}

void ShMem::addRecord(const GenericRecord* record) {
  if (record == nullptr) return;
  // Held until the function returns, after writeFile; if it were released between the read and the
  // write, a record added by another process in that gap would be overwritten.
  LockHold hold(locker);
  readFile();
  append(*record);
  writeFile();
}

int ShMem::getRecordCount() {
  LockHold hold(locker);
  readFile();
  return static_cast<int>(queue.size());
}

void ShMem::getFirstRecord(GenericRecord* record) const {
  if (record == nullptr) return;
  record->clear();
  if (!queue.empty()) *record = queue.front();
}

void ShMem::getLastRecord(GenericRecord* record) const {
  if (record == nullptr) return;
  record->clear();
  if (!queue.empty()) *record = queue.back();
}

void ShMem::getRecord(GenericRecord* record, int index) const {
  if (record == nullptr) return;
  record->clear();
  if (index >= 0 && static_cast<size_t>(index) < queue.size()) *record = queue[static_cast<size_t>(index)];
}

STOR_NAMESPACE_END
