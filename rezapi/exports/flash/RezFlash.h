#pragma once
// Controller flash update: reading a UFI image set into memory and checking
// it against the controller, writing and verifying it in the controller's
// flash through the device ioctl (FlashNewCode), the controller's PCI ids,
// the NVRAM and battery-replacement operations, and the table of controller
// model names by image id.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

extern "C" {
// Reads the image files named by fileName (NAME, NAME01.ufi, NAME.UFI ...)
// into buffer, which holds UFI_IMAGE_BUFFER_SIZE (21,495,808) bytes.
REZ_EXPORT unsigned int RezCreateUFIfromFile(void* handle, const char* fileName, unsigned char* buffer);
// Mode 1 writes and verifies, mode 0 only compares; bit 0 turns the
// compatibility checks on. altPrepare selects the alternative prepare command.
REZ_EXPORT unsigned int RezUpdateFlashImages(const unsigned char* buffer, int mode, void* handle, bool altPrepare);
// Vendor id, device id, subsystem vendor id, subsystem device id.
REZ_EXPORT unsigned int RezGetPCIIds(void* handle, unsigned short ids[4]);
// Op 0 NVRAM status, 2 start a battery recondition, 3 announce a new battery
// (value in out[4]); op 1 is not available here (66).
REZ_EXPORT unsigned int RezNvram(void* handle, unsigned int op, unsigned int out[5]);
// Controller model names, one per image id.
REZ_EXPORT extern const char* const ImageIDDescription[160];
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : uint32_t {
  FLASH_DEVICE_HANDLE = 0x10610299u,
  FLASH_BLOCK_SIZE = 236,
  FLASH_CHUNK_SIZE = 224,
  FLASH_READ_PCI_IDS = 0x11,
  FLASH_PREPARE = 0x1205A,
  FLASH_PREPARE_BOOT = 0x1206D,
  FLASH_PREPARE_ALTERNATIVE = 0x12,
  FLASH_WRITE = 0x12033,
  FLASH_FINISH = 0x12066,
  FLASH_READ_BACK = 0x12078,
  FLASH_READ_BACK_BOOT = 0x120C8
};

// Writes the image in chunks and finishes: the bytes not written (0 when all
// were), or 0xFFFFFFFF when the finish failed. Failing exchanges are thrown.
uint32_t flash_chunks(const unsigned char* data, uint32_t length, REZAPI_CONTEXT* ctx);
// Reads the flash back in chunks with the command: 0 when it equals the data,
// -1 at the first difference.
int compare_chunks(const unsigned char* data, uint32_t length, uint32_t command, REZAPI_CONTEXT* ctx);

STOR_NAMESPACE_END
