#pragma once
// SAS services of the controller: SMP requests to an expander and the two
// small queries over the same firmware command (FIB 910), the controller
// PHY information with its error-counter reset (FIB 612), and the SAS phys
// of a disk (MODE SENSE of the phy control and discover subpage, or the
// cached device record).

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

// One controller PHY, 80 bytes (the reply of FIB 612 from its data byte 32):
// device type 0, protocols 2-3, SAS address 12, PHY id 20, link rates 29-31,
// change count 32, attached device type 36, attached protocols 38-39,
// attached SAS address 48, attached PHY id 56, four error counters from 64.
struct _REZ_SAS_PHY_ENTITY {
  unsigned char bytes[80];
};
static_assert(sizeof(_REZ_SAS_PHY_ENTITY) == 80, "a PHY entity is 80 bytes");

// One SAS phy mode descriptor of a disk, as the Phy Control And Discover
// subpage (protocol-specific port mode page 0x19, subpage 1) carries it.
struct _REZ_SAS_DISK_PHY_INFO {
  unsigned char bytes[48];
};
static_assert(sizeof(_REZ_SAS_DISK_PHY_INFO) == 48, "a SAS phy mode descriptor is 48 bytes");

extern "C" {
// The response length is input only: the caller reads the length from the SMP
// response frame itself.
REZ_EXPORT unsigned int RezSendSMPCommand(void* handle, unsigned int expander, unsigned int requestLength,
                                          void* request, void* response, unsigned int* responseLength);
REZ_EXPORT unsigned int RezGetSASAddress(void* handle, unsigned int selector, unsigned int* length, void* out);
REZ_EXPORT unsigned int RezGetExpanderCount(void* handle, unsigned int* count);
REZ_EXPORT unsigned int RezGetAdapterSasPhyInfo(void* handle, unsigned int phy, _REZ_SAS_PHY_ENTITY* out,
                                                int errorLog);
REZ_EXPORT unsigned int RezClearAdapterSasPhyInfo(void* handle, unsigned int phy);
// A disk's first and second SAS phy descriptor (zeroed when it has fewer).
REZ_EXPORT unsigned int RezGetDiskSasPhyInfo(void* handle, const REZ_STORAGE_DEVICE* disk,
                                             _REZ_SAS_DISK_PHY_INFO* first, _REZ_SAS_DISK_PHY_INFO* second);
// The same from the cached device configuration.
REZ_EXPORT unsigned int RezNewGetDiskSasPhyInfo(void* handle, const REZ_STORAGE_DEVICE* disk,
                                                _REZ_SAS_DISK_PHY_INFO* first, _REZ_SAS_DISK_PHY_INFO* second);
}

STOR_NAMESPACE_BEGIN

enum : uint16_t { FIB_SAS_REQUEST = 910, FIB_SAS_PHY_INFO = 612 };

// The SAS request block (the 480-byte data area of FIB 910).
enum : size_t {
  SAS_OFFSET_FUNCTION = 0,
  SAS_OFFSET_TARGET = 4,  // expander id or selector
  SAS_OFFSET_FLAGS = 16,
  SAS_OFFSET_TOTAL = 20,
  SAS_OFFSET_RESPONSE_LENGTH = 24,
  SAS_OFFSET_PIECE = 28,
  SAS_PIECE_SIZE = 452
};
enum : uint32_t {
  SAS_FUNCTION_SMP = 0,
  SAS_FUNCTION_EXPANDER_COUNT = 2,
  SAS_FUNCTION_ADDRESS = 3,
  SAS_FLAG_MORE_REQUEST = 0x20000,
  SAS_FLAG_MORE_RESPONSE = 0x100000,
  OPTIONS3_GENERIC_SMP = 1u << 23
};

enum : unsigned int {
  REZ_STS_SMP_FAILED = 660,
  REZ_STS_SMP_STATUS_2 = 661,
  REZ_STS_SMP_STATUS_3 = 662,
  REZ_STS_SMP_STATUS_4 = 663,
  REZ_STS_SMP_REQUEST_TOO_LONG = 670,
  REZ_STS_SMP_RESPONSE_TOO_LONG = 671,
  REZ_STS_SMP_REQUEST_CUT = 672,
  REZ_STS_SMP_RESPONSE_CUT = 673,
  REZ_STS_PHY_CLEAR_REFUSED = 708,
  REZ_STS_DEVICE_REQUEST_REFUSED = 58  // the driver cannot execute the request
};

// MODE SENSE(6) of the disk phy subpage: its data buffer, where the page
// starts (after the header and one block descriptor) and the cached
// record's two descriptors.
enum : size_t {
  DISK_PHY_BUFFER_SIZE = 255,
  DISK_PHY_PAGE = 12,
  DISK_PHY_COUNT = DISK_PHY_PAGE + 7,
  DISK_PHY_FIRST = DISK_PHY_PAGE + 8,
  CACHED_DISK_PHY_FIRST = 176,
  CACHED_DISK_PHY_SECOND = 224
};

// Reads the phy descriptors out of a MODE SENSE reply of DISK_PHY_BUFFER_SIZE
// bytes (zeroed where nothing arrived): 1, or 6 when the page there is not
// the SAS phy subpage. first and second were zeroed by the caller.
unsigned int rezReadDiskPhyPage(const unsigned char* data, _REZ_SAS_DISK_PHY_INFO* first,
                                _REZ_SAS_DISK_PHY_INFO* second);

STOR_NAMESPACE_END
