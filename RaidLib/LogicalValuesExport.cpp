// getLogicalValues: the RAID properties of the logical drives that a tool
// names by unique id, answered from a private live tree of all controllers.

#include <stdio.h>
#include <strings.h>

#include <cstring>
#include <memory>

#include "RaidLib/StorLibSDK.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/TVXLogicalValues.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"

namespace {

using STORLIB_NS::Adapter;
using STORLIB_NS::LogicalDrive;
using STORLIB_NS::RaidObject;

// The text cut to the field, padded with terminators; the field's last byte
// is always one.
template <size_t N>
void copyField(char (&field)[N], const char* text) {
  STORLIB_NS::setRecordTerminatedText(field, 0, N, text);
}

// The first logical drive below the controller whose unique id prints as the
// serial number, or null.
LogicalDrive* findLogicalDrive(RaidObject* controller, const std::string& serial) {
  STORLIB_NS::FilterCollection view(controller);
  view.apply("LogicalDrive", false);
  for (unsigned long i = 0; i < view.size(); ++i) {
    auto* drive = static_cast<LogicalDrive*>(view.elementAt(static_cast<int>(i)));
    char id[16];
    snprintf(id, sizeof id, "%08X", static_cast<unsigned>(drive->getUniqueID() & 0xFFFFFFFFu));
    if (strcasecmp(id, serial.c_str()) == 0) return drive;
  }
  return nullptr;
}

void fillRecord(TVX_LogicalValues& record, const std::string& serial, LogicalDrive* drive,
                unsigned long position) {
  copyField(record.serialNumber, serial.c_str());
  record.raidLevel = static_cast<uint32_t>(drive->getRaidLevel());
  copyField(record.ldName, drive->getName());
  Adapter* controller = drive->getAdapter();
  copyField(record.controllerVendor, controller != nullptr ? controller->deviceVendor : "");
  copyField(record.controllerName, controller != nullptr ? controller->deviceName : "");
  record.controllerID = static_cast<uint32_t>(position + 1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool getLogicalValues(
    unsigned int ldRequestedCount, std::string* serialNumberList, TVX_LogicalValues* tvxLogicalValuesList,
    unsigned int* ldFetchedCount) {
  if (ldFetchedCount != nullptr) *ldFetchedCount = 0;
  // The owner object deletes the library object, its trees and their
  // controller handles on every way out.
  std::unique_ptr<qelSDK::StorLibSDK> owner(new qelSDK::StorLibSDK());
  STORLIB_NS::StorLib* lib = owner->getLibHandle();
  if (lib == nullptr) return false;
  lib->getSystemConfig();
  STORLIB_NS::System* system = lib->getSystem();
  if (system == nullptr || !system->isInstanceOf("System")) return false;
  unsigned long count = 0;
  if (lib->getControllerCount(count).getReturn() != 0 || count == 0) return false;
  if (ldRequestedCount > 0 && (serialNumberList == nullptr || tvxLogicalValuesList == nullptr ||
                               ldFetchedCount == nullptr)) {
    return true;
  }

  for (unsigned int n = 0; n < ldRequestedCount; ++n) {
    const std::string& serial = serialNumberList[n];
    for (unsigned long p = 0; p < count; ++p) {
      RaidObject* controller = system->getObject(STORLIB_NS::Addr(static_cast<STORID_T>(p)));
      if (controller == nullptr || !controller->isInstanceOf("Adapter")) continue;
      LogicalDrive* drive = findLogicalDrive(controller, serial);
      if (drive == nullptr) continue;
      fillRecord(tvxLogicalValuesList[*ldFetchedCount], serial, drive, p);
      ++*ldFetchedCount;
      break;
    }
  }
  return true;
}
