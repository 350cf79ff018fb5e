#pragma once
// The result code of every storage wrapper, cache helper and method routine
// of the RAID provider. Wrappers also throw it as a bare value. The numbers
// are an interface: the provider classes turn them into CIM method results.

#include <cstdint>

#include "CIM_Providers/access/AccessNamespace.h"

ACCESS_NAMESPACE_BEGIN

enum _REZIF_Return : uint32_t {
  REZIF_SUCCESS = 0,
  REZIF_NOT_IMPL = 1,
  REZIF_NOT_ALLOWED = 2,
  REZIF_FAIL = 3,
  REZIF_INVALID_PARAM = 4,
  REZIF_NO_MEMORY = 5,
  REZIF_FW_FAILURE = 6,
  REZ_SYSTEM_FAILURE = 7,
  REZIF_UNKNOWN_ERROR = 8,
  REZIF_NO_CONTROLLER = 9,
  REZIF_INVALID_OBJECT_REF = 10,
  REZIF_NOT_SUPPORTED = 11,
  REZIF_CACHE_ACCESS_FAILED = 12,
  REZIF_CACHE_OBJECT_NOT_FOUND = 13,
  REZIF_CACHE_KEY_NOT_UNIQUE = 14,
  REZIF_SCSI_GEN_FAIL = 15,
  REZIF_SCSI_MORE_INFO = 16,
  REZIF_OP_INVALID = 17,
  REZIF_DEVICE_NOT_FOUND = 18,
  REZIF_ADAP_OPEN_FAILED = 19,
  REZIF_VSTREAM_NULL_BUFFER = 20,
  REZIF_NO_LIBRARY = 21,
  REZIF_LD_HAS_PARTITION = 22,
  REZIF_LD_MOUNTED = 23,
  REZIF_FW_IMAGE_UNSUPPORTED = 26,
};

// Logs the code's name at error level; codes past the named range (21 and
// up) log "REZIF_UNLISTED_ERROR".
void logRezifError(_REZIF_Return& code);

ACCESS_NAMESPACE_END
