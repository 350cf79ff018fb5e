#pragma once
// The engines' fixture: the storage gateway over a controller with empty
// drives of chosen sizes (sectors) on its first channel, each its own slice,
// and a library that keeps every logical-drive request it is asked to create
// or change (and answers as the test scripted) instead of sending it.

#include <string>
#include <vector>

#include "CIM_Providers/access/creation/StorLibCreate.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "CIM_Providers/framework/values/CIMInstance.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"
#include "sim/ControllerSimulator.h"
#include "sim/machine/SimController.h"
#include "tests/support/SimDrivesOfSizes.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/wrappers/RecordingLibrary.h"

namespace accesstest {

constexpr uint32_t kGiB = 0x200000;  // sectors
constexpr uint64_t kMiB = 1048576;   // bytes
constexpr const char* kNs = "root/kyv/qel/smi_15";

// In-arguments as a client sends them.
inline CIMProperty uint16Arg(const char* name, unsigned short value) {
  return CIMProperty(name, CIMValue<unsigned short>(value, false, false), false, PDT_UINT16, false);
}
inline CIMProperty uint32Arg(const char* name, unsigned int value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false);
}
inline CIMProperty boolArg(const char* name, bool value) {
  return CIMProperty(name, CIMValue<bool>(value, false, false), false, PDT_BOOLEAN, false);
}
inline CIMProperty textArg(const char* name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), false, PDT_STRING, false);
}
inline CIMProperty textsArg(const char* name, const std::vector<std::string>& values) {
  return CIMProperty(name, CIMValue<std::string>(values, true, false), false, PDT_STRING_ARRAY, false);
}
inline CIMProperty uint32sArg(const char* name, const std::vector<unsigned int>& values) {
  return CIMProperty(name, CIMValue<unsigned int>(values, true, false), false, PDT_UINT32_ARRAY, false);
}

inline CIMProperty refArg(const char* name, const std::vector<CIMObjectPath>& paths) {
  return CIMProperty(name, CIMValue<CIMObjectPath>(paths, paths.size() != 1, false), false,
                     paths.size() != 1 ? PDT_REFERENCE_ARRAY : PDT_REFERENCE, false);
}
inline CIMProperty sizeArg(uint64_t bytes) {
  return CIMProperty("Size", CIMValue<unsigned long long>(bytes, false, false), false, PDT_UINT64, false);
}
inline CIMProperty nameArg(const std::string& name) {
  return CIMProperty("ElementName", CIMValue<std::string>(name, false, false), false, PDT_STRING, false);
}

class RequestRecordingLibrary : public RecordingLibrary {
 public:
  STORLIB_NS::Ret createLogicalDrive(const STORLIB_NS::Addr& a, const STORLIB_NS::LogicalDriveSpec& spec,
                                     bool wait) override {
    requests.push_back(spec);
    if (createForReal) return STORLIB_NS::QelLib::createLogicalDrive(a, spec, wait);
    return RecordingLibrary::createLogicalDrive(a, spec, wait);
  }
  STORLIB_NS::Ret modifyLogicalDrive(const STORLIB_NS::Addr& a, const STORLIB_NS::LogicalDriveSpec& spec) override {
    requests.push_back(spec);
    return RecordingLibrary::modifyLogicalDrive(a, spec);
  }
  STORLIB_NS::Ret createJBOD(const STORLIB_NS::Addr& a) override {
    const STORLIB_NS::Ret recorded = RecordingLibrary::createJBOD(a);
    return convertForReal ? STORLIB_NS::QelLib::createJBOD(a) : recorded;
  }
  STORLIB_NS::Ret deleteJBOD(const STORLIB_NS::Addr& a) override {
    const STORLIB_NS::Ret recorded = RecordingLibrary::deleteJBOD(a);
    return convertForReal ? STORLIB_NS::QelLib::deleteJBOD(a) : recorded;
  }
  std::vector<STORLIB_NS::LogicalDriveSpec> requests;
  // Creations go to the simulated controller (to build a source drive).
  bool createForReal = false;
  // JBOD conversions go to the simulated controller.
  bool convertForReal = false;
};

class EngineTest : public GatewayTest {
 protected:
  explicit EngineTest(const std::vector<uint32_t>& sizes) : EngineTest(testsupport::drivesOfSizes(sizes)) {}
  explicit EngineTest(const STORLIB_NS::rezsim::SimScenario& scenario) : GatewayTest(scenario) {
    library_.StorLib::getSystemConfig();
    monitor_.library = &library_;
    EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog();
    library_.calls.clear();
  }


 public:
  STORLIB_NS::QelAdapter* adapter() {
    return dynamic_cast<STORLIB_NS::QelAdapter*>(library_.getSystem()->getObject(STORLIB_NS::Addr(0)));
  }
  STORLIB_NS::HardDrive* drive(unsigned device) {
    auto* found = library_.getSystem()->getObject(STORLIB_NS::Addr(0, 0x7fffffff, 0x7fffffff, 0, device,
                                                                   0x7fffffffffffffffULL, 0x7fffffff, 0x7fffffff));
    return dynamic_cast<STORLIB_NS::HardDrive*>(found);
  }

