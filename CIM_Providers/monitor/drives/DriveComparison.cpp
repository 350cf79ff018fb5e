// Raising a drive event and the phrases drive events share.
#include "CIM_Providers/monitor/drives/DriveComparison.h"

#include <cmath>

#include "CIM_Providers/monitor/FieldText.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

// Both raise forms tie an event to the live controller and the drive passed as about, then hand it
// to the monitor with the shared event collection. The phrase helpers supply the texts callers put
// in the arguments.
CIM_NAMESPACE_BEGIN

namespace {

EventSubject driveSubject(STORLIB_NS::Adapter* adapter, STORLIB_NS::HardDrive* drive) {
  EventSubject subject;
  subject.adapter = adapter;
  subject.device = drive;
  return subject;
}

}  // namespace

void DriveComparison::raise(const EventRow& row, const std::vector<std::string>& arguments,
                            STORLIB_NS::HardDrive* about) const {
  monitor.raiseEvent(events, row, arguments, driveSubject(adapter, about));
}

void DriveComparison::raise(const EventRow& row, const std::vector<std::string>& arguments,
                            STORLIB_NS::HardDrive* about, const std::vector<std::string>& actionArguments) const {
  monitor.raiseEvent(events, row, arguments, driveSubject(adapter, about), actionArguments);
}

// The monitor fills in both the catalogue key and its arguments; a key left empty gives an empty
// phrase without a catalogue lookup. The controller is a parameter because a failed drive is
// described as the previous controller saw it.
std::string DriveComparison::detailPhrase(STORLIB_NS::Adapter* on, STORLIB_NS::HardDrive* drive) const {
  std::vector<std::string> detail;
  std::string key;
  monitor.appendFullDeviceInfo(detail, key, on, drive);
  return key.empty() ? std::string() : monitor.messageCatalogue().get(key, detail);
}

std::string DriveComparison::poolSize() const {
  // Scaling by 2^-21 turns 512-byte blocks into GiB: 2097152 blocks give 1.0.
  return monitor.doubleToString(static_cast<double>(adapter->vandrellReadCachePoolSize) * std::ldexp(1.0, -21));
}

int stateOf(const STORLIB_NS::HardDrive* drive) { return static_cast<int>(drive->getState()); }

std::string fruText(const STORLIB_NS::HardDrive* drive) { return fieldText(drive->fruNumber); }

CIM_NAMESPACE_END
