#pragma once
// A folder of the fuzz process under /tmp, made once and removed at exit,
// with the folders the libraries write into (logs, lock files, /tmp, /etc).
// Targets point the path root at it, so nothing lands in the machine's own
// folders.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzzroot {

// Kept as plain characters so that it outlives the destructors that run
// before the exit handler removes it.
inline char g_root[48];

inline void removeRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(g_root, ignored);
}

// The folder, made on first use; `prefix` names it for the target.
inline const char* scratchRoot(const char* prefix) {
  if (g_root[0] == '\0') {
    std::snprintf(g_root, sizeof g_root, "/tmp/%s.XXXXXX", prefix);
    if (mkdtemp(g_root) == nullptr) abort();
    std::atexit(removeRoot);
    for (const char* dir : {"/var/log", "/var/lock", "/tmp", "/etc"}) {
      std::filesystem::create_directories(std::string(g_root) + dir);
    }
  }
  return g_root;
}

}  // namespace fuzzroot
