// QEL_DDBaseInstance (disk drive to drive view) and
// QEL_DiskDriveViewSystemDeviceView (controller to drive view) enumerated
// through the framework over 8 controllers of 256 drives each, against
// enumerating their two end classes alone in the same run. An association
// should stay within twice its ends: pairing must not cost a scan of every
// drive for every drive.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/instances/RezCIMInstanceWrapper.h"
#include "CIM_Providers/framework/EventManagerService.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/RaidMonitorService.h"
#include "CIM_Providers/framework/StorageGateway.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/hhr/HhrRegistration.h"

using namespace qel::cim::access;
using qel::cim::fwf::FrameworkFacade;

namespace {

// Eight controllers of 256 drives make 2048 drives in the cache. Comparing every drive with every
// drive would take 2048 × 2048, or about 4.2 million, comparisons, enough to stand out against the
// ends' time.
constexpr int kControllers = 8;
constexpr int kDrivesPerController = 256;

// A storage side that found controllers and runs nothing.
class QuietGateway : public qel::cim::fwf::StorageGateway {
 public:
  // One mutex is made per gateway and the same handle goes to every caller, so all users of the
  // guard lock the same thing.
  QuietGateway() : guard_(KyvMutexInit()) {}
  KyvMutexHandle getStorlibGuard() override { return guard_; }
  uint32_t initialize(bool, bool, bool, bool) override { return 0; }
  uint32_t terminate() override { return 0; }
  uint32_t modifyInstance(qel::cim::fwf::_eQELObjectType, std::vector<CIMProperty>&,
                          std::vector<CIMProperty>&) override {
    return 0;
  }

 private:
  KyvMutexHandle guard_;
};

class QuietMonitor : public qel::cim::fwf::RaidMonitorService {
 public:
  void start() override {}
};

class QuietEvents : public qel::cim::fwf::EventManagerService {
 public:
  bool initEventListener() override { return true; }
  bool initEventProcessThread() override { return true; }
  void setQelEventBuffer(bool) override {}
};

// CSName here must stay the same text as DDSystemName in drive(), since that shared name is what
// ties a drive to its controller.
CIMInstance controller(int c) {
  rezCIMInstanceWrapper view;
  view.rezAddProp<std::string>("CSCreationClassName", "QEL_ControllerComputerSystem", true, true);
  view.rezAddProp<std::string>("CSName", "qelController_" + std::to_string(c), true, true);
  view.rezAddProp<std::string>("CSElementName", "Controller_" + std::to_string(c), false, false);
  return view;
}

CIMInstance drive(int c, int n) {
  // Drives are numbered in groups of 64: controller 1, n = 200 gives "1_3_8" (200 / 64 = 3, 200 %
  // 64 = 8). With 256 drives the groups run 0 to 3 and no two ids are equal.
  const std::string id = std::to_string(c) + "_" + std::to_string(n / 64) + "_" + std::to_string(n % 64);
  rezCIMInstanceWrapper view;
  view.rezAddProp<std::string>("DDSystemCreationClassName", "QEL_ControllerComputerSystem", true, true);
  view.rezAddProp<std::string>("DDSystemName", "qelController_" + std::to_string(c), true, true);
  view.rezAddProp<std::string>("DDCreationClassName", "QEL_DiskDrive", true, true);
  view.rezAddProp<std::string>("DDDeviceID", id, true, true);
  view.rezAddProp<std::string>("DDName", id, false, false);
  view.rezAddProp<unsigned short>("DDDeviceType", 0, false, false);
  view.rezAddProp<unsigned long long>("SEBlockSize", 512, false, false);
  // 2^31 blocks of 512 bytes is 1 TiB. The ULL suffix matters, because the shift does not fit a
  // 32-bit signed int.
  view.rezAddProp<unsigned long long>("SENumberOfBlocks", 1ULL << 31, false, false);
  view.rezAddProp<std::string>("PPSerialNumber", "SN" + id, false, false);
  view.rezAddProp<std::string>("PPModel", "Model 7", false, false);
  return view;
}

FrameworkFacade& startedFacade() {
  // The initialiser runs once, at the first enumerate() call; later calls reuse the same facade
  // and the same cached instances.
  static FrameworkFacade* facade = [] {
    // Static, because the accessors below hand out their addresses after this lambda has returned,
    // and captureless lambdas can name only such objects.
    static QuietGateway gateway;
    static QuietMonitor monitor;
    static QuietEvents events;
    qel::cim::hhr::registerHhrPlugins();
    qel::cim::fwf::StorageSide::Accessors accessors;
    accessors.gateway = [] { return static_cast<qel::cim::fwf::StorageGateway*>(&gateway); };
    accessors.raidMonitor = [] { return static_cast<qel::cim::fwf::RaidMonitorService*>(&monitor); };
    accessors.eventManager = [] { return static_cast<qel::cim::fwf::EventManagerService*>(&events); };
    accessors.cacheManager = QelCacheManager::cacheService;
    // Installed before the facade is obtained and initialised, so that the quiet services are
    // already in place when it starts.
    qel::cim::fwf::StorageSide::install(accessors);
    FrameworkFacade* started = FrameworkFacade::getInstance();
    started->initialize();
    std::vector<CIMInstance> controllers;
    std::vector<CIMInstance> drives;
    for (int c = 0; c < kControllers; ++c) {
      controllers.push_back(controller(c));
      for (int n = 0; n < kDrivesPerController; ++n) drives.push_back(drive(c, n));
    }
    QelCacheManager* cache = QelCacheManager::getInstance(true);
    // The lists go in after initialize(): 8 controllers and 2048 drives, each list handed over
    // whole under its object type.
    cache->swapObjectInstance(QEL_OBJ_CONTROLLER, controllers);
    cache->swapObjectInstance(QEL_OBJ_PHYSICAL_DEVICE, drives);
    return started;
  }();
  return *facade;
}

size_t enumerate(const char* className) {
  CIMObjectPath path("bench", "root/kyv/qel/smi_15", className, {});
  // A new vector for each call keeps the count to one enumeration; building and freeing the
  // instances is part of the measured time.
  std::vector<CIMInstance> out;
  startedFacade().enumerateInstances(path, out);
  return out.size();
}

void Ends(benchmark::State& state, const char* antecedent, const char* dependent) {
  size_t count = 0;
  // Both classes are enumerated in every iteration, so the reported time is already the sum an
  // association is compared with.
  for (auto _ : state) count = enumerate(antecedent) + enumerate(dependent);
  state.counters["instances"] = static_cast<double>(count);
}

void Association(benchmark::State& state, const char* association) {
  size_t count = 0;
  for (auto _ : state) count = enumerate(association);
  // The counter holds the last iteration's count, which shows how many pairs the measured time
  // paid for.
  state.counters["pairs"] = static_cast<double>(count);
}

// Each Ends case is registered just before the association it belongs to, so their times appear as
// neighbours: with ends at 10 ms, the association should stay under 20 ms.
BENCHMARK_CAPTURE(Ends, DiskDriveAndDriveView, "QEL_DiskDrive", "QEL_DiskDriveView")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Association, DDBaseInstance, "QEL_DDBaseInstance")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ends, ControllerAndDriveView, "QEL_ControllerComputerSystem", "QEL_DiskDriveView")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Association, DiskDriveViewSystemDeviceView, "QEL_DiskDriveViewSystemDeviceView")
    ->Unit(benchmark::kMillisecond);

}  // namespace
