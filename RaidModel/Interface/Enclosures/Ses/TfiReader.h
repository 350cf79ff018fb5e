#pragma once
// TfiReader: reads a target flash-image file (a 6292-byte header with a
// directory of up to 32 images, followed by the image data), joins a file
// that was split into numbered part files, and checks the 16-bit checksum.
// Every size and offset the file states is checked against the bytes read
// before it is used.

#include <cstdint>
#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Header bytes 268 to 6291: the directory header revision, the image count,
// 128 uninterpreted bytes and the 32 directory entries.
struct TFI_DIRECTORY {
  unsigned char bytes[6024];
};
static_assert(sizeof(TFI_DIRECTORY) == 6024, "the directory is 6024 bytes");

class TfiReader {
 public:
  static constexpr unsigned long kHeaderSize = 6292;
  static constexpr unsigned long kDirectoryOffset = 404;
  static constexpr unsigned long kEntrySize = 184;
  static constexpr unsigned long kMaxImages = 32;
  // Files above this size are refused.
  static constexpr unsigned long kMaxFileLength = 64UL * 1024 * 1024;
  static constexpr unsigned long kMaxParts = 99;

  explicit TfiReader(const char* path);
  ~TfiReader();
  TfiReader(const TfiReader&) = delete;
  TfiReader& operator=(const TfiReader&) = delete;

  bool isChecksumValid() const { return checksumValid; }
  // Why reading failed; empty when it did not.
  const std::string& getError() const { return error; }

  char* getHeaderSignature() { return reinterpret_cast<char*>(header); }
  uint32_t getHeaderBuild() const { return word(72); }
  uint32_t getHeaderChecksum() const { return word(76); }
  uint32_t getHeaderAntidote() const { return word(80); }
  uint32_t getHeaderFileLen() const { return word(84); }
  uint32_t getHeaderChunkNum() const { return word(88); }
  uint32_t getHeaderTotalChunks() const { return word(92); }
  uint32_t getHeaderRevision() const { return word(96); }
  // The text fields, each cut at the end of its field.
  const char* getVendorID() const { return vendorID_; }
  const char* getDeviceID() const { return deviceID_; }
  const char* getDeviceVersion() const { return deviceVersion_; }
  const char* getMinDeviceVersionToUpgradeFrom() const { return minDeviceVersion_; }
  uint32_t getDirectoryHeaderRevision() const { return word(268); }
  uint32_t getImageCount() const { return word(272); }
  TFI_DIRECTORY getTfiDirectory() const;

  // Fields of directory entry i (0-31); 0 for any other i.
  uint32_t getImageRevision(int i) const { return entryWord(i, 0); }
  uint32_t getImageType(int i) const { return entryWord(i, 4); }
  uint32_t getImageLength(int i) const { return entryWord(i, 12); }
  uint32_t getImageRule(int i) const { return entryWord(i, 52); }
  // The data of image i; null unless the file is valid, i is below the image
  // count (and 32) and the image lies wholly inside the file.
  unsigned char* getImage(int i);
  // The whole image, header included; null unless the file is valid.
  unsigned char* getImage();
  // The first of the first image-count (at most 32) entries of that type;
  // 0x7fffffff when none.
  unsigned long getImageIndex(unsigned long type) const;

  // The name of part n of the file at path: the digit (n below 10) or two
  // digits before the last '.' replaced; empty when the name has no such
  // digits.
  static std::string partName(const std::string& path, unsigned long n);

  unsigned char header[kHeaderSize];
  unsigned char* image;
  unsigned long imageLength;
  bool checksumValid;

 private:
  uint32_t word(unsigned long offset) const;
  uint32_t entryWord(int i, unsigned long offset) const;
  void copyTexts();
  bool read(const char* path);
  bool joinParts(const char* path, uint32_t fileLength, uint32_t parts);
  bool fail(const std::string& why);

  std::string error;
  char vendorID_[9];
  char deviceID_[17];
  char deviceVersion_[9];
  char minDeviceVersion_[137];
};

STOR_NAMESPACE_END
