#pragma once
// The System V IPC key that stands for a machine-wide key under a root
// directory: every process under one root (a test and the programs it runs)
// shares it, and two roots that exist at the same time do not. The key
// comes from the root directory's identity (device and inode, which no two
// live directories share) rather than from its name, and has bit 30 set, so
// it is never one of the machine's own fixed keys. A root that is not there
// yet is made at its first use: its key is then the same from that use on,
// in this process and in every later one. Header-only: the path seam of
// every module and the tests' temporary roots, which remove what was made
// under their key when they go, compute it alike.

#include <errno.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace storipc {

// The machine-wide key of the storage libraries' lock (UnixLocker).
constexpr int kStorLockKey = 54321;

// A 64-bit value with every input bit spread over every output bit.
inline uint64_t spreadBits(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// The 30 key bits of a directory. The inode, folded to 30 bits, is kept as
// it is, so directories of one file system (inodes below 2^30) never share
// a key; the device only adds a constant of its own to it, spread over all
// 30 bits rather than shifted onto some of the inode's.
inline uint32_t directoryKeyBits(uint64_t device, uint64_t inode, int fixedKey) {
  const uint64_t folded = inode ^ (inode >> 30) ^ (inode >> 60);
  const uint64_t bits = folded ^ spreadBits(device) ^ static_cast<uint32_t>(fixedKey);
  return static_cast<uint32_t>(bits & 0x3FFFFFFFu);
}

// Makes the directory and the ones above it that are missing; true when it
// is there afterwards.
inline bool directoryThere(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string above = path.substr(0, slash);
    if (::mkdir(above.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

inline int rootIpcKey(const std::string& root, int fixedKey) {
  struct stat st {};
  uint32_t bits = 0;
  if (directoryThere(root) && ::stat(root.c_str(), &st) == 0) {
    bits = directoryKeyBits(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), fixedKey);
  } else {
    // A root that cannot be made: its name, so that the key is still its own.
    uint64_t identity = 1469598103934665603ULL;
    for (unsigned char c : root) identity = (identity ^ c) * 1099511628211ULL;
    bits = static_cast<uint32_t>(spreadBits(identity) ^ static_cast<uint32_t>(fixedKey)) & 0x3FFFFFFFu;
  }
  return static_cast<int>(0x40000000u | bits);
}

}  // namespace storipc
