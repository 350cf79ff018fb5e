/*
 * Chooses the comparison for a kind of node by looking its class name up in a fixed table.
 * FilterCollection::apply passes the name it has just filtered by and hands the result to sort,
 * which does nothing for null.
 */
#include "RaidModel/Interface/Tree/FilterSortOrder.h"

#include <cstring>

#include "RaidModel/Interface/Tree/RaidCompare.h"

STOR_NAMESPACE_BEGIN

namespace {

// The comparison must suit the nodes that pass the kind test for className, because some
// comparisons cast without checking: comparePhysicalDevices treats its arguments as
// PhysicalDevice.
struct KindOrder {
  const char* className;
  FilterCollection::CompareFunction compare;
};

// The sort key of each kind name; any other name keeps tree order.
const KindOrder kKindOrders[] = {
    {"Adapter", compareAdapters},
    {"PhysicalDevice", comparePhysicalDevices},
    {"CDROMDrive", comparePhysicalDevices},
    {"Enclosure", comparePhysicalDevices},
    {"HardDrive", comparePhysicalDevices},
    {"OtherDevice", comparePhysicalDevices},
    {"TapeDrive", comparePhysicalDevices},
    {"Array", compareArrays},
    {"BasicArray", compareArrays},
    {"SpannedArray", compareArrays},
    {"LogicalDrive", compareLogicalDrives},
    {"BasicLogicalDrive", compareLogicalDrives},
    {"HLogicalDrive", compareLogicalDrives},
    {"Chunk", compareChunks},
    {"Channel", compareChannels},
    {"EthernetInterface", compareChannels},
    {"iScsiInterface", compareChannels},
    {"FibreInterface", compareChannels},
    {"SATAChannel", compareChannels},
    {"SCSIChannel", compareChannels},
    {"PreservedLogicalDrive", comparePreservedLogicalDrive},
};

}  // namespace

FilterCollection::CompareFunction filterSortOrder(const char* className) {
  if (className == nullptr) return nullptr;
  for (const KindOrder& order : kKindOrders) {
    // The match is on the exact name, not on inheritance, so a derived kind needs a row of its own
    // to be sorted.
    if (std::strcmp(order.className, className) == 0) return order.compare;
  }
  return nullptr;
}

STOR_NAMESPACE_END
