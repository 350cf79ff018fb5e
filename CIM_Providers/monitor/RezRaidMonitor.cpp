/*
 * Pairs a logical drive of one configuration with its counterpart under a given controller, and
 * supplies the name that events show for it. Both depend on the drive's class: live family drives
 * and stored snapshot drives carry a usable identifier and name, others do not. findLD() compares
 * keys first and the RAID level second.
 */
#include "CIM_Providers/monitor/RezRaidMonitor.h"

#include "CIM_Providers/monitor/FieldText.h"
#include "CIM_Providers/monitor/snapshot/NRMLogicalDrive.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kNoKey = 0x7FFFFFFF;

// Logical drives of this level pair only with a drive of the same level.
constexpr int kRaidVolume = 14;

bool isFamilyOrStoredDrive(const STORLIB_NS::LogicalDrive* drive) {
  return drive->isInstanceOf("QelBasicLogicalDrive") || drive->isInstanceOf("NRMLogicalDrive");
}

// Drives of neither class all get kNoKey, so they match one another and never depend on their own
// identifier.
uint64_t pairingKey(const STORLIB_NS::LogicalDrive* drive) {
  return isFamilyOrStoredDrive(drive) ? drive->getUniqueID() : kNoKey;
}

}  // namespace

RezRaidMonitor::LogicalDrive* RezRaidMonitor::findLD(LogicalDrive* drive, Adapter* adapter) {
  if (adapter == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: RezRaidMonitor::findLD adapter is NULL!!!\n");
    return nullptr;
  }
  if (drive == nullptr) return nullptr;
  const uint64_t key = pairingKey(drive);
  std::vector<STORLIB_NS::RaidObject*> drives;
  adapter->getChildren(drives, "LogicalDrive", true, true);
  for (STORLIB_NS::RaidObject* entry : drives) {
    if (entry == nullptr || !entry->isInstanceOf("LogicalDrive")) continue;
    LogicalDrive* candidate = static_cast<LogicalDrive*>(entry);
    if (pairingKey(candidate) != key) continue;
    // The first drive with an equal key settles the search. If a level 14 drive meets level 5
    // there, the answer is null and later drives are not tried.
    if (static_cast<int>(drive->getRaidLevel()) != kRaidVolume) return candidate;
    return candidate->getRaidLevel() == drive->getRaidLevel() ? candidate : nullptr;
  }
  return nullptr;
}

std::string RezRaidMonitor::getLogicalName(LogicalDrive* drive) {
  if (drive == nullptr) return std::string();
  if (drive->isInstanceOf("NRMLogicalDrive")) return static_cast<NRMLogicalDrive*>(drive)->logicalName;
  if (drive->isInstanceOf("QelBasicLogicalDrive")) return fieldText(drive->getName());
  return std::string();
}

CIM_NAMESPACE_END
