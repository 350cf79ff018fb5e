// Writing an assembled UFI image into the controller's flash and comparing
// the flash with it, and the controller's PCI ids; every exchange is one
// FlashNewCode device request on the flash's fixed handle, whose failure
// ends the export with its status.

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/flash/RezFlash.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/flash/RezUfiImage.h"
#include "rezapi/commands/devices/ScsiDevice.h"

using namespace STORLIB_NS;

namespace {

enum : uint32_t {
  OPTIONS_SUPPLEMENT_INFO = 1u << 16,
  OPTIONS_FLASH_LAYOUT = 1u << 27,
  FLASH_MODE_CHECKS = 1u << 0
};
// The reply of a read-back starts its data where a write's data starts, after the three leading
// words, so 12 + 224 fills the 236-byte block exactly.
constexpr size_t kReplyData = 12;
constexpr size_t kLayoutOffset = 0x240000;
constexpr uint32_t kLayoutMagic[4] = {0xFF00FF00u, 0xEEE1E111u, 0xDDDD2222u, 0xC5C5C5C5u};
constexpr size_t kLayoutVersion = 0x50;

// One 236-byte FlashNewCode block: offset, length, command, then data.
struct FlashBlock {
  // Zero filled, so the bytes after a short last chunk, and the whole data area of a command
  // without data, go out as zeros.
  unsigned char bytes[FLASH_BLOCK_SIZE] = {};
  FlashBlock(uint32_t offset, uint32_t length, uint32_t command) {
    setRecordU32(bytes, 0, offset);
    setRecordU32(bytes, 4, length);
    setRecordU32(bytes, 8, command);
  }
  unsigned char* data() { return bytes + kReplyData; }
};

// The block is both request and reply: callers read the answer from the same bytes they sent, and
// therefore build a new block for each exchange.
void exchange(REZAPI_CONTEXT* ctx, FlashBlock& block) {
  SCSI_sendfib(ctx, FLASH_DEVICE_HANDLE, SCSI_FLASH_NEW_CODE, block.bytes, FLASH_BLOCK_SIZE, 1);
}

// The lowest build each adapter type still takes; 0 for none.
uint32_t minimumBuild(uint32_t adapterType) {
  switch (adapterType) {
    case 12:
      return 4526;
    case 8:
    case 10:
      return 3060;
    case 9:
    case 13:
    case 14:
      return 2971;
    default:
      return 0;
  }
}

// A layout that announces itself at 0x240000 must be the version the
// controller reads.
bool layoutAccepted(const UfiImage& image) {
  // The layout is judged only when the data are long enough to hold the version word, that is at
  // least 0x240054 bytes, and when all four marker words match. In the other cases there is no
  // layout to refuse and the image is accepted.
  const unsigned char* data = image.data();
  const size_t length = image.dataLength();
  if (length < kLayoutOffset + kLayoutVersion + 4) return true;
  for (size_t i = 0; i < 4; ++i) {
    if (recordU32(data, kLayoutOffset + 4 * i) != kLayoutMagic[i]) return true;
  }
  const uint32_t version = recordU32(data, kLayoutOffset + kLayoutVersion);
  // The low half must be 0x4655 and the high half 1, so the only word that passes is 0x00014655.
  return (version & 0xFFFFu) == 0x4655u && (version >> 16) == 1u;
}

// The defaults suit an ordinary image; commandsFor changes only what differs for a type. When
// handled is false, updateFlash neither writes nor compares the entry.
struct ImageCommands {
  bool handled = true;
  uint32_t prepare = FLASH_PREPARE;
  uint32_t compare = FLASH_READ_BACK;
};

// The types fall into four groups. The first ignores altPrepare, types 2 and 6 use the boot pair
// of commands, and types 8 to 26 of the third group switch the prepare command with altPrepare but
// keep the normal read-back. A type not listed is handled only when the controller has the
// supplement option, and then follows altPrepare too.
ImageCommands commandsFor(uint32_t type, bool altPrepare, bool supplement) {
  ImageCommands c;
  switch (type) {
    case 1:
    case 4:
    case 5:
    case 7:
    case 11:
    case 14:
    case 15:
    case 16:
      return c;
    case 2:
    case 6:
      c.prepare = FLASH_PREPARE_BOOT;
      c.compare = FLASH_READ_BACK_BOOT;
      return c;
    case 8:
    case 9:
    case 10:
    case 12:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
      if (altPrepare) c.prepare = FLASH_PREPARE_ALTERNATIVE;
      return c;
    default:
      c.handled = supplement;
      if (altPrepare) c.prepare = FLASH_PREPARE_ALTERNATIVE;
      return c;
  }
}

// Reads the controller's staged and boot revisions after a flash.
void refreshStagedRevisions(REZAPI_CONTEXT* ctx) {
  _FIB fib;
  memset(fib.bytes, 0, FIB_SMALL_SIZE);
  setFibStateFlags(&fib, 0x21);
  setFibCommand(&fib, FIB_REQUEST_SUPPLEMENT_ADAPTER_INFO);
  setFibStructType(&fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(&fib, 4);
  // The status is tested here and a failure just leaves the old revisions in generalInfo, since
  // the flash has already been written and verified by then.
  if (RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE) != REZ_STS_SUCCESS) return;
  const uint32_t version = fibDataU32(&fib, SUPPLEMENT_VERSION);
  // Each field is taken only from a reply new enough to carry it: version 6 or 7 updates the
  // staged revision alone, version 8 and later update both.
  if (version > 5) ctx->generalInfo.setU64(GI_STAGED_FIRMWARE, recordU64(fibData(&fib), SUPPLEMENT_STAGED_FIRMWARE));
  if (version > 7) ctx->generalInfo.setU64(GI_FLASH_BOOT_FIRMWARE, recordU64(fibData(&fib), SUPPLEMENT_FLASH_BOOT));
}

void readPciWords(REZAPI_CONTEXT* ctx, uint32_t words[2]) {
  FlashBlock block(0, 0, FLASH_READ_PCI_IDS);
  exchange(ctx, block);
  // The reply overwrites the block from its first byte, so the ids stand where offset and length
  // were sent and not in the data area.
  words[0] = recordU32(block.bytes, 0);
  words[1] = recordU32(block.bytes, 4);
}

// The checks run from the controller's identity over the build to the layout, all before the first
// prepare command, so a refused image leaves the flash untouched. Then each handled entry is
// prepared, written and compared in table order. An error in a later entry does not undo the
// entries already written.
unsigned int updateFlash(REZAPI_CONTEXT* ctx, const UfiImage& image, int mode, bool altPrepare) {
  const REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  const bool checks = (static_cast<uint32_t>(mode) & FLASH_MODE_CHECKS) != 0;
  uint32_t pci[2] = {};
  readPciWords(ctx, pci);
  // Each id word holds the device id in its upper half and the vendor id in its lower half; the
  // image keeps them in separate words, so they are packed the same way before comparing.
  const bool sameController =
      pci[0] == ((image.word(UFI_DEVICE) << 16) | (image.word(UFI_VENDOR) & 0xFFFFu)) &&
      pci[1] == ((image.word(UFI_SUB_DEVICE) << 16) | (image.word(UFI_SUB_VENDOR) & 0xFFFFu));
  if (!sameController && checks) return REZ_STS_IMAGE_WRONG_CONTROLLER;
  // Mode 0 clears this flag, so the loop below sends no prepare, write or finish command and only
  // reads the flash back.
  const bool writing = sameController && checks;
  // The build must be above the limit, not equal to it: on adapter type 12, build 4526 is refused
  // and 4527 passes. Types without a limit get 0, which refuses only build 0.
  if (writing && image.build() <= minimumBuild(gi.adapterType())) return REZ_STS_FIRMWARE_UNSUPPORTED;
  // This test does not depend on the mode, so a comparison is refused as well when the layout does
  // not fit.
  if ((gi.supportedOptions() & OPTIONS_FLASH_LAYOUT) != 0 && !layoutAccepted(image)) {
    return REZ_STS_FIRMWARE_UNSUPPORTED;
  }
  const bool supplement = (gi.supportedOptions() & OPTIONS_SUPPLEMENT_INFO) != 0;
  for (uint32_t i = 0; i < image.imageCount(); ++i) {
    const UfiImageEntry& e = image.entry(i);
    const ImageCommands commands = commandsFor(e.type, altPrepare, supplement);
    if (!commands.handled) continue;
    const unsigned char* data = image.bytes() + e.offset;
    if (writing) {
      // The prepare block carries the full length of the image with offset 0; it has to precede
      // the chunks, whose offsets count from the start of this one image.
      FlashBlock prepare(0, e.length, commands.prepare);
      exchange(ctx, prepare);
      if (flash_chunks(data, e.length, ctx) != 0) continue;
    }
    if (compare_chunks(data, e.length, commands.compare, ctx) == 0) continue;
    // The same difference has two meanings: after a write the flash did not take the data, while
    // in mode 0 it merely holds something else.
    if (mode == 1) return REZ_STS_FLASH_VERIFY_FAILED;
    if (mode == 0) return REZ_STS_FLASH_MISMATCH;
  }
  if (mode == 1 && supplement) refreshStagedRevisions(ctx);
  return REZ_STS_SUCCESS;
}

}  // namespace

