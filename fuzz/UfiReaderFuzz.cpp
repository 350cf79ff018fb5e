// Feeds arbitrary bytes to the UFI image reader as the part files of one
// set: the first byte says where the input splits into fw01.ufi and
// fw02.UFI (in 1/256 steps), the rest are the files. The files are served
// from memory by the OS driver; the image is assembled into a buffer of
// 64 KiB, its OEM id looked up, and every image it lists summed.

#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FailingOsDriver.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/flash/RezUfiImage.h"

using namespace STORLIB_NS;

namespace {

class MemoryFiles : public FailingOsDriver {
 public:
  std::map<std::string, std::vector<uint8_t>> files;

  int open(const char* path, int, mode_t) override {
    auto found = files.find(path);
    if (found == files.end()) return fail(ENOENT);
    const int fd = next_++;
    open_[fd] = {&found->second, 0};
    return fd;
  }
  int ioctl(int, unsigned long, void*) override { return fail(ENOTTY); }
  int close(int fd) override {
    open_.erase(fd);
    return 0;
  }
  ssize_t read(int fd, void* buffer, size_t size) override {
    auto found = open_.find(fd);
    if (found == open_.end()) return fail(EBADF);
    Open& f = found->second;
    const size_t n = std::min(size, f.bytes->size() - f.offset);
    if (n > 0) memcpy(buffer, f.bytes->data() + f.offset, n);
    f.offset += n;
    return static_cast<ssize_t>(n);
  }
  int stat(const char* path, struct stat* st) override {
    if (files.count(path) == 0) return fail(ENOENT);
    memset(st, 0, sizeof *st);
    return 0;
  }

 private:
  struct Open {
    const std::vector<uint8_t>* bytes;
    size_t offset;
  };
  std::map<int, Open> open_;
  int next_ = 3;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t rest = size - 1;
  const size_t split = rest * data[0] / 255;
  MemoryFiles files;
  files.files["fw01.ufi"].assign(data + 1, data + 1 + split);
  files.files["fw02.UFI"].assign(data + 1 + split, data + size);
  setOsDriver(&files);
  std::vector<unsigned char> buffer(1 << 16);
  const unsigned int status = UfiReadImageSet("fw", buffer.data(), buffer.size());
  unsigned long total = status;
  UfiImage image;
  if (status == REZ_STS_SUCCESS && image.read(buffer.data(), buffer.size()) == REZ_STS_SUCCESS) {
    uint32_t oem = 0;
    total += GetOemId(image, &oem) + oem;
    for (uint32_t i = 0; i < image.imageCount(); ++i) {
      const UfiImageEntry& e = image.entry(i);
      total += calcChecksum(image.bytes() + e.offset, static_cast<long>(e.length));
    }
  }
  setOsDriver(nullptr);
  return total == 0xFFFFFFFFul ? 1 : 0;
}
