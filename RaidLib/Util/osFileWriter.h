#pragma once
// A file opened through the C standard I/O library, with the few operations the
// logs need: formatted and raw writes, sizes, and an exclusive advisory lock.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class osFileWriter {
 public:
  osFileWriter();
  osFileWriter(const char* path, const char* mode);
  ~osFileWriter();
  osFileWriter(const osFileWriter&) = delete;
  osFileWriter& operator=(const osFileWriter&) = delete;

  // fopen(path, mode); true when a file is now open. Callers open only closed
  // writers: an open file is not closed first.
  bool Open(const char* path, const char* mode);
  // Like Open, for files in shared directories: never through a symbolic
  // link, creating a missing file with mode 0600, and only a regular file
  // owned by the process's user. Modes "r+", "a+" and "w+" (truncating only
  // after the checks).
  bool OpenSafe(const char* path, const char* mode);
  // Like OpenSafe(path, "w+"), except that the old text stays until
  // CutAtWritten: a file rewritten in place keeps its cached pages, where one
  // truncated first has them freed and filled again, which costs several
  // times the copying for a large file.
  bool OpenSafeToRewrite(const char* path);
  // Flushes, then ends the file where the writes since the opening end.
  void CutAtWritten();
  bool IsOpen() const { return fp != nullptr; }
  void Close();
  void Flush();
  size_t Write(const char* data, unsigned long length);
  int VPrintf(const char* format, va_list args);
  // No argument list: the format is printed as a format without arguments
  // ("%%" gives '%', any conversion is printed as written).
  int VPrintf(const char* format, std::nullptr_t);
  int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Moves to the end; returns the end offset plus one (0 when closed).
  long SeekEnd();
  uint64_t Size() const;
  static uint64_t Size(const char* path);
  static bool Exists(const char* path, uint64_t* size);
  static bool Exists(const char* path);
  void Lock();
  void UnLock();

  FILE* fp;
  int fd;

 private:
  bool openChecked(const char* path, int flags, const char* stdioMode, bool truncate);
};

STOR_NAMESPACE_END
