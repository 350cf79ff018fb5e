#pragma once
// Generates target flash-image files: a header with a directory of images and
// a checksum word that makes the 16-bit sum of the whole image match it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace enclosuretest {

struct TfiImage {
  uint32_t type;
  uint32_t rule;
  std::vector<uint8_t> data;
};

struct TfiSpec {
  std::string vendor = "WOX";
  std::string device = "WoxJbod2024";
  std::string version = "0200";
  std::string minVersion = "0100";
  std::vector<TfiImage> images;
  uint32_t imageCount = 0xffffffff;  // the number of images unless set
  uint32_t totalParts = 1;
};

inline void putWord(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void putText(std::vector<uint8_t>& b, size_t at, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) b[at + i] = static_cast<uint8_t>(text[i]);
}

// Sets the checksum word of a joined image. The word is part of the sum, so
// uninterpreted header bytes (276-403 and the tail of the last directory
// entry) are filled to make the sum come out at the word.
inline void seal(std::vector<uint8_t>& image) {
  const size_t fillers[2] = {276, 404 + 184 * 31 + 56};
  putWord(image, 76, 0);
  for (size_t f : fillers)
    for (size_t i = 0; i < 128; ++i) image[f + i] = 0;
  uint32_t base = 0;
  for (uint8_t b : image) base = (base + b) & 0xffff;
  for (uint32_t hi = 0; hi < 256; ++hi) {
    const uint32_t fill = (255 * hi + 65536 - base) & 0xffff;  // word = 256*hi, its bytes add hi
    if (fill > 2 * 128 * 255) continue;
    uint32_t left = fill;
    for (size_t f : fillers)
      for (size_t i = 0; i < 128 && left > 0; ++i) {
        const uint32_t put = left < 255 ? left : 255;
        image[f + i] = static_cast<uint8_t>(put);
        left -= put;
      }
    putWord(image, 76, 256 * hi);
    return;
  }
}

// The joined image: header and every image's data in order.
inline std::vector<uint8_t> tfiImage(const TfiSpec& spec) {
  const size_t headerSize = 6292;
  std::vector<uint8_t> data;
  std::vector<uint8_t> header(headerSize, 0);
  putText(header, 0, "Quintar Target Flash Image");
  putWord(header, 72, 77);
  putWord(header, 88, 1);
  putWord(header, 92, spec.totalParts);
  putText(header, 100, spec.vendor);
  putText(header, 108, spec.device);
  putText(header, 124, spec.version);
  putText(header, 132, spec.minVersion);
  putWord(header, 272, spec.imageCount == 0xffffffff ? static_cast<uint32_t>(spec.images.size()) : spec.imageCount);
  for (size_t i = 0; i < spec.images.size(); ++i) {
    const size_t entry = 404 + 184 * i;
    putWord(header, entry + 0, 3);
    putWord(header, entry + 4, spec.images[i].type);
    putWord(header, entry + 8, static_cast<uint32_t>(data.size()));
    putWord(header, entry + 12, static_cast<uint32_t>(spec.images[i].data.size()));
    putWord(header, entry + 52, spec.images[i].rule);
    data.insert(data.end(), spec.images[i].data.begin(), spec.images[i].data.end());
  }
  putWord(header, 84, static_cast<uint32_t>(headerSize + data.size()));
  std::vector<uint8_t> image(headerSize + data.size());
  std::copy(header.begin(), header.end(), image.begin());
  std::copy(data.begin(), data.end(), image.begin() + static_cast<std::ptrdiff_t>(headerSize));
  seal(image);
  return image;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Writes the image split into `parts` files named prefix01.tfi ... : each
// part a header of its own followed by its piece of the data; the first part
// carries the joined image's header.
inline void writeParts(const std::string& prefix, const std::vector<uint8_t>& image, unsigned parts) {
  const size_t headerSize = 6292;
  const size_t dataSize = image.size() - headerSize;
  size_t at = headerSize;
  for (unsigned n = 1; n <= parts; ++n) {
    std::vector<uint8_t> part(image.begin(), image.begin() + headerSize);
    if (n > 1) part.assign(headerSize, 0xEE);
    const size_t piece = n < parts ? dataSize / parts : image.size() - at;
    part.insert(part.end(), image.begin() + at, image.begin() + at + piece);
    at += piece;
    char name[16];
    std::snprintf(name, sizeof(name), "%02u.tfi", n);
    writeFile(prefix + name, part);
  }
}

inline std::vector<uint8_t> bytesOf(size_t n, uint8_t seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

}  // namespace enclosuretest
