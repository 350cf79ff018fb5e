#pragma once
// Identifiers of cached storage objects: a logical drive as controller and
// logical-drive (container) id, a physical device as controller, channel and
// device id; and the strict reading of identifier texts that CIM clients
// send ("2_0_17", "1_0_4_1048576").

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"

ACCESS_NAMESPACE_BEGIN

struct _vdiskIdf {
  int adapterId = 0;
  int logicalDriveId = 0;
};

struct _pdiskIdf {
  int adapterId = 0;
  int channelId = 0;
  int deviceId = 0;
};

// One field of decimal digits only (no sign, blank or base prefix), at most
// `largest`. False, with `value` untouched, for anything else.
bool parseDecimal(const std::string& field, uint64_t largest, uint64_t& value);

// Splits the text at "_" into exactly `count` fields of decimal digits, each
// at most `largest`. False, with `fields` untouched, for anything else.
bool parseIdentifierFields(const std::string& text, size_t count, uint64_t largest, std::vector<uint64_t>& fields);

ACCESS_NAMESPACE_END
