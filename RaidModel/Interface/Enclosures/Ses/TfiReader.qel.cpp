/*
 * Loads a flash image into memory while the object is being constructed. The constructor runs
 * read, which fills the header, allocates the image, then reads a single file or calls joinParts
 * for a split one, and finally sums the bytes. read sets checksumValid only after its last check,
 * and both getImage forms depend on that flag, while the header accessors answer from whatever
 * header was read. A failing step leaves its reason in error.
 */
#include "RaidModel/Interface/Enclosures/Ses/TfiReader.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "RaidModel/Interface/Tree/FileCloser.h"

STOR_NAMESPACE_BEGIN

namespace {

// The signature and its terminating NUL.
const char kSignature[] = "Quintar Target Flash Image";
const unsigned long kSignatureLength = sizeof(kSignature);  // 27
// The header is read with four more bytes, which are ignored.
const unsigned long kHeaderReadSize = TfiReader::kHeaderSize + 4;
const unsigned long kPartReadSize = 1000;

using File = std::unique_ptr<FILE, FileCloser>;

// The mode asks for write access too, so a file the process may only read counts as one that
// cannot be opened.
File openForUpdate(const std::string& path) { return File(std::fopen(path.c_str(), "r+b")); }

// The size is taken from the open descriptor, so it belongs to the same file the later reads use,
// even if the path is renamed meanwhile.
bool fileSize(FILE* file, unsigned long& size) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<unsigned long>(info.st_size);
  return true;
}

// Stops at the field's end, at its first NUL or one byte short of the destination, so the
// terminator has room: an 8-byte field without a NUL fills a 9-byte destination exactly.
void copyField(char* dest, size_t destSize, const unsigned char* field, size_t fieldSize) {
  size_t n = 0;
  while (n < fieldSize && n + 1 < destSize && field[n] != 0) {
    dest[n] = static_cast<char>(field[n]);
    ++n;
  }
  dest[n] = '\0';
}

}  // namespace

TfiReader::TfiReader(const char* path)
    : header{}, image(nullptr), imageLength(0), checksumValid(false), vendorID_{}, deviceID_{}, deviceVersion_{},
      minDeviceVersion_{} {
  // A failed read can leave a partly filled image behind, which is freed here. The header is kept,
  // so copyTexts and the accessors still show it, or zeros if it was never read.
  if (!read(path)) {
    delete[] image;
    image = nullptr;
    imageLength = 0;
    checksumValid = false;
  }
  copyTexts();
}

TfiReader::~TfiReader() { delete[] image; }

bool TfiReader::fail(const std::string& why) {
  error = why;
  return false;
}

uint32_t TfiReader::word(unsigned long offset) const {
  return static_cast<uint32_t>(header[offset]) | (static_cast<uint32_t>(header[offset + 1]) << 8) |
         (static_cast<uint32_t>(header[offset + 2]) << 16) | (static_cast<uint32_t>(header[offset + 3]) << 24);
}

// Entry 31 starts at 404 + 184 * 31 = 6108 and ends at 6292, exactly the header size, so the index
// check keeps each field read inside the header.
uint32_t TfiReader::entryWord(int i, unsigned long offset) const {
  if (i < 0 || static_cast<unsigned long>(i) >= kMaxImages) return 0;
  return word(kDirectoryOffset + kEntrySize * static_cast<unsigned long>(i) + offset);
}

void TfiReader::copyTexts() {
  copyField(vendorID_, sizeof(vendorID_), header + 100, 8);
  copyField(deviceID_, sizeof(deviceID_), header + 108, 16);
  copyField(deviceVersion_, sizeof(deviceVersion_), header + 124, 8);
  copyField(minDeviceVersion_, sizeof(minDeviceVersion_), header + 132, 136);
}

TFI_DIRECTORY TfiReader::getTfiDirectory() const {
  TFI_DIRECTORY directory;
  std::memcpy(directory.bytes, header + 268, sizeof(directory.bytes));
  return directory;
}

unsigned char* TfiReader::getImage() { return checksumValid ? image : nullptr; }

unsigned char* TfiReader::getImage(int i) {
  if (!checksumValid || i < 0) return nullptr;
  const unsigned long index = static_cast<unsigned long>(i);
  const unsigned long count = getImageCount();
  if (index >= kMaxImages || index >= count) return nullptr;
  const unsigned long offset = entryWord(i, 8);
  const unsigned long length = entryWord(i, 12);
  // Cannot wrap, because read refuses a file length below the header size.
  const unsigned long data = imageLength - kHeaderSize;
  // Offsets count from the end of the header. Testing the offset first keeps the subtraction from
  // wrapping: with 1000 data bytes, offset 900 allows length 100 but not 101.
  if (offset > data || length > data - offset) return nullptr;
  return image + kHeaderSize + offset;
}

