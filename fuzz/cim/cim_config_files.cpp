// The providers' two configuration files (refresh interval, product version)
// with arbitrary content: reading them must stay within every buffer and
// always leave a terminated version text.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemPaths.h"

namespace {

// The run's directory, kept as plain characters so that it outlives the
// destructors that run before the exit handler.
char g_root[32];

// Leaves no trace of the run in /tmp.
void removeRoot() {
  const std::string base = g_root;
  unlink((base + "/usr/Brevlan/config/qelProvider.conf").c_str());
  unlink((base + "/etc/KYV-Talvik/trovane.conf").c_str());
  for (const char* dir : {"/usr/Brevlan/config", "/usr/Brevlan", "/usr", "/etc/KYV-Talvik", "/etc", ""})
    rmdir((base + dir).c_str());
}

std::string& root() {
  static std::string path = [] {
    char pattern[] = "/tmp/cimfuzz.XXXXXX";
    std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    for (const char* dir : {"/usr", "/usr/Brevlan", "/usr/Brevlan/config", "/etc", "/etc/KYV-Talvik"})
      mkdir((made + dir).c_str(), 0700);
    CIM_NS::setSystemRoot(made);
    snprintf(g_root, sizeof g_root, "%s", made.c_str());
    atexit(removeRoot);
    return made;
  }();
  return path;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  fwrite(data, 1, size, f);
  fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& base = root();
  writeFile(base + "/usr/Brevlan/config/qelProvider.conf", data, size);
  writeFile(base + "/etc/KYV-Talvik/trovane.conf", data, size);
  uint32_t interval = 0;
  KyvGetRefreshInterval(&interval);
  char version[32];
  memset(version, 'z', sizeof version);
  uint8_t length = size > 0 ? static_cast<uint8_t>(1 + data[0] % sizeof version) : 1;
  if (KyvGetProductVersion(version, length) == 0 && memchr(version, '\0', length) == nullptr) abort();
  for (size_t i = length; i < sizeof version; ++i)
    if (version[i] != 'z') abort();
  return 0;
}
