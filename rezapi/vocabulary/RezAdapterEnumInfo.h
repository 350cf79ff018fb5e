#pragma once
// The adapter enumeration record (2284 bytes): one controller found by the
// enumeration, handed to the enumeration callback. The OS layer fills the
// host name, adapter name, lock availability and the manufacturing serial;
// PopulateOSIndependentPartAdapterEnum fills the rest from the controller's
// adapter-information replies.

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "RaidLib/Util/StorFlavour.h"

enum : size_t {
  ENUM_INFO_SIZE = 2284,
  ENUM_INFO_HOST_NAME = 1028,  // 257 wide characters
  ENUM_INFO_HOST_NAME_CHARS = 257,
  ENUM_INFO_ADAPTER_NAME = 2056,  // 17 wide characters
  ENUM_INFO_ADAPTER_NAME_CHARS = 17,
  ENUM_INFO_ADAPTER_TYPE_TEXT = 2124,  // 21 wide characters
  ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS = 21,
  ENUM_INFO_ADAPTER_TYPE = 2208,
  ENUM_INFO_AVAILABILITY = 2212,
  ENUM_INFO_RESERVED0 = 2216,        // identity word 0
  ENUM_INFO_SERIAL_NUMBER = 2220,    // identity words 1 and 2
  ENUM_INFO_KERNEL_MAJOR = 2228,     // identity word 3
  ENUM_INFO_KERNEL_MINOR = 2232,     // identity word 4
  ENUM_INFO_OEM_ID = 2236,           // identity word 5
  ENUM_INFO_MAX_PORTS = 2240,        // identity word 6
  ENUM_INFO_RESERVED1 = 2244,        // identity word 7
  ENUM_INFO_SERIAL_NUMBER3 = 2248    // extended identity word
};

struct _tagREZ_ADAPTER_ENUM_INFO {
  unsigned char bytes[ENUM_INFO_SIZE];
};
static_assert(sizeof(_tagREZ_ADAPTER_ENUM_INFO) == 2284, "the enumeration record is 2284 bytes");

// Reply data of FIB 703 (adapter information) and FIB 706 (supplement), by
// byte offset from the start of the data area.
enum : size_t {
  ADAPTER_INFO_SIZE = 88,
  ADAPTER_INFO_PLATFORM = 0,
  ADAPTER_INFO_KERNEL_MINOR_BYTE = 30,
  ADAPTER_INFO_KERNEL_MAJOR_BYTE = 31,
  ADAPTER_INFO_SERIAL = 68,  // two words
  ADAPTER_INFO_OPTIONS = 80,
  ADAPTER_INFO_OEM_ID = 84,
  SUPPLEMENT_INFO_SIZE = 480,
  SUPPLEMENT_TYPE_TEXT = 0,  // 20 narrow characters
  SUPPLEMENT_TYPE_TEXT_SIZE = 20,
  SUPPLEMENT_PORTS = 28,
  SUPPLEMENT_FEATURES = 36
};
enum : uint32_t { ADAPTER_OPTION_SUPPLEMENT = 1u << 16, SUPPLEMENT_FEATURE_MFG_SERIAL = 1u << 25 };

STOR_NAMESPACE_BEGIN

// Fills the OS-independent fields of the record from the adapter information
// (88 bytes) and the supplement (480 bytes, or null). With no adapter
// information it clears the type, the text and the identity words. A null
// record does nothing. Host name, adapter name and availability are not
// touched.
void PopulateOSIndependentPartAdapterEnum(_tagREZ_ADAPTER_ENUM_INFO* record, const void* adapterInfo,
                                          const void* supplement);

// Wide text fields of the record, terminated within their field.
void enumInfoSetWide(_tagREZ_ADAPTER_ENUM_INFO* record, size_t offset, size_t chars, const wchar_t* text);

STOR_NAMESPACE_END
