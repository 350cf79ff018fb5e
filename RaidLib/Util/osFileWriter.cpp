/*
 * Pairs a stdio stream with its descriptor: text goes through the stream's buffer, while locks,
 * sizes and truncation act on the descriptor. An opening call sets both members, and Close resets
 * both, so operations on a closed writer do nothing or return 0. Since the two layers see
 * different states, buffered text must be flushed before the descriptor's view of the file
 * includes it.
 */
#include "RaidLib/Util/osFileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

STOR_NAMESPACE_BEGIN

osFileWriter::osFileWriter() : fp(nullptr), fd(-1) {}

osFileWriter::osFileWriter(const char* path, const char* mode) : fp(nullptr), fd(-1) { Open(path, mode); }

osFileWriter::~osFileWriter() { Close(); }

bool osFileWriter::Open(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return false;
  fp = fopen(path, mode);
  if (fp != nullptr) fd = fileno(fp);
  return fp != nullptr;
}

bool osFileWriter::OpenSafe(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return false;
  int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
  bool truncate = false;
  const char* stdioMode = "r+";
  if (strcmp(mode, "a+") == 0) {
    flags |= O_CREAT | O_APPEND;
    stdioMode = "a+";
  } else if (strcmp(mode, "w+") == 0) {
    flags |= O_CREAT;
    // No O_TRUNC and no "w+" for stdio: openChecked does the emptying itself once it has accepted
    // the file, and "r+" serves for reading and writing.
    truncate = true;
  } else if (strcmp(mode, "r+") != 0) {
    return false;
  }
  return openChecked(path, flags, stdioMode, truncate);
}

bool osFileWriter::OpenSafeToRewrite(const char* path) {
  if (path == nullptr) return false;
  // Without O_APPEND the offset starts at 0, so writes replace the old text from its beginning.
  return openChecked(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_CREAT, "r+", false);
}

bool osFileWriter::openChecked(const char* path, int flags, const char* stdioMode, bool truncate) {
  int newFd = ::open(path, flags, 0600);
  if (newFd < 0) return false;
  struct stat st{};
  // The checks use the open descriptor, not the path, so they describe the very file that will be
  // written even if the path is changed meanwhile.
  bool acceptable = fstat(newFd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
  if (acceptable && truncate) acceptable = ftruncate(newFd, 0) == 0;
  FILE* opened = acceptable ? fdopen(newFd, stdioMode) : nullptr;
  // Until fdopen succeeds nothing else owns the raw descriptor, so each refusal closes it here.
  // Afterwards the stream owns it, and fclose in Close releases both.
  if (opened == nullptr) {
    ::close(newFd);
    return false;
  }
  fp = opened;
  fd = newFd;
  return true;
}

void osFileWriter::CutAtWritten() {
  if (fp == nullptr) return;
  // Buffered text has to reach the descriptor first, or the offset read below would fall short and
  // the cut would lose it.
  fflush(fp);
  // The descriptor's offset, not the stream's: it counts only what reached
  // the file, so a failed write leaves what a truncating open would have.
  const off_t end = lseek(fd, 0, SEEK_CUR);
  if (end >= 0) (void)ftruncate(fd, end);
}

void osFileWriter::Close() {
  if (fp == nullptr) return;
  fclose(fp);
  fp = nullptr;
  fd = -1;
}

void osFileWriter::Flush() {
  if (fp != nullptr) fflush(fp);
}

size_t osFileWriter::Write(const char* data, unsigned long length) {
  if (fp == nullptr || data == nullptr) return 0;
  return fwrite(data, 1, length, fp);
}

int osFileWriter::VPrintf(const char* format, va_list args) {
  if (fp == nullptr || format == nullptr) return 0;
  return vfprintf(fp, format, args);
}

int osFileWriter::VPrintf(const char* format, std::nullptr_t) {
  if (fp == nullptr || format == nullptr) return 0;
  int count = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    // Stepping over the first '%' prints the second alone: "100%%" writes "100%" and returns 4,
    // while "%d" is written as it stands.
    if (p[0] == '%' && p[1] == '%') ++p;
    if (fputc(*p, fp) == EOF) break;
    ++count;
  }
  return count;
}

int osFileWriter::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int count = VPrintf(format, args);
  va_end(args);
  return count;
}

long osFileWriter::SeekEnd() {
  if (fp == nullptr) return 0;
  fseek(fp, 0, SEEK_END);
  // A 10-byte file gives 11; if ftell fails with -1 the result is 0, the same as for a closed
  // writer.
  return ftell(fp) + 1;
}

uint64_t osFileWriter::Size() const {
  if (fp == nullptr) return 0;
  struct stat st{};
  // Counts what has reached the file, so text still in the stream's buffer is missing until a
  // Flush.
  if (fstat(fd, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

uint64_t osFileWriter::Size(const char* path) {
  uint64_t size = 0;
  Exists(path, &size);
  return size;
}

bool osFileWriter::Exists(const char* path, uint64_t* size) {
  if (path == nullptr) return false;
  struct stat st{};
  if (stat(path, &st) != 0) return false;
  if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool osFileWriter::Exists(const char* path) { return Exists(path, nullptr); }

void osFileWriter::Lock() {
  if (fp != nullptr) flock(fd, LOCK_EX);
}

void osFileWriter::UnLock() {
  if (fp != nullptr) flock(fd, LOCK_UN);
}

STOR_NAMESPACE_END
