#pragma once
// UFI ("User Flash Image") files: a controller firmware image in one file or
// in a set of part files (NAME01.ufi, NAME02.ufi, ... or .UFI), each with a
// 76-byte header and the image table, assembled into the caller's buffer as
// the first part's header and table followed by the data of every part. The
// files come from users: every count, offset and length is checked against
// the file, the assembled image and the buffer before it is used.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum : size_t {
  UFI_HEADER_SIZE = 76,
  UFI_IMAGE_ENTRY_SIZE = 20,
  UFI_SIGNATURE_SIZE = 24,
  UFI_MAX_IMAGES = 32,
  UFI_MAX_NAME = 249,
  // The buffer that the image is assembled in holds this many bytes.
  UFI_IMAGE_BUFFER_SIZE = 21495808
};

// Header words.
enum : size_t {
  UFI_CHECKSUM = 32,
  UFI_VENDOR = 40,
  UFI_DEVICE = 44,
  UFI_SUB_VENDOR = 48,
  UFI_SUB_DEVICE = 52,
  UFI_TOTAL_LENGTH = 56,
  UFI_PART_NUMBER = 60,
  UFI_PART_COUNT = 64,
  UFI_IMAGE_COUNT = 68,
  UFI_BUILD = 72
};

extern const char UFI_SIGNATURE[UFI_SIGNATURE_SIZE + 1];

struct UfiImageEntry {
  uint32_t type = 0;
  uint32_t offset = 0;  // from the start of the assembled image
  uint32_t length = 0;
  uint32_t checksum = 0;
};

// The header and image table of an assembled image, read from the buffer and
// checked: at most 32 images, a total length that covers header and table and
// fits the buffer, every image inside the total length.
class UfiImage {
 public:
  // 1, or 595 when the buffer does not hold a sound image.
  unsigned int read(const unsigned char* buffer, size_t capacity);

  const unsigned char* bytes() const { return buffer_; }
  uint32_t word(size_t offset) const;
  uint32_t imageCount() const { return imageCount_; }
  uint32_t headerSize() const { return headerSize_; }
  uint32_t totalLength() const { return totalLength_; }
  uint32_t build() const { return word(UFI_BUILD); }
  const UfiImageEntry& entry(uint32_t i) const { return entries_[i]; }
  // The image data: what follows the first part's header and table.
  const unsigned char* data() const { return buffer_ + headerSize_; }
  size_t dataLength() const { return totalLength_ - headerSize_; }

 private:
  const unsigned char* buffer_ = nullptr;
  uint32_t imageCount_ = 0;
  uint32_t headerSize_ = 0;
  uint32_t totalLength_ = 0;
  UfiImageEntry entries_[UFI_MAX_IMAGES];
};

// The 16-bit wrap-around sum of the bytes; 0 for a count of 0 or below.
uint16_t calcChecksum(const unsigned char* bytes, long count);
// The name of part `part`: a trailing ".ufi" (any case) is cut, and with it
// the two digits before it when the first is '0'; then the part number with
// "%02d" (first two characters) and ".ufi" (variant 1) or ".UFI" (variant 2).
// False when the name does not fit out.
bool createFilename(char* out, size_t outSize, const char* name, unsigned int part, int variant);
// Offset of the first flash directory within length bytes, or -1.
long locateFlashDirectory(const unsigned char* buffer, size_t length);
// The OEM id of the image: the byte 156 into the data of the first used
// directory entry of type 0x5xxx; 255 without a directory or such an entry.
// 1, or 595 when a used entry lies outside the image.
unsigned int GetOemId(const UfiImage& image, uint32_t* oemId);

// Reads and checks the image files into buffer (capacity bytes): 1, 591,
// 592, 593, 594 or 595. Files are read through the OS driver.
unsigned int UfiReadImageSet(const char* fileName, unsigned char* buffer, size_t capacity);

STOR_NAMESPACE_END