unsigned long TfiReader::getImageIndex(unsigned long type) const {
  unsigned long count = getImageCount();
  if (count > kMaxImages) count = kMaxImages;
  for (unsigned long i = 0; i < count; ++i) {
    if (getImageType(static_cast<int>(i)) == type) return i;
  }
  return 0x7fffffff;
}

// "fw01.bin" gives "fw03.bin" for part 3 and "fw12.bin" for part 12. "fw1.bin" gives an empty name
// for part 10, since 'w' is no digit. A dot or digit in a directory name does not count.
std::string TfiReader::partName(const std::string& path, unsigned long n) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  const size_t digits = n < 10 ? 1 : 2;
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (n == 0 || n > kMaxParts || dot < nameStart + digits) return std::string();
  std::string name = path;
  for (size_t i = dot - digits; i < dot; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::string();
  }
  if (digits == 1) {
    name[dot - 1] = static_cast<char>('0' + n);
  } else {
    name[dot - 2] = static_cast<char>('0' + n / 10);
    name[dot - 1] = static_cast<char>('0' + n % 10);
  }
  return name;
}

bool TfiReader::read(const char* path) {
  if (path == nullptr) return fail("no file name");
  File file = openForUpdate(path);
  if (!file) return fail("cannot open the file");
  unsigned long actualSize = 0;
  if (!fileSize(file.get(), actualSize)) return fail("not a regular file");
  unsigned char first[kHeaderReadSize];
  if (std::fread(first, 1, sizeof(first), file.get()) != sizeof(first)) return fail("file shorter than its header");
  std::memcpy(header, first, kHeaderSize);
  if (std::memcmp(header, kSignature, kSignatureLength) != 0) return fail("not a target flash image");

  const uint32_t fileLength = getHeaderFileLen();
  if (fileLength < kHeaderSize || fileLength > kMaxFileLength) return fail("file length out of range");
  // Read as signed, so a count with its top bit set is negative and takes the single-file path, as
  // 0 and 1 do.
  const int32_t parts = static_cast<int32_t>(getHeaderTotalChunks());
  if (parts <= 1 && actualSize != fileLength) return fail("file length differs from the file");

  try {
    image = new unsigned char[fileLength];
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  }
  imageLength = fileLength;

  if (parts > 1) {
    if (!joinParts(path, fileLength, static_cast<uint32_t>(parts))) return false;
  } else {
    // The header read has already moved the position past the start, and the image must hold the
    // header too.
    std::rewind(file.get());
    if (std::fread(image, 1, fileLength, file.get()) != fileLength) return fail("file shorter than its length");
  }

  uint32_t sum = 0;
  // The sum covers the whole image, header included, modulo 65536: 65535 plus a byte of 2 gives 1.
  // The stored word is compared in all 32 bits.
  for (unsigned long i = 0; i < fileLength; ++i) sum = (sum + image[i]) & 0xffff;
  if (getHeaderChecksum() != sum) return fail("checksum mismatch");
  checksumValid = true;
  return true;
}

bool TfiReader::joinParts(const char* path, uint32_t fileLength, uint32_t parts) {
  if (parts > kMaxParts) return fail("too many parts");
  std::memcpy(image, header, kHeaderSize);
  const unsigned long capacity = fileLength - kHeaderSize;
  unsigned long filled = 0;
  for (uint32_t n = 1; n <= parts; ++n) {
    const std::string name = partName(path, n);
    if (name.empty()) return fail("part name without digits before its extension");
    File part = openForUpdate(name);
    if (!part) return fail("cannot open part " + name);
    unsigned char skipped[kHeaderSize];
    // Each part repeats a header, which is read and dropped; the image keeps the one from the
    // opened file.
    if (std::fread(skipped, 1, kHeaderSize, part.get()) != kHeaderSize && std::ferror(part.get())) break;
    unsigned char chunk[kPartReadSize];
    for (;;) {
      const size_t got = std::fread(chunk, 1, sizeof(chunk), part.get());
      // filled never exceeds capacity, so the subtraction cannot wrap, and the test must come
      // before the copy to keep it inside the image.
      if (got > capacity - filled) return fail("parts longer than the file length");
      std::memcpy(image + kHeaderSize + filled, chunk, got);
      filled += got;
      // A short read ends the part: 2500 data bytes arrive as 1000, 1000 and 500.
      if (got < sizeof(chunk)) break;
    }
  }
  if (filled != capacity) return fail("parts shorter than the file length");
  return true;
}

STOR_NAMESPACE_END
