// The flash exports against the controller's FlashNewCode replies: the
// flash image compared with the controller's read-back (and written first
// when the mode asks), the chunked write and read-back alone, and the PCI
// ids. The image is a well-formed UFI image set made from the input's first
// bytes; every FIB is answered from the rest (FibReplyDriver). The context
// and its caches are new for each input.
//
// Input byte 0: bit 0 the mode (0 compare, 1 write with checks), bit 1 the
// alternative prepare command, bits 2-3 the operation (the image exports,
// the read-back alone, the chunked write alone, the PCI ids). Byte 1: the
// image count (1 to 4); then for each image a type byte and a length byte
// (in 16-byte units). Then the replies.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "fuzz/FuzzUtilityContext.h"
#include "rezapi/exports/flash/RezFlash.h"
#include "rezapi/exports/flash/RezUfiImage.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace STORLIB_NS;

namespace {

struct Image {
  // The exports read the set from a buffer of the size the file reader fills.
  std::vector<unsigned char> buffer = std::vector<unsigned char>(UFI_IMAGE_BUFFER_SIZE, 0);
  size_t used = 0;  // the bytes the last input wrote, cleared before the next
};

// Builds the set in the buffer; the bytes of the input it took.
size_t buildImage(Image& image, const uint8_t* data, size_t size) {
  memset(image.buffer.data(), 0, image.used);
  unsigned char* b = image.buffer.data();
  const uint32_t count = 1 + (size > 0 ? data[0] % 4 : 0);
  size_t at = 1;
  uint32_t offset = UFI_HEADER_SIZE + UFI_IMAGE_ENTRY_SIZE * count;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t type = at < size ? data[at] : 1;
    const uint32_t length = 16u * (at + 1 < size ? data[at + 1] : 1);
    at += 2;
    const size_t entry = UFI_HEADER_SIZE + UFI_IMAGE_ENTRY_SIZE * i;
    setRecordU32(b, entry, type);
    setRecordU32(b, entry + 4, offset);
    setRecordU32(b, entry + 8, length);
    for (uint32_t k = 0; k < length; ++k) b[offset + k] = static_cast<unsigned char>(k * 13 + i);
    offset += length;
  }
  setRecordU32(b, UFI_VENDOR, 0x9005);
  setRecordU32(b, UFI_DEVICE, 0x028B);
  setRecordU32(b, UFI_SUB_VENDOR, 0x9005);
  setRecordU32(b, UFI_SUB_DEVICE, 0x0200);
  setRecordU32(b, UFI_TOTAL_LENGTH, offset);
  setRecordU32(b, UFI_IMAGE_COUNT, count);
  setRecordU32(b, UFI_BUILD, 30000);
  image.used = offset;
  return at < size ? at : size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static Image* image = new Image();
  const uint8_t flags = data[0];
  const size_t taken = buildImage(*image, data + 1, size - 1);
  const unsigned char* set = image->buffer.data();
  runOnFuzzedController(
      data + 1 + taken, size - 1 - taken, [](REZAPI_CONTEXT&) {},
      [flags, set](REZAPI_CONTEXT* ctx, void* handle) {
        UfiImage parsed;
        if (parsed.read(set, UFI_IMAGE_BUFFER_SIZE) != REZ_STS_SUCCESS) return;
        const UfiImageEntry& first = parsed.entry(0);
        try {
          switch ((flags >> 2) & 3) {
            case 0:
              RezUpdateFlashImages(set, flags & 1, handle, (flags & 2) != 0);
              break;
            case 1:
              compare_chunks(set + first.offset, first.length, FLASH_READ_BACK, ctx);
              break;
            case 2:
              flash_chunks(set + first.offset, first.length, ctx);
              break;
            default: {
              unsigned short ids[4] = {};
              RezGetPCIIds(handle, ids);
              break;
            }
          }
        } catch (REZ_STATUS) {
          // The internal calls throw a failed exchange, as their callers expect.
        }
      });
  return 0;
}