STOR_NAMESPACE_BEGIN

uint32_t flash_chunks(const unsigned char* data, uint32_t length, REZAPI_CONTEXT* ctx) {
  uint32_t offset = 0;
  while (offset < length) {
    // For 500 bytes the chunks are 224, 224 and 52 at offsets 0, 224 and 448. The subtraction
    // cannot wrap because the loop runs only while offset is below length.
    const uint32_t chunk = length - offset < FLASH_CHUNK_SIZE ? length - offset : FLASH_CHUNK_SIZE;
    FlashBlock block(offset, chunk, FLASH_WRITE);
    memcpy(block.data(), data + offset, chunk);
    exchange(ctx, block);
    offset += chunk;
  }
  // The finish command follows the last chunk, and is sent even for an image of length 0.
  FlashBlock finish(0, 0, FLASH_FINISH);
  exchange(ctx, finish);
  return length - offset;
}

// Sends offset, length and the read-back command for each chunk and compares only the chunk's own
// bytes, so whatever follows a short last chunk in the reply does not count. An empty image
// compares equal without an exchange.
int compare_chunks(const unsigned char* data, uint32_t length, uint32_t command, REZAPI_CONTEXT* ctx) {
  uint32_t offset = 0;
  while (offset < length) {
    const uint32_t chunk = length - offset < FLASH_CHUNK_SIZE ? length - offset : FLASH_CHUNK_SIZE;
    FlashBlock block(offset, chunk, command);
    exchange(ctx, block);
    if (memcmp(block.data(), data + offset, chunk) != 0) return -1;
    offset += chunk;
  }
  return 0;
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezCreateUFIfromFile(void* handle, const char* fileName, unsigned char* buffer) {
  return RezRunExport("RezCreateUFIfromFile", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (fileName == nullptr || buffer == nullptr) return REZ_STS_BAD_PARAMETER;
                        // The buffer is filled before the OEM check, so it holds the assembled
                        // image even when the export ends with REZ_STS_IMAGE_WRONG_CONTROLLER.
                        unsigned int status = UfiReadImageSet(fileName, buffer, UFI_IMAGE_BUFFER_SIZE);
                        if (status != REZ_STS_SUCCESS) return status;
                        UfiImage image;
                        status = image.read(buffer, UFI_IMAGE_BUFFER_SIZE);
                        if (status != REZ_STS_SUCCESS) return status;
                        uint32_t imageOem = 255;
                        status = GetOemId(image, &imageOem);
                        if (status != REZ_STS_SUCCESS) return status;
                        unsigned int controllerOem = 0;
                        // 255 stands for an image that names no OEM; it fits any controller and
                        // the adapter is not asked. An adapter whose OEM id can't be read does not
                        // block the image either.
                        if (imageOem == 255 || RezGetAdapterOemId(ctx, &controllerOem) != REZ_STS_SUCCESS) {
                          return REZ_STS_SUCCESS;
                        }
                        if (controllerOem != imageOem) return REZ_STS_IMAGE_WRONG_CONTROLLER;
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezUpdateFlashImages(const unsigned char* buffer, int mode, void* handle, bool altPrepare) {
  return RezRunExport("RezUpdateFlashImages", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (buffer == nullptr) return REZ_STS_BAD_PARAMETER;
                        UfiImage image;
                        // The capacity passed is the constant, not a length from the caller, so
                        // the caller's buffer must really have that size. The read checks the
                        // range of each table entry, which lets updateFlash use offset and length
                        // as they stand.
                        const unsigned int status = image.read(buffer, UFI_IMAGE_BUFFER_SIZE);
                        if (status != REZ_STS_SUCCESS) return status;
                        return updateFlash(ctx, image, mode, altPrepare);
                      });
}

REZ_EXPORT unsigned int RezGetPCIIds(void* handle, unsigned short ids[4]) {
  return RezRunExport("RezGetPCIIds", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (ids == nullptr) return REZ_STS_BAD_PARAMETER;
                        uint32_t words[2] = {};
                        readPciWords(ctx, words);
                        // The low half of each word comes first: 0x12345678 gives ids[0] = 0x5678
                        // and ids[1] = 0x1234.
                        ids[0] = static_cast<unsigned short>(words[0] & 0xFFFFu);
                        ids[1] = static_cast<unsigned short>(words[0] >> 16);
                        ids[2] = static_cast<unsigned short>(words[1] & 0xFFFFu);
                        ids[3] = static_cast<unsigned short>(words[1] >> 16);
                        return REZ_STS_SUCCESS;
                      });
}

}  // extern "C"
