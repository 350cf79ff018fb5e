/*
 * Reads and writes whole buffers through open descriptors, repeating short or interrupted calls,
 * and applies one size limit to both reading and growing. The caller owns the descriptor and its
 * offset.
 */
#include "CIM_Providers/access/staging/StagedFileContent.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

ACCESS_NAMESPACE_BEGIN

ContentRead readWholeFile(int fd, std::vector<unsigned char>& bytes) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return ContentRead::Failed;
  if (status.st_size < 0 || static_cast<uint64_t>(status.st_size) > kLargestFetchedFile) {
    errno = EFBIG;
    return ContentRead::TooLarge;
  }
  bytes.assign(static_cast<size_t>(status.st_size), 0);
  size_t done = 0;
  while (done < bytes.size()) {
    // Reads from the current offset, so the descriptor must still stand at the start of the file.
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // A file that shrank under the read is no answer.
    if (got == 0) errno = EIO;
    if (got <= 0) return ContentRead::Failed;
    done += static_cast<size_t>(got);
  }
  return ContentRead::Read;
}

bool staysFetchable(int fd, size_t growth) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  // Growth up to the limit itself passes: 67108860 bytes plus 4 is accepted, plus 5 is refused.
  if (status.st_size < 0 || static_cast<uint64_t>(status.st_size) + growth > kLargestFetchedFile) {
    errno = EFBIG;
    return false;
  }
  return true;
}

bool writeWholeBuffer(int fd, const unsigned char* bytes, size_t length) {
  size_t done = 0;
  while (done < length) {
    const ssize_t put = ::write(fd, bytes + done, length - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

ACCESS_NAMESPACE_END
