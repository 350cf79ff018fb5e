// Feeds arbitrary file contents to the flash-image reader: written as the
// first two parts of a file in parts, read, and every header field and every
// image it serves read byte by byte.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "RaidModel/Interface/Enclosures/Ses/TfiReader.h"

using namespace STORLIB_NS;

namespace {

// A private directory for the two part files, removed at exit.
struct WorkDir {
  WorkDir() {
    char pattern[] = "/tmp/tfifuzz.XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? made : "";
  }
  ~WorkDir() {
    if (path.empty()) return;
    ::unlink((path + "/img01.tfi").c_str());
    ::unlink((path + "/img02.tfi").c_str());
    ::rmdir(path.c_str());
  }
  std::string path;
};

const std::string& workDir() {
  static WorkDir dir;
  return dir.path;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (workDir().empty()) return 0;
  const std::string first = workDir() + "/img01.tfi";
  writeFile(first, data, size);
  writeFile(workDir() + "/img02.tfi", data, size);
  TfiReader reader(first.c_str());
  unsigned long total = reader.getHeaderBuild() + reader.getHeaderChecksum() + reader.getHeaderFileLen() +
                        reader.getHeaderTotalChunks() + reader.getImageCount();
  for (const char* text : {reader.getVendorID(), reader.getDeviceID(), reader.getDeviceVersion(),
                           reader.getMinDeviceVersionToUpgradeFrom()})
    for (const char* c = text; *c != '\0'; ++c) total += static_cast<unsigned char>(*c);
  for (int i = -1; i <= 33; ++i) {
    total += reader.getImageType(i) + reader.getImageRule(i);
    const unsigned char* image = reader.getImage(i);
    if (image == nullptr) continue;
    for (uint32_t b = 0; b < reader.getImageLength(i); ++b) total += image[b];
  }
  total += reader.getImageIndex(0x1010) + reader.getTfiDirectory().bytes[0];
  if (reader.getImage() != nullptr) total += reader.getImage()[reader.getHeaderFileLen() - 1];
  return total == 0xdeadbeef ? 0 : 0;
}
