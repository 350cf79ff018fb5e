#pragma once
// A scoped exclusive flock on a descriptor; a grabber without a descriptor
// (a null or closed writer, a null FILE*) locks nothing.

#include <cstdio>

#include "RaidLib/Util/osFileWriter.h"

STOR_NAMESPACE_BEGIN

class osFileLockGrabber {
 public:
  explicit osFileLockGrabber(int descriptor);
  explicit osFileLockGrabber(osFileWriter& writer);
  explicit osFileLockGrabber(osFileWriter* writer);
  explicit osFileLockGrabber(FILE* file);
  ~osFileLockGrabber();
  osFileLockGrabber(const osFileLockGrabber&) = delete;
  osFileLockGrabber& operator=(const osFileLockGrabber&) = delete;

  void Lock();
  void UnLock();

  int fd;
};

STOR_NAMESPACE_END
