#pragma once
// The embedding globals of the tiering core and a scratch folder for fuzz
// targets that read files: each target includes this header once.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RaidLib/Util/EnumStorLibType.h"
#include "RaidLib/Util/SystemPaths.h"

namespace zelt {
const char* pStorLibAppName = "tiering_fuzz";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_ZELT;
bool disableDebugLog = false;
}  // namespace zelt

namespace tieringfuzz {

// The run's folder, kept as plain characters so that it outlives the
// destructors that run before the exit handler.
inline char g_scratch[32];

// Leaves no trace of the run: the input files and the folders.
inline void removeScratch() {
  const std::string base = g_scratch;
  for (const char* name : {"/catalogue.properties", "/records"}) unlink((base + name).c_str());
  rmdir((base + "/tmp").c_str());
  rmdir(base.c_str());
}

// A folder of the run, made once and used as the path root, so that lock
// files land there and not in the machine's /tmp.
inline std::string scratchDir() {
  if (g_scratch[0] == '\0') {
    char pattern[] = "/tmp/tieringfuzz.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return "/nonexistent-tiering-fuzz";
    std::snprintf(g_scratch, sizeof g_scratch, "%s", pattern);
    mkdir((std::string(g_scratch) + "/tmp").c_str(), 0700);
    zelt::setSystemRoot(g_scratch);
    std::atexit(removeScratch);
  }
  return g_scratch;
}

// Writes the input as the file `name` in the scratch folder; its path.
inline std::string writeInput(const char* name, const uint8_t* data, size_t size) {
  const std::string path = scratchDir() + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file != nullptr) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return path;
}

}  // namespace tieringfuzz
