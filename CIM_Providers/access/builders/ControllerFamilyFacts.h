#pragma once
// What the controller builders read of the controller family's own object
// (QelAdapter) beyond the Adapter: OEM id, power-management flags, world-wide
// name, connector map, transit mode, FRU part number, member limits and the
// RAID-6 and container-options records. A controller of another family
// answers "absent" (null, 0, empty).

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
class Adapter;
class QelAdapter;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

// The controller as the family's object, or null.
STORLIB_NS::QelAdapter* asQelAdapter(STORLIB_NS::Adapter* controller);

uint32_t powerManagementFlags(STORLIB_NS::Adapter* controller);
// The world-wide name as 16 lower-case hexadecimal digits in byte order;
// empty when the controller reports none (all zero).
std::string worldWideNameText(STORLIB_NS::Adapter* controller);
// Whether the controller reported its SAS connector map.
bool hasConnectorMap(STORLIB_NS::Adapter* controller);
uint32_t transitMode(STORLIB_NS::Adapter* controller);

// The family's member limits, read by the controller's view and by logical
// drive creation; a controller of another family has none (0).
struct MemberLimits {
  uint32_t logicalDrive = 0, configuredDrives = 0, dedicatedSparesPerLogicalDrive = 0, raid0 = 0, raid1E = 0,
           raid5 = 0, raid5EE = 0, raid6 = 0, raidVolume = 0, spannedVolume = 0;
};
MemberLimits memberLimits(STORLIB_NS::Adapter* controller);
std::string fruPartNumber(STORLIB_NS::Adapter* controller);

// The RAID-6 options record: the major cycle and the drive-count texts
// "a,b,c" of one table, at most the 32 entries the record holds.
struct Raid6Tables {
  uint32_t majorCycle = 0;
  uint32_t announcedEntries = 0;  // the record's count, before the clamp
  std::vector<std::string> driveCounts;
  std::vector<std::string> rsDriveCounts;
};
Raid6Tables raid6Tables(STORLIB_NS::Adapter* controller);
// The same from the record's bytes as the controller returned them; a record
// shorter than the layout gives no entries.
constexpr size_t kRaid6RecordSize = 340;
Raid6Tables raid6TablesOf(const uint8_t* record, size_t size);
// The container options' member limit of the nested levels (16-bit word at
// byte 228).
uint16_t nestedMemberLimit(STORLIB_NS::Adapter* controller);

ACCESS_NAMESPACE_END
