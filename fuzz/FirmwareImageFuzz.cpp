// Feeds arbitrary bytes to the drive and enclosure firmware-image reader as
// one file: the first byte gives the size the file system reports relative
// to the bytes that follow (a file that shrinks or grows between its size
// and its read), the second how many bytes each read hands back, the rest
// are the file. The reader must end with the buffer at the reported size,
// count what it read, and call a short read by its name.

#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Devices/QelFirmwareImage.h"
#include "fuzz/FailingOsDriver.h"

using namespace STORLIB_NS;

namespace {

constexpr const char* kImagePath = "/images/firmware.bin";

class OneFileDriver : public FailingOsDriver {
 public:
  std::vector<uint8_t> bytes;
  size_t reportedSize = 0;
  size_t readStep = 1;

  int open(const char* path, int, mode_t) override {
    if (strcmp(path, kImagePath) != 0) return fail(ENOENT);
    offset_ = 0;
    return 3;
  }
  int ioctl(int, unsigned long, void*) override { return fail(ENOTTY); }
  int stat(const char* path, struct stat* st) override {
    if (strcmp(path, kImagePath) != 0) return fail(ENOENT);
    memset(st, 0, sizeof *st);
    st->st_mode = S_IFREG | 0644;
    st->st_size = static_cast<off_t>(reportedSize);
    return 0;
  }
  ssize_t read(int fd, void* buffer, size_t size) override {
    if (fd != 3) return fail(EBADF);
    const size_t n = std::min({size, readStep, bytes.size() - offset_});
    if (n > 0) memcpy(buffer, bytes.data() + offset_, n);
    offset_ += n;
    return static_cast<ssize_t>(n);
  }

 private:
  size_t offset_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static OneFileDriver driver;
  setSystemRoot("");
  setOsDriver(&driver);
  driver.bytes.assign(data + 2, data + size);
  const int delta = static_cast<int>(data[0]) - 128;
  driver.reportedSize = static_cast<size_t>(std::max(0, static_cast<int>(driver.bytes.size()) + delta));
  driver.readStep = data[1] == 0 ? 1 : data[1];

  Buffer image;
  unsigned long bytesRead = 0;
  const FirmwareFileRead result = readFirmwareFile(kImagePath, image, bytesRead);
  const size_t expected = std::min(driver.reportedSize, driver.bytes.size());
  switch (result) {
    case FirmwareFileRead::Read:
      if (image.Size() != driver.reportedSize || bytesRead != driver.reportedSize) std::abort();
      if (bytesRead != 0 && memcmp(image.CPtr(), driver.bytes.data(), bytesRead) != 0) std::abort();
      break;
    case FirmwareFileRead::ShortRead:
      if (bytesRead != expected || bytesRead >= driver.reportedSize) std::abort();
      break;
    case FirmwareFileRead::NoMemory:
      if (driver.reportedSize != 0) std::abort();
      break;
    case FirmwareFileRead::Missing:
      std::abort();
  }
  setOsDriver(nullptr);
  return 0;
}
