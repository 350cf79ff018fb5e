/*
 * Each constructor reduces its argument to a descriptor, waits for the exclusive lock and leaves
 * the unlocking to the destructor; the descriptor is copied once, so the file must stay open until
 * then.
 */
#include "RaidLib/Util/osFileLockGrabber.h"

#include <sys/file.h>

STOR_NAMESPACE_BEGIN

osFileLockGrabber::osFileLockGrabber(int descriptor) : fd(descriptor) { Lock(); }

osFileLockGrabber::osFileLockGrabber(osFileWriter& writer) : fd(writer.fd) { Lock(); }

osFileLockGrabber::osFileLockGrabber(osFileWriter* writer) : fd(writer == nullptr ? -1 : writer->fd) { Lock(); }

osFileLockGrabber::osFileLockGrabber(FILE* file) : fd(file == nullptr ? -1 : fileno(file)) { Lock(); }

osFileLockGrabber::~osFileLockGrabber() { UnLock(); }

void osFileLockGrabber::Lock() {
  if (fd != -1) flock(fd, LOCK_EX);
}

void osFileLockGrabber::UnLock() {
  if (fd != -1) flock(fd, LOCK_UN);
}

STOR_NAMESPACE_END
