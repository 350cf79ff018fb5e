#pragma once
// The view classes' cases start from the seeded drive, pool, source-pool and
// volume views (see provider/PoolViews.h), the controllers with their cards,
// and these classes known to the object manager.
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {

class ViewTest : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    for (const auto& keys : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"QEL_DiskDriveView", {"DDSystemCreationClassName", "DDSystemName", "DDCreationClassName", "DDDeviceID"}},
             {"QEL_ConcreteStoragePoolView", {"SPInstanceID"}},
             {"QEL_SourceStoragePoolView", {"SPInstanceID"}},
             {"QEL_PrimordialStoragePoolView", {"SPInstanceID"}},
             {"QEL_StorageVolumeView",
              {"SVSystemCreationClassName", "SVSystemName", "SVCreationClassName", "SVDeviceID"}},
             {"QEL_ConcreteStoragePool", {"InstanceID"}},
             {"QEL_PrimordialStoragePool", {"InstanceID"}},
             {"QEL_StorageVolume", {"SystemCreationClassName", "SystemName", "CreationClassName", "DeviceID"}},
             {"QEL_Card", {"CreationClassName", "Tag"}}}) {
      p->broker.addClassKeys(keys.first, keys.second);
    }
    seedViews(false);
  }
  void seedViews(bool wide) { reinterpret_cast<void (*)(bool)>(p->host.symbol("hhrTestSeedViews"))(wide); }

  // A view instance by its enumerated path, which a method needs whole; a
  // path made of the usual keys for an id no instance has.
  CMPIObjectPath* drive(const std::string& id) {
    if (CMPIObjectPath* whole = p->enumeratedPath(kNs, "QEL_DiskDriveView", "DDDeviceID", id)) return whole;
    return p->path(kNs, "QEL_DiskDriveView",
                   {{"DDSystemCreationClassName", "QEL_ControllerComputerSystem"},
                    {"DDSystemName", "qelController_" + id.substr(0, id.find('_'))},
                    {"DDCreationClassName", "QEL_DiskDrive"},
                    {"DDDeviceID", id}});
  }
  CMPIObjectPath* pool(const char* className, const std::string& id) {
    if (CMPIObjectPath* whole = p->enumeratedPath(kNs, className, "SPInstanceID", id)) return whole;
    return p->path(kNs, className, {{"SPInstanceID", id}});
  }
  CMPIObjectPath* volume(const std::string& id) {
    if (CMPIObjectPath* whole = p->enumeratedPath(kNs, "QEL_StorageVolumeView", "SVDeviceID", id)) return whole;
    return p->path(kNs, "QEL_StorageVolumeView",
                   {{"SVSystemCreationClassName", "QEL_ControllerComputerSystem"},
                    {"SVSystemName", "qelController_" + id.substr(0, id.find('_'))},
                    {"SVCreationClassName", "QEL_StorageVolume"},
                    {"SVDeviceID", id}});
  }
};

}  // namespace hhrtest
