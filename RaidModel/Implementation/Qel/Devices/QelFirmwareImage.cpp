/*
 * Loads a firmware image from disk into a Buffer and supplies two helpers for sending it. The read
 * checks the path with stat, opens the file, allocates the size stat gave and reads up to that
 * size. All file access goes through osDriver(). The helpers log the status fields of a failed
 * command and place numbers in a command block.
 */
#include "RaidModel/Implementation/Qel/Devices/QelFirmwareImage.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/driver/OsDriver.h"

STOR_NAMESPACE_BEGIN

namespace {

// Owns the descriptor: it is closed on every return after the open, and copying is disabled so
// that it is not closed twice.
class ImageFile {
 public:
  explicit ImageFile(const std::string& path) : fd_(osDriver().open(path.c_str(), O_RDONLY, 0)) {}
  ~ImageFile() {
    if (fd_ >= 0) osDriver().close(fd_);
  }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;
  bool isOpen() const { return fd_ >= 0; }
  // One read may deliver less than asked, so the loop continues until size bytes have arrived. End
  // of file and a read error both end it early; the caller sees either as a short count.
  unsigned long readUpTo(unsigned char* out, unsigned long size) {
    unsigned long got = 0;
    while (got < size) {
      const ssize_t n = osDriver().read(fd_, out + got, size - got);
      // An interrupted read transferred nothing and is repeated.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<unsigned long>(n);
    }
    return got;
  }

 private:
  int fd_;
};

}  // namespace

FirmwareFileRead readFirmwareFile(const char* path, Buffer& image, unsigned long& bytesRead) {
  bytesRead = 0;
  if (path == nullptr) return FirmwareFileRead::Missing;
  const std::string rooted = systemPath(path);
  struct stat st {};
  // Only a regular file has a size worth reading (a directory or a device
  // node would give none or a false one).
  if (osDriver().stat(rooted.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FirmwareFileRead::Missing;
  ImageFile file(rooted);
  if (!file.isOpen()) return FirmwareFileRead::Missing;
  // The size dates from before the open: a file that has grown since is read only up to it, one
  // that has shrunk gives ShortRead.
  const unsigned long size = static_cast<unsigned long>(st.st_size);
  if (image.Alloc(size, true) == nullptr) return FirmwareFileRead::NoMemory;
  bytesRead = file.readUpTo(image.Ptr(), size);
  return bytesRead == size ? FirmwareFileRead::Read : FirmwareFileRead::ShortRead;
}

void firmwareFailureLines(const Ret& failed, const char* qualifierLabel) {
  const struct {
    const char* label;
    int value;
  } lines[] = {
      {"API Return Code = ", failed.getAPIReturn()},
      {"IOCTL Return Code = ", failed.getIOCTLReturn()},
      {"Get Retry no = ", failed.getRetryNumber()},
      {"Get IOC Status =  ", static_cast<int>(failed.getIOCStatus())},
      {"Get SCSI Status =  ", static_cast<int>(failed.getSCSIStatus())},
      {"Get Sense Data Error = ", static_cast<int>(failed.getSenseDataError())},
      {"Code = ", static_cast<int>(failed.getSenseCode())},
      {"Key  = ", static_cast<int>(failed.getSenseKey())},
      {qualifierLabel, static_cast<int>(failed.getSenseCodeQualifier())},
  };
  for (const auto& line : lines) {
    QelErrorPrintf(__FILE__, __LINE__, "*** REZ API Error: %s rezStatus=%d ***", line.label, line.value);
  }
}

// With at = 3, bytes = 3 and value 0x012345, the shifts 16, 8 and 0 put 01, 23 and 45 into bytes 3
// to 5. Bytes past the end of the buffer are dropped, as are higher bits of value.
void putBigEndian(Buffer& cdb, unsigned long at, unsigned long bytes, unsigned long value) {
  for (unsigned long i = 0; i < bytes && at + i < cdb.Size(); ++i) {
    cdb.Ptr()[at + i] = static_cast<unsigned char>(value >> (8 * (bytes - 1 - i)));
  }
}

STOR_NAMESPACE_END