 protected:
  // An extent instance of a drive as a client names it (key "DeviceID").
  static CIMInstance extentOf(unsigned device) {
    CIMInstance instance("QEL_StorageExtent");
    instance.addProperty(keyOf("DeviceID", "0_0_" + std::to_string(device)));
    return instance;
  }
  static std::vector<CIMInstance> extentsOf(const std::vector<unsigned>& devices) {
    std::vector<CIMInstance> out;
    for (unsigned d : devices) out.push_back(extentOf(d));
    return out;
  }

  // Loads and runs one creation request as the pool routine does, under the
  // storage-access lock: the loader's result when it refuses, else the
  // execution's.
  int create(const std::string& level, const std::vector<unsigned>& devices, uint64_t bytes,
             const std::string& name = "", const std::vector<uint32_t>& members = {}) {
    StorlibGuardLock guard;
    StorLibCreate* engine = StorLibCreate::getInstance();
    std::vector<CIMInstance> extents = extentsOf(devices);
    const int loaded = engine->loadArguments(&library_, bytes, name, 0, level, extents, members);
    if (loaded != 0) return loaded;
    return engine->executeCreate(&library_);
  }

  // Creates a logical drive on the simulated controller with the creation
  // engine and reloads the tree; its number.
  unsigned long createForReal(const std::string& level, const std::vector<unsigned>& devices, uint64_t bytes,
                              const std::string& name) {
    library_.createForReal = true;
    const int created = create(level, devices, bytes, name);
    library_.createForReal = false;
    EXPECT_EQ(created, 0) << errorLog();
    // The controller finishes the new drive's build at once.
    for (STORLIB_NS::rezsim::SimJob& job : controllers_.simulator().controller(0).jobs().all()) {
      if (job.status != 102) continue;
      job.done = job.total;
      job.status = 1;
      if (job.onDone) job.onDone();
    }
    StorlibGuardLock guard;
    library_.getSystemConfig();
    library_.requests.clear();
    library_.calls.clear();
    std::vector<STORLIB_NS::RaidObject*> drives;
    adapter()->getChildren(drives, "LogicalDrive", true, true);
    for (STORLIB_NS::RaidObject* o : drives) {
      auto* drive = static_cast<STORLIB_NS::LogicalDrive*>(o);
      if (name == drive->getName()) return drive->getAddr2().getLogicalDriveID();
    }
    ADD_FAILURE() << "no logical drive " << name;
    return 0;
  }

  // A job the controller runs on a logical drive (103: a build), seen once
  // the tree is read again (the tree's objects are new after that; reading
  // it is no call a test looks for).
  void runTaskOn(unsigned long logicalDrive, uint32_t jobType = 103) {
    STORLIB_NS::rezsim::SimJob job;
    job.type = jobType;
    job.target = static_cast<uint32_t>(logicalDrive);
    job.total = 100;
    controllers_.simulator().controller(0).jobs().add(job);
    StorlibGuardLock guard;
    library_.getSystemConfig();
    library_.calls.clear();
  }

  RequestRecordingLibrary library_;
};

// A profile with every level, 256-KiB stripes and generous limits, set on
// the tree just read; the first `drives` drives take 512-byte blocks and no
// enclosure. Tests change what they test.
inline void generousProfile(EngineTest& t, unsigned drives) {
  using namespace STORLIB_NS;
  QelAdapter* a = t.adapter();
  for (FeatureEnum f : {featRaid0, featRaid1, featRaid1E, featRaid5, featRaid5EE, featRaid10, featRaid50, featRaid6,
                        featRaid60, featCacheSupport, feat64BitLBA, featQuickInit, featJBOD, featMixedArrays})
    a->setFeature(f, 1);
  for (FeatureEnum f : {featRaid6RS, featRaid60RS, feat4KSupport, featVandrellSupport, featFastInit})
    a->setFeature(f, 0);
  a->maxStripeSize = 1024;
  a->maxTopLevelLogicalDrives = 16;
  a->maxJBODs = 16;
  a->maxLogicalDriveMembers = a->maxRaid0Members = a->maxRaid1EMembers = a->maxRaid5Members = a->maxRaid5EEMembers =
      a->maxRaid6Members = a->maxSpannedVolumeMembers = a->maxRaidVolumeMembers = 32;
  for (unsigned d = 0; d < drives; ++d) {
    if (t.drive(d) == nullptr) {
      ADD_FAILURE() << "no drive " << d;
      continue;
    }
    t.drive(d)->blockSize = 512;
    t.drive(d)->setEnclosureID(0x7fffffff);
  }
}

}  // namespace accesstest
