#pragma once
// The System V IPC key that stands for a machine-wide key under a root
// directory: every process under one root (a test and the programs it runs)
// shares it, and two roots that exist at the same time never do. The key
// comes from the root directory's identity (device and inode, which no two
// live directories share) rather than from its name, and has bit 30 set, so
// it is never one of the machine's own fixed keys. Header-only: the
// path seam of every module and the tests' temporary roots, which remove
// what was made under their key when they go, compute it alike.

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace storipc {

// The machine-wide key of the storage libraries' lock (UnixLocker).
constexpr int kStorLockKey = 54321;

inline int rootIpcKey(const std::string& root, int fixedKey) {
  struct stat st {};
  uint64_t identity = 0;
  if (::stat(root.c_str(), &st) == 0) {
    identity = static_cast<uint64_t>(st.st_ino) ^ (static_cast<uint64_t>(st.st_dev) << 22);
  } else {
    // A root that is not there yet: its name, so that the key is still its own.
    identity = 1469598103934665603ULL;
    for (unsigned char c : root) identity = (identity ^ c) * 1099511628211ULL;
  }
  const uint32_t bits = static_cast<uint32_t>(identity ^ (identity >> 30)) ^ static_cast<uint32_t>(fixedKey);
  return static_cast<int>(0x40000000u | (bits & 0x3FFFFFFFu));
}

}  // namespace storipc
