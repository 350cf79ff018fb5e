#pragma once
// What the creation and migration engines read of the storage library's tree:
// a controller, its drives and logical drives by number, the member limits of
// the controller family, and the sector arithmetic both engines share. Only
// reads; the callers hold the storage-library lock.

#include <cstdint>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/EnumRaidLevel.h"

STOR_NAMESPACE_BEGIN
class Adapter;
class HardDrive;
class LogicalDrive;
class StorLibPlugin;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

namespace engine {

constexpr unsigned long kUnsetId = 0x7fffffffUL;
// 2,048 sectors of 512 bytes make one MiB.
constexpr uint64_t kSectorsPerMiB = 2048;
// Below 20 MiB a logical drive is too small.
constexpr uint64_t kSmallestSectors = 40960;
// Without 64-bit addressing the members together stay below 2 TiB.
constexpr uint64_t kLargestMiBWithout64Bit = 2097151;

// The controller of that number in the library's current tree, or null.
STORLIB_NS::Adapter* adapterOf(STORLIB_NS::StorLibPlugin* library, uint32_t controller);
// The hard drive at the channel and device on the adapter, or null.
STORLIB_NS::HardDrive* driveAt(STORLIB_NS::Adapter* adapter, unsigned long channel, unsigned long device);
// The logical drive of that number on the adapter, or null.
STORLIB_NS::LogicalDrive* logicalDriveAt(STORLIB_NS::Adapter* adapter, unsigned long id);
std::vector<STORLIB_NS::LogicalDrive*> logicalDrivesOf(STORLIB_NS::Adapter* adapter);
std::vector<STORLIB_NS::HardDrive*> hardDrivesOf(STORLIB_NS::Adapter* adapter);
unsigned long channelOf(const STORLIB_NS::HardDrive& drive);
unsigned long logicalIdOf(const STORLIB_NS::LogicalDrive& drive);

// The controller's answer for the feature that offers the level: 1 for the
// three volume kinds, 0 for levels no controller offers.
int levelFeatureValue(STORLIB_NS::Adapter* adapter, STORLIB_NS::EnumRaidLevel level);
// Whether a feature answer is "yes" (the controller family answers 1, 0 or -1).
bool hasFeature(STORLIB_NS::Adapter* adapter, int feature);


uint64_t roundDown(uint64_t value, uint64_t multiple);
uint64_t roundUp(uint64_t value, uint64_t multiple);
// (a + b - 1) / b; 0 when b is 0 (callers refuse that case before).
uint64_t ceilDiv(uint64_t a, uint64_t b);

}  // namespace engine

ACCESS_NAMESPACE_END
