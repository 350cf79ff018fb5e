/*
 * Builds the page over zeroed bytes; the page length stays 0 until setPageLength is called.
 */
#include "RaidLib/Util/VPDData.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

VPDData::VPDData() : bytes{} {}

VPDData::VPDData(uint8_t deviceType, uint8_t qualifier, uint8_t pageCode, uint8_t reserved, uint8_t asciiLength,
                 const char* text)
    : bytes{} {
  setDeviceType(deviceType);
  setDeviceTypeQual(qualifier);
  setPageCode(pageCode);
  setReserved1(reserved);
  setAsciiLength(asciiLength);
  setVendorSpecific(text);
}

void VPDData::setVendorSpecific(const char* text) {
  if (text == nullptr) return;
  // A shorter text leaves the tail of a longer earlier one behind it.
  std::memcpy(bytes + 5, text, strnlen(text, kVendorSpecificSize));
}

STOR_NAMESPACE_END
