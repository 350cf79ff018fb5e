#pragma once
// VPDData: the header of a SCSI vital-product-data page, laid over its bytes:
// byte 0 peripheral qualifier (bits 7-5) and device type (bits 4-0), byte 1
// page code, byte 2 reserved, byte 3 page length, byte 4 ASCII length, then
// the vendor-specific text. The page length byte counts the bytes after
// byte 3, so the text area holds at most 254 bytes.

#include <cstddef>
#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class VPDData {
 public:
  // Bytes 0, 1, 2 and 4 cleared.
  VPDData();
  static constexpr size_t kVendorSpecificSize = 254;

  // The text is copied as setVendorSpecific does.
  VPDData(uint8_t deviceType, uint8_t qualifier, uint8_t pageCode, uint8_t reserved, uint8_t asciiLength,
          const char* text);

  uint8_t getDeviceType() const { return bytes[0] & 0x1F; }
  uint8_t getDeviceTypeQual() const { return bytes[0] >> 5; }
  uint8_t getPageCode() const { return bytes[1]; }
  uint8_t getReserved1() const { return bytes[2]; }
  uint8_t getPageLength() const { return bytes[3]; }
  uint8_t getAsciiLength() const { return bytes[4]; }
  // The address of byte 5.
  char* getVendorSpecific() { return reinterpret_cast<char*>(bytes + 5); }

  // Each keeps the other field of byte 0.
  void setDeviceType(uint8_t type) { bytes[0] = static_cast<uint8_t>((bytes[0] & 0xE0) | (type & 0x1F)); }
  void setDeviceTypeQual(uint8_t qualifier) {
    bytes[0] = static_cast<uint8_t>((bytes[0] & 0x1F) | ((qualifier & 0x07) << 5));
  }
  void setPageCode(uint8_t code) { bytes[1] = code; }
  void setReserved1(uint8_t value) { bytes[2] = value; }
  void setPageLength(uint8_t length) { bytes[3] = length; }
  void setAsciiLength(uint8_t length) { bytes[4] = length; }
  // Copies the characters before the text's NUL from byte 5 on, without a
  // terminator, at most kVendorSpecificSize of them.
  void setVendorSpecific(const char* text);

  unsigned char bytes[5 + kVendorSpecificSize];
};
static_assert(sizeof(VPDData) == 259, "VPDData is the header and the largest text a page can hold");

STOR_NAMESPACE_END
