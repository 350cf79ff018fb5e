#pragma once
// Makes UFI image sets for tests: images of given types and bytes, a
// header whose checksums come out right, split into part files.

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/flash/RezUfiImage.h"

namespace flashtest {

using STORLIB_NS::recordU32;
using STORLIB_NS::setRecordU32;
using STORLIB_NS::setRecordU64;

struct UfiImageSpec {
  uint32_t type = 1;
  std::vector<uint8_t> data;
};

// Bytes that differ from image to image.
inline std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

// Writes a flash directory into data at `at` whose first OEM entry (type
// 0x5000) points at `entryOffset`, and puts the OEM id 156 bytes into it.
inline void addFlashDirectory(std::vector<uint8_t>& data, size_t at, uint64_t entryOffset, uint8_t oem) {
  memcpy(data.data() + at, "*** QUINTAR FLASH DIRECTORY *** ", 32);
  setRecordU64(data.data() + at, 136, 0x3);            // entries 0 and 1 used
  setRecordU64(data.data() + at, 184, 0x1000);         // entry 0: another kind
  setRecordU64(data.data() + at, 192, 0);
  setRecordU64(data.data() + at, 184 + 96, 0x5003);    // entry 1: the OEM block
  setRecordU64(data.data() + at, 192 + 96, entryOffset);
  if (entryOffset + 156 < data.size()) data[entryOffset + 156] = oem;
}

class UfiSet {
 public:
  std::vector<UfiImageSpec> images;
  uint32_t build = 5000;
  uint16_t pci[4] = {0x9005, 0x028C, 0x9005, 0x0500};

  size_t headerSize() const { return 76 + 20 * images.size(); }

  // The assembled image: first header, table, then every image's data.
  std::vector<uint8_t> assemble(uint32_t partCount = 1) const {
    std::vector<uint8_t> out(headerSize(), 0);
    uint32_t offset = static_cast<uint32_t>(headerSize());
    for (size_t i = 0; i < images.size(); ++i) {
      unsigned char* e = out.data() + 76 + 20 * i;
      setRecordU32(e, 0, images[i].type);
      setRecordU32(e, 4, offset);
      setRecordU32(e, 8, static_cast<uint32_t>(images[i].data.size()));
      setRecordU32(e, 12, STORLIB_NS::calcChecksum(images[i].data.data(), static_cast<long>(images[i].data.size())));
      offset += static_cast<uint32_t>(images[i].data.size());
    }
    for (const UfiImageSpec& image : images) out.insert(out.end(), image.data.begin(), image.data.end());
    memcpy(out.data(), STORLIB_NS::UFI_SIGNATURE, 24);
    for (int i = 0; i < 4; ++i) setRecordU32(out.data(), 40 + 4 * static_cast<size_t>(i), pci[i]);
    setRecordU32(out.data(), 56, static_cast<uint32_t>(out.size()));
    setRecordU32(out.data(), 60, 1);
    setRecordU32(out.data(), 64, partCount);
    setRecordU32(out.data(), 68, static_cast<uint32_t>(images.size()));
    setRecordU32(out.data(), 72, build);
    fixChecksum(out);
    return out;
  }

  // The part files of a set in `count` parts: each later part repeats the
  // header and table with its own part number before its share of the data.
  std::vector<std::vector<uint8_t>> parts(uint32_t count) const {
    const std::vector<uint8_t> whole = assemble(count);
    const size_t header = headerSize();
    const size_t data = whole.size() - header;
    std::vector<std::vector<uint8_t>> out;
    for (uint32_t p = 0; p < count; ++p) {
      std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(header));
      setRecordU32(part.data(), 60, p + 1);
      const size_t from = header + data * p / count;
      const size_t to = header + data * (p + 1) / count;
      if (p == 0) part = std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(to));
      else part.insert(part.end(), whole.begin() + static_cast<long>(from), whole.begin() + static_cast<long>(to));
      out.push_back(part);
    }
    return out;
  }

  // Makes the whole-image sum (which covers the checksum field) come out right.
  static void fixChecksum(std::vector<uint8_t>& out) {
    for (int adjust = 0; adjust < 256; ++adjust) {
      out[24] = static_cast<uint8_t>(adjust);
      setRecordU32(out.data(), 32, 0);
      const uint16_t sum = STORLIB_NS::calcChecksum(out.data(), static_cast<long>(out.size()));
      for (uint32_t d = 0; d <= 510; ++d) {
        const uint32_t x = (sum + d) & 0xFFFFu;
        if ((x & 0xFF) + (x >> 8) == d) {
          setRecordU32(out.data(), 32, x);
          return;
        }
      }
    }
  }
};

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

}  // namespace flashtest
