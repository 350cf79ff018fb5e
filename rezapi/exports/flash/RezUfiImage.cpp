/*
 * Assembles a flash image that is spread over numbered part files into one buffer, and answers
 * questions about the result. The first part supplies the header and image table, which stay at
 * the start of the buffer; from each later part only the bytes after its repeated header are
 * appended. SetReader holds the state of one such read and releases the image only after part
 * count, total length and checksums agree. UfiImage is a view on the buffer, which must outlive
 * it, and its read has to succeed before the table is used. GetOemId then searches the image for
 * the flash directory to find its OEM byte.
 */
#include "rezapi/exports/flash/RezUfiImage.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

const char UFI_SIGNATURE[UFI_SIGNATURE_SIZE + 1] = "Quintar User Flash Image";

namespace {

constexpr size_t kNameRoom = 256;
constexpr size_t kReadBlock = 1024;
constexpr char kDirectoryText[] = "*** QUINTAR FLASH DIRECTORY *** ";
// The length of the text without its terminating null, so that the comparison covers just the
// characters found in the image.
constexpr size_t kDirectoryTextSize = 32;
constexpr size_t kDirectoryMask = 136;
constexpr size_t kDirectoryEntries = 184;
// Slot i starts at 184 + 96 * i from the directory's start, so slot 2 is at 376.
constexpr size_t kDirectoryEntrySize = 96;
constexpr uint32_t kDirectorySlots = 32;
constexpr size_t kOemByte = 156;

// One part file, open for reading through the OS driver.
class PartFile {
 public:
  PartFile() = default;
  ~PartFile() {
    if (fd_ >= 0) osDriver().close(fd_);
  }
  // The object owns its descriptor; a copy would close the same descriptor twice.
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  // Meant for an object that has no open file, since a second success would overwrite the
  // descriptor and leave the first one open. A failed attempt leaves nothing to close, so the
  // caller may try another name on the same object.
  bool open(const char* path) {
    fd_ = osDriver().open(path, O_RDONLY, 0);
    return fd_ >= 0;
  }
  // Reads up to size bytes: the count read (short only at the end of the
  // file), or -1 on a read error.
  long readUpTo(unsigned char* out, size_t size) {
    size_t got = 0;
    // One read may deliver less than was asked for, so the loop goes on until the size is reached
    // or the file ends; a read interrupted by a signal is repeated.
    while (got < size) {
      ssize_t n = osDriver().read(fd_, out + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return static_cast<long>(got);
  }
  bool readExactly(unsigned char* out, size_t size) { return readUpTo(out, size) == static_cast<long>(size); }

 private:
  int fd_ = -1;
};

bool hasSignature(const unsigned char* header) { return memcmp(header, UFI_SIGNATURE, UFI_SIGNATURE_SIZE) == 0; }

// The state of one read: the buffer being filled and the first part's header.
class SetReader {
 public:
  SetReader(unsigned char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}

  unsigned int run(const char* fileName) {
    if (strlen(fileName) > UFI_MAX_NAME) return REZ_STS_IMAGE_FILE_MISSING;
    unsigned int status = readFirstPart(fileName);
    if (status != REZ_STS_SUCCESS) return status;
    const uint32_t parts = recordU32(buffer_, UFI_PART_COUNT);
    const uint32_t total = recordU32(buffer_, UFI_TOTAL_LENGTH);
    uint32_t last = 1;
    // The first part is already in the buffer. The loop stops at the part count or as soon as the
    // total length is reached; if the total is reached with part 2 of 3, last is 2 and
    // checkAssembled refuses the set.
    for (uint32_t p = 2; p <= parts && assembled_ < total; ++p) {
      status = readLaterPart(fileName, p);
      if (status != REZ_STS_SUCCESS) return status;
      last = p;
    }
    return checkAssembled(last);
  }

 private:
  unsigned int readFirstPart(const char* fileName) {
    char path[kNameRoom];
    PartFile file;
    // The lower-case extension is tried first, then the upper-case one, because file names may be
    // case sensitive.
    if (!(createFilename(path, sizeof path, fileName, 1, 1) && file.open(path)) &&
        !(createFilename(path, sizeof path, fileName, 1, 2) && file.open(path))) {
      return REZ_STS_IMAGE_FILE_MISSING;
    }
    if (capacity_ < UFI_HEADER_SIZE) return REZ_STS_IMAGE_CORRUPT;
    if (!file.readExactly(buffer_, UFI_HEADER_SIZE)) return REZ_STS_IMAGE_FILE_UNREADABLE;
    if (!hasSignature(buffer_)) return REZ_STS_IMAGE_FILE_MISSING;
    const uint32_t images = recordU32(buffer_, UFI_IMAGE_COUNT);
    // The count comes from the file and is bounded before it is used to compute the header size.
    if (images > UFI_MAX_IMAGES) return REZ_STS_IMAGE_CORRUPT;
    headerSize_ = UFI_HEADER_SIZE + UFI_IMAGE_ENTRY_SIZE * images;
    if (headerSize_ > capacity_) return REZ_STS_IMAGE_CORRUPT;
    if (!file.readExactly(buffer_ + UFI_HEADER_SIZE, headerSize_ - UFI_HEADER_SIZE)) {
      return REZ_STS_IMAGE_PART_MISSING;
    }
    assembled_ = headerSize_;
    return appendRest(file);
  }

  unsigned int readLaterPart(const char* fileName, uint32_t part) {
    char path[kNameRoom];
    struct stat st {};
    if (!createFilename(path, sizeof path, fileName, part, 1)) return REZ_STS_IMAGE_FILE_UNREADABLE;
    // Only a name that does not exist leads to the second spelling; any other stat error ends the
    // read.
    if (osDriver().stat(path, &st) != 0) {
      if (errno != ENOENT) return REZ_STS_IMAGE_FILE_UNREADABLE;
      if (!createFilename(path, sizeof path, fileName, part, 2) || osDriver().stat(path, &st) != 0) {
        return REZ_STS_IMAGE_FILE_UNREADABLE;
      }
    }
    PartFile file;
    if (!file.open(path)) return REZ_STS_IMAGE_FILE_MISSING;
    // A later part repeats a header as long as that of the first, table included. It is read aside
    // so that it does not overwrite the first header or land in the image data.
    std::vector<unsigned char> header(headerSize_);
    if (!file.readExactly(header.data(), header.size())) return REZ_STS_IMAGE_FILE_UNREADABLE;
    if (!hasSignature(header.data())) return REZ_STS_IMAGE_FILE_MISSING;
    if (recordU32(header.data(), UFI_BUILD) != recordU32(buffer_, UFI_BUILD)) return REZ_STS_IMAGE_VERSIONS_DIFFER;
    // Catches a file whose name carries the right number but whose content belongs to another
    // part.
    if (recordU32(header.data(), UFI_PART_NUMBER) != part) return REZ_STS_IMAGE_PART_MISSING;
    return appendRest(file);
  }

  // The rest of a part, after its header, goes to the end of the image.
  unsigned int appendRest(PartFile& file) {
    unsigned char block[kReadBlock];
    for (;;) {
      const long n = file.readUpTo(block, sizeof block);
      if (n < 0) return REZ_STS_IMAGE_FILE_UNREADABLE;
      if (n == 0) return REZ_STS_SUCCESS;
      const auto count = static_cast<size_t>(n);
      // Compares with the room left instead of adding, so the sum can't overflow. assembled_ never
      // exceeds capacity_, which keeps the subtraction valid.
      if (count > capacity_ - assembled_) return REZ_STS_IMAGE_CORRUPT;
      memcpy(buffer_ + assembled_, block, count);
      assembled_ += count;
    }
  }

  unsigned int checkAssembled(uint32_t lastPart) const {
    // The cheap counts come first, then the header's ranges; only after these hold can the
    // checksums below walk the buffer by the table's offsets and lengths.
    if (lastPart != recordU32(buffer_, UFI_PART_COUNT)) return REZ_STS_IMAGE_CORRUPT;
    if (assembled_ != recordU32(buffer_, UFI_TOTAL_LENGTH)) return REZ_STS_IMAGE_CORRUPT;
    UfiImage image;
    if (image.read(buffer_, capacity_) != REZ_STS_SUCCESS) return REZ_STS_IMAGE_CORRUPT;
    if (calcChecksum(buffer_, static_cast<long>(image.totalLength())) != (image.word(UFI_CHECKSUM) & 0xFFFFu)) {
      return REZ_STS_IMAGE_CORRUPT;
    }
    for (uint32_t i = 0; i < image.imageCount(); ++i) {
      const UfiImageEntry& e = image.entry(i);
      // Only the low 16 bits of the stored word count, as calcChecksum returns a 16-bit sum.
      if (calcChecksum(buffer_ + e.offset, static_cast<long>(e.length)) != (e.checksum & 0xFFFFu)) {
        return REZ_STS_IMAGE_CORRUPT;
      }
    }
    return REZ_STS_SUCCESS;
  }

  unsigned char* buffer_;
  size_t capacity_;
  size_t headerSize_ = 0;
  size_t assembled_ = 0;
};

bool endsWithUfi(const char* name, size_t length) {
  if (length < 4 || name[length - 4] != '.') return false;
  const char* ext = name + length - 3;
  // Setting bit 0x20 turns an upper-case letter into its lower-case form, so .ufi, .UFI and mixed
  // spellings all match.
  return (ext[0] | 0x20) == 'u' && (ext[1] | 0x20) == 'f' && (ext[2] | 0x20) == 'i';
}

}  // namespace

uint32_t UfiImage::word(size_t offset) const { return recordU32(buffer_, offset); }

// Keeps the pointer without copying and sets it first, because word reads through it. The count is
// checked before the loop fills entries_, which bounds the index.
unsigned int UfiImage::read(const unsigned char* buffer, size_t capacity) {
  buffer_ = buffer;
  if (buffer == nullptr || capacity < UFI_HEADER_SIZE) return REZ_STS_IMAGE_CORRUPT;
  imageCount_ = word(UFI_IMAGE_COUNT);
  if (imageCount_ > UFI_MAX_IMAGES) return REZ_STS_IMAGE_CORRUPT;
  headerSize_ = static_cast<uint32_t>(UFI_HEADER_SIZE + UFI_IMAGE_ENTRY_SIZE * imageCount_);
  totalLength_ = word(UFI_TOTAL_LENGTH);
  if (totalLength_ < headerSize_ || totalLength_ > capacity) return REZ_STS_IMAGE_CORRUPT;
  for (uint32_t i = 0; i < imageCount_; ++i) {
    const size_t at = UFI_HEADER_SIZE + UFI_IMAGE_ENTRY_SIZE * i;
    UfiImageEntry& e = entries_[i];
    e.type = recordU32(buffer, at);
    e.offset = recordU32(buffer, at + 4);
    e.length = recordU32(buffer, at + 8);
    e.checksum = recordU32(buffer, at + 12);
    // Written as a subtraction because offset + length could wrap in 32 bits. With a total of
    // 1000, offset 900 and length 200 fail, as 200 is more than the 100 left; an empty entry at
    // offset 1000 passes.
    if (e.offset > totalLength_ || e.length > totalLength_ - e.offset) return REZ_STS_IMAGE_CORRUPT;
  }
  return REZ_STS_SUCCESS;
}

// The sum wraps at 65536: 300 bytes of 0xFF add up to 76500 and give 10964. A count of zero gives
// 0.
uint16_t calcChecksum(const unsigned char* bytes, long count) {
  uint16_t sum = 0;
  for (long i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
  return sum;
}

bool createFilename(char* out, size_t outSize, const char* name, unsigned int part, int variant) {
  size_t stem = strlen(name);
  // At least two characters before the dot.
  if (endsWithUfi(name, stem) && stem >= 6) {
    stem -= 4;
    // Drops the part number of a name that already has one: NAME01.ufi is cut to NAME, and part 2
    // becomes NAME02.ufi. NAME.UFI has no '0' at that place and loses only its extension.
    if (name[stem - 2] == '0') stem -= 2;
  }
  char number[16];
  snprintf(number, sizeof number, "%02u", part);
  number[2] = '\0';
  const int written = snprintf(out, outSize, "%.*s%s%s", static_cast<int>(stem), name, number,
                               variant == 1 ? ".ufi" : ".UFI");
  // snprintf returns the length the full name needs, so a result of outSize or more means the name
  // was cut and must not be opened.
  return written >= 0 && static_cast<size_t>(written) < outSize;
}

long locateFlashDirectory(const unsigned char* buffer, size_t length) {
  if (length < kDirectoryTextSize) return -1;
  for (size_t at = 0; at + kDirectoryTextSize <= length; ++at) {
    // The first character is tested alone to spare most positions the full comparison; the first
    // match wins.
    if (buffer[at] == '*' && memcmp(buffer + at, kDirectoryText, kDirectoryTextSize) == 0) {
      return static_cast<long>(at);
    }
  }
  return -1;
}

unsigned int GetOemId(const UfiImage& image, uint32_t* oemId) {
  *oemId = 255;
  const size_t total = image.totalLength();
  const long found = locateFlashDirectory(image.bytes(), total);
  if (found < 0) return REZ_STS_SUCCESS;
  const auto directory = static_cast<size_t>(found);
  // The directory may start close to the end of the image, so the mask's 8 bytes must fit before
  // they are read, and so must each entry's two 8-byte words below.
  if (directory + kDirectoryMask + 8 > total) return REZ_STS_IMAGE_CORRUPT;
  const unsigned char* dir = image.bytes() + directory;
  const uint64_t mask = recordU64(dir, kDirectoryMask);
  for (uint32_t i = 0; i < kDirectorySlots; ++i) {
    // A set bit marks a slot in use; the contents of the others are not looked at.
    if ((mask & (1ull << i)) == 0) continue;
    const size_t entry = kDirectoryEntries + kDirectoryEntrySize * i;
    if (directory + entry + 16 > total) return REZ_STS_IMAGE_CORRUPT;
    const uint64_t type = recordU64(dir, entry);
    // Only the top digit of the low 16 bits decides: 0x5012 matches, 0x6012 does not.
    if ((type & 0xF000u) != 0x5000u) continue;
    const uint64_t offset = recordU64(dir, entry + 8);
    // The offset counts from the image data, not from the buffer's start. At least 157 bytes must
    // remain there for byte 156 to exist.
    if (offset >= image.dataLength() || image.dataLength() - offset <= kOemByte) return REZ_STS_IMAGE_CORRUPT;
    *oemId = image.data()[offset + kOemByte];
    return REZ_STS_SUCCESS;
  }
  // A directory without such an entry is no error: the id stays 255, as it does when no directory
  // is found.
  return REZ_STS_SUCCESS;
}

// On failure the buffer may already hold a header and some parts, so its content is of use only
// after success.
unsigned int UfiReadImageSet(const char* fileName, unsigned char* buffer, size_t capacity) {
  if (fileName == nullptr || buffer == nullptr) return REZ_STS_BAD_PARAMETER;
  SetReader reader(buffer, capacity);
  return reader.run(fileName);
}

STOR_NAMESPACE_END
