#pragma once
// The first sectors of container host disks, as the host's partitioning
// tools leave them, and host mount tables: fixtures for the partition check
// and the mount-point search. A test puts an image where the container's
// device name leads (a file under the test root, or a node of the simulated
// machine) and the table at "/etc/mtab" under the test root.

#include <stdint.h>
#include <stdio.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

constexpr size_t kHostDiskImageSize = 17408;

using Guid = std::array<uint8_t, 16>;

// The reserved partition the host's disk manager puts first on a GPT disk.
inline Guid reservedPartitionGuid() {
  return {0x16, 0xE3, 0xC9, 0xE3, 0x5C, 0x0B, 0xB8, 0x4D, 0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE};
}
// A basic data partition.
inline Guid dataPartitionGuid() {
  return {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44, 0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};
}

inline void putU32(std::string& image, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A disk with the MBR signature and the given partition types in the four
// slots (missing slots stay 0).
inline std::string mbrImage(const std::vector<uint8_t>& types) {
  std::string image(kHostDiskImageSize, '\0');
  image[510] = static_cast<char>(0x55);
  image[511] = static_cast<char>(0xAA);
  for (size_t i = 0; i < types.size() && i < 4; ++i) image[450 + 16 * i] = static_cast<char>(types[i]);
  return image;
}

// A protective MBR and a GPT header with the entries' type GUIDs.
inline std::string gptImage(const std::vector<Guid>& entries, uint32_t revision = 0x10000,
                            uint32_t count = 0, uint32_t entrySize = 128) {
  std::string image = mbrImage({0xEE});
  std::memcpy(&image[512], "EFI PART", 8);
  putU32(image, 520, revision);
  putU32(image, 512 + 80, count != 0 ? count : static_cast<uint32_t>(entries.size()));
  putU32(image, 512 + 84, entrySize);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = 1024 + i * entrySize;
    if (at + 16 <= image.size()) std::memcpy(&image[at], entries[i].data(), 16);
  }
  return image;
}

// The shapes the partition check meets, with the state it gives.
struct HostDiskCase {
  const char* name;
  std::string image;
  int partitionState;
};

inline std::vector<HostDiskCase> hostDiskCases() {
  std::string noSignature = mbrImage({0x07});
  noSignature[510] = 0;
  return {
      {"no signature", noSignature, 0},
      {"all zero", std::string(kHostDiskImageSize, '\0'), 0},
      {"MBR 0x07", mbrImage({0x07}), 1},
      {"MBR in the last slot", mbrImage({0, 0, 0, 0x83}), 1},
      {"empty MBR", mbrImage({}), 0},
      {"GPT with only the reserved entry", gptImage({reservedPartitionGuid()}), 0},
      {"GPT with data", gptImage({reservedPartitionGuid(), dataPartitionGuid()}), 1},
      {"GPT revision 0x10001", gptImage({dataPartitionGuid()}, 0x10001), 2},
      {"GPT table larger than the sectors read", gptImage({dataPartitionGuid()}, 0x10000, 129, 128), 2},
      {"GPT entries smaller than a GUID", gptImage({dataPartitionGuid()}, 0x10000, 4, 8), 2},
      {"GPT count times size beyond 32 bits", gptImage({dataPartitionGuid()}, 0x10000, 0x2000000, 0x80), 2},
  };
}

// Writes a mount table (or any file) under a test root.
inline void writeHostFile(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "w");
  if (f == nullptr) return;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

}  // namespace testsupport
