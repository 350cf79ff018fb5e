// A test build of the RAID provider with the profile, host and controller
// view classes and a storage side of test doubles, installed when the
// library is loaded: an instance cache seeded per object type, a gateway
// whose routines answer as scripted by exact name (recording each call and
// the cache refreshes it queues), and host facts the tests choose. Either
// double can be taken away. The test program steers it through the
// functions exported below.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CIM_Providers/access/events/RezIfPluginManagr.h"
#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/hhr/HhrRegistration.h"
#include "CIM_Providers/hhr/host/HostFacts.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"
#include "tests/CIM_Providers/hhr/provider/DriveViews.h"
#include "tests/CIM_Providers/hhr/provider/HardwareViews.h"
#include "tests/CIM_Providers/hhr/provider/PoolViews.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "tests/CIM_Providers/hhr/provider/PortViews.h"

using namespace CIM_NS::fwf;

namespace {

// The routine table as the tests script it: each name answers its code and
// out-arguments; a successful routine whose row asks for it queues a whole
// cache refresh, as the real dispatch does.
class ScriptedGateway : public fwtest::FakeGateway {
 public:
  struct Routine {
    uint32_t code = 0;
    std::vector<std::pair<std::string, std::string>> out;
    bool refresh = false;
    // Typed out-arguments, after `out`.
    std::function<void(CIMMethodParam&)> fill;
  };

  uint32_t execute(const CIMObjectPath& path, const std::string& name, const CIMMethodParam& in,
                   CIMMethodParam& out) override {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = routines.find(name);
    if (found == routines.end()) return 1;
    calls.push_back("execute " + name + " on " + path.toString() + " in " + in.toString());
    for (const auto& argument : found->second.out) out.addArgument(fwtest::stringOf(argument.first, argument.second));
    if (found->second.fill) found->second.fill(out);
    if (found->second.code == 0 && found->second.refresh) calls.push_back("refresh queued");
    return found->second.code;
  }

  std::mutex mutex;
  std::map<std::string, Routine> routines;
  std::vector<std::string> calls;
};

// The instance cache as seeded per object type: a type never seeded has no
// repository (3, logged as the cache logs it).
class SeededCache : public fwtest::FakeCache {
 public:
  uint32_t getRepositoryObject(_eQELObjectType type, std::string prefix, std::vector<CIMProperty> keys, bool keysOnly,
                               std::vector<CIMInstance>& out) override {
    if (objects.count(type) == 0) {
      KyvLogMsg(KYV_LOG_ERROR, "QEL_CM_DEVTYPE_NOT_EXIST--Device Type:: %d", static_cast<int>(type));
      return 3;
    }
    // As the cache does, a view without a property of the prefix gives
    // nothing.
    const size_t before = out.size();
    const bool withPrefix = !prefix.empty();
    FakeCache::getRepositoryObject(type, std::move(prefix), std::move(keys), keysOnly, out);
    if (withPrefix) {
      out.erase(std::remove_if(out.begin() + static_cast<long>(before), out.end(),
                               [](const CIMInstance& reduced) { return reduced.getPropertyCount() == 0; }),
                out.end());
    }
    return out.size() > before ? 0 : 1;
  }
};

struct Doubles {
  Doubles() {
    StorageSide::Accessors accessors;
    accessors.gateway = [] { return doubles().hasGateway ? static_cast<StorageGateway*>(&doubles().gateway) : nullptr; };
    accessors.raidMonitor = [] { return static_cast<RaidMonitorService*>(&doubles().monitor); };
    accessors.eventManager = [] { return static_cast<EventManagerService*>(&doubles().events); };
    accessors.cacheManager = [](bool) {
      return doubles().hasCache ? static_cast<InstanceCacheService*>(&doubles().cache) : nullptr;
    };
    StorageSide::install(accessors);
  }
  static Doubles& doubles();

  ScriptedGateway gateway;
  fwtest::FakeMonitor monitor;
  fwtest::FakeEvents events;
  SeededCache cache;
  bool hasGateway = true;
  bool hasCache = true;
};

Doubles& Doubles::doubles() {
  static Doubles* the = new Doubles();
  return *the;
}

std::string g_hostName;
bool g_hostNameFails = false;
std::vector<std::string> g_addresses;

KyvReturnCode scriptedName(char* buffer, int length) {
  if (g_hostNameFails) return 7;
  snprintf(buffer, static_cast<size_t>(length), "%s", g_hostName.c_str());
  return 0;
}

KyvReturnCode scriptedAddresses(KyvIPAddressList* list) {
  for (const std::string& address : g_addresses) {
    if (list->count >= KYV_MAX_IP_ADDRESSES) break;
    snprintf(list->address[list->count++], KYV_IP_ADDRESS_TEXT, "%s", address.c_str());
  }
  return 0;
}

CIMProperty viewKey(const std::string& name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, true);
}

// The controller view of controller n as the cache builder stores it (the
// computer system's "CS" part and a port-controller part).
CIMInstance controllerView(unsigned n) {
  const std::string name = "qelController_" + std::to_string(n);
  CIMInstance view("QEL_ControllerView");
  view.addProperty(viewKey("CSCreationClassName", "QEL_ControllerComputerSystem"));
  view.addProperty(viewKey("CSName", name));
  view.addProperty(fwtest::stringOf("CSNameFormat", "Other"));
  view.addProperty(fwtest::stringOf("CSElementName", "Controller_" + std::to_string(n)));
  view.addProperty(CIMProperty("CSControllerNumber", CIMValue<unsigned int>(n, false, false), false, PDT_UINT32, false));
  view.addProperty(fwtest::stringOf("PCDeviceID", name));
  view.addProperty(fwtest::stringOf("PCOtherControllerType", "SAS"));
  return view;
}

__attribute__((constructor)) void installHhrTestProvider() {
  CIM_NS::hhr::registerHhrPlugins();
  Doubles::doubles();
}

}  // namespace

// Back to two seeded controllers, no scripted routine, both doubles present
// and the host named `host` with no address.
extern "C" __attribute__((visibility("default"))) void hhrTestReset(const char* host) {
  Doubles& d = Doubles::doubles();
  {
    std::lock_guard<std::mutex> lock(d.gateway.mutex);
    d.gateway.routines.clear();
    d.gateway.calls.clear();
  }
  d.cache.objects.clear();
  d.cache.objects[QEL_OBJ_CONTROLLER] = {controllerView(0), controllerView(1)};
  d.hasGateway = true;
  d.hasCache = true;
  g_hostName = host;
  g_hostNameFails = false;
  g_addresses.clear();
  CIM_NS::hhr::HostFacts facts;
  facts.readName = scriptedName;
  facts.readAddresses = scriptedAddresses;
  CIM_NS::hhr::setHostFacts(facts);
}

extern "C" __attribute__((visibility("default"))) void hhrTestSetRoutine(const char* name, uint32_t code,
                                                                         const char* outName, const char* outValue,
                                                                         bool refresh) {
  ScriptedGateway::Routine routine;
  routine.code = code;
  routine.refresh = refresh;
  if (outName != nullptr) routine.out.emplace_back(outName, outValue);
  ScriptedGateway& gateway = Doubles::doubles().gateway;
  std::lock_guard<std::mutex> lock(gateway.mutex);
  gateway.routines[name] = routine;
}

// The routine calls and refreshes since the last take, and forgets them.
extern "C" __attribute__((visibility("default"))) void hhrTestTakeCalls(std::vector<std::string>* out) {
  ScriptedGateway& gateway = Doubles::doubles().gateway;
  std::lock_guard<std::mutex> lock(gateway.mutex);
  *out = gateway.calls;
  gateway.calls.clear();
}

// The keys and properties the gateway received for the last modification.
extern "C" __attribute__((visibility("default"))) void hhrTestLastModification(std::string* out) {
  const fwtest::FakeGateway& gateway = Doubles::doubles().gateway;
  std::string text;
  for (const CIMProperty& key : gateway.modifiedKeys) text += "key " + key.getName() + "=" + fwtest::stringValue(key) + ";";
  for (const CIMProperty& change : gateway.modifiedChanges) text += "set " + change.getName() + ";";
  *out = text;
}

extern "C" __attribute__((visibility("default"))) void hhrTestSetDoubles(bool gateway, bool cache) {
  Doubles::doubles().hasGateway = gateway;
  Doubles::doubles().hasCache = cache;
}

// Null fails the host-name query.
extern "C" __attribute__((visibility("default"))) void hhrTestSetHost(const char* name,
                                                                      const std::vector<std::string>* addresses) {
  g_hostNameFails = name == nullptr;
  if (name != nullptr) g_hostName = name;
  g_addresses = *addresses;
}

// How many observers the registry holds for the object type.
extern "C" __attribute__((visibility("default"))) int hhrTestObservers(uint32_t type) {
  CIM_NS::access::RezIfPluginManagr* registry = CIM_NS::access::RezIfPluginManagr::getInstance();
  int count = 0;
  while (registry != nullptr && registry->peekPluginVec(static_cast<_eQELObjectType>(type), count, nullptr)) ++count;
  return count;
}

// The registered-profile paths the adapter's start found, "<SMI-S>|<Server>".
extern "C" __attribute__((visibility("default"))) void hhrTestProfilePaths(std::string* out) {
  *out = CIM_NS::adap::cmpi::g_cimPGSMIS5RegProfObjPath.toString() + "|" +
         CIM_NS::adap::cmpi::g_cimPGServer5RegProfObjPath.toString();
}

extern "C" __attribute__((visibility("default"))) void cmpiTestSetRoot(const char* root) {
  CIM_NS::setSystemRoot(root);
}

// The status of the first cache fill the next start sees (9: no controller,
// the reduced registration).
extern "C" __attribute__((visibility("default"))) void hhrTestSetFirstFill(uint32_t status) {
  Doubles::doubles().gateway.initializeStatus = status;
}

// Sets the registered-profile paths the adapter's start kept: both back to
// what the start found, or both empty (a start that found no profile).
extern "C" __attribute__((visibility("default"))) void hhrTestKeepProfilePaths(bool found) {
  static const CIMObjectPath smis = CIM_NS::adap::cmpi::g_cimPGSMIS5RegProfObjPath;
  static const CIMObjectPath server = CIM_NS::adap::cmpi::g_cimPGServer5RegProfObjPath;
  CIM_NS::adap::cmpi::g_cimPGSMIS5RegProfObjPath = found ? smis : CIMObjectPath();
  CIM_NS::adap::cmpi::g_cimPGServer5RegProfObjPath = found ? server : CIMObjectPath();
}

// Seeds the drive views and the controllers' software groups; `faulty`
// takes drive 0_0_2's SystemName and controller 1's software group away.
extern "C" __attribute__((visibility("default"))) void hhrTestSeedDrives(bool faulty) {
  Doubles& d = Doubles::doubles();
  d.cache.objects[QEL_OBJ_PHYSICAL_DEVICE] = hhrviews::driveViews(faulty);
  std::vector<CIMInstance>& controllers = d.cache.objects[QEL_OBJ_CONTROLLER];
  for (unsigned n = 0; n < controllers.size(); ++n) {
    if (!faulty || n == 0) hhrviews::addSoftwareGroup(controllers[n], n);
  }
}

// Gives seeded controller n `connectors` SAS connectors (see PortViews.h).
extern "C" __attribute__((visibility("default"))) void hhrTestSeedPorts(unsigned n, unsigned connectors,
                                                                         bool shortName) {
  std::vector<CIMInstance>& controllers = Doubles::doubles().cache.objects[QEL_OBJ_CONTROLLER];
  if (n < controllers.size()) hhrviews::addSasPortGroup(controllers[n], n, connectors, shortName);
}

// Gives seeded controller n `phys` SAS PHYs (see PortViews.h).
extern "C" __attribute__((visibility("default"))) void hhrTestSeedPhys(unsigned n, unsigned phys, bool shortRate,
                                                                        bool withoutAttachedType) {
  std::vector<CIMInstance>& controllers = Doubles::doubles().cache.objects[QEL_OBJ_CONTROLLER];
  if (n < controllers.size()) hhrviews::addSasPhyGroup(controllers[n], n, phys, shortRate, withoutAttachedType);
}

// Gives seeded controller n `phys` SAS PHYs numbered as its connectors'
// devices, so that PHY i and port i carry the same DeviceID.
extern "C" __attribute__((visibility("default"))) void hhrTestSeedPortPhys(unsigned n, unsigned phys) {
  std::vector<CIMInstance>& controllers = Doubles::doubles().cache.objects[QEL_OBJ_CONTROLLER];
  if (n < controllers.size()) hhrviews::addSasPhyGroup(controllers[n], n, phys, false, false, 10);
}

// Gives seeded controller n a DA target port in `slot`, under `systemName`
// (see PortViews.h).
extern "C" __attribute__((visibility("default"))) void hhrTestSeedTargetPort(unsigned n, const char* systemName,
                                                                              unsigned slot) {
  std::vector<CIMInstance>& controllers = Doubles::doubles().cache.objects[QEL_OBJ_CONTROLLER];
  if (n < controllers.size()) hhrviews::addTargetPortGroup(controllers[n], systemName, slot);
}

// Seeds controllers `numbers` with their hardware parts, controller 0 with
// a battery or a super-capacitor module, and one volume "<n>_0" each.
extern "C" __attribute__((visibility("default"))) void hhrTestSeedHardware(const std::vector<unsigned>* numbers,
                                                                           bool superCap) {
  Doubles& d = Doubles::doubles();
  std::vector<CIMInstance>& controllers = d.cache.objects[QEL_OBJ_CONTROLLER];
  std::vector<CIMInstance>& volumes = d.cache.objects[QEL_OBJ_STORAGE_VOLUME];
  controllers.clear();
  volumes.clear();
  for (unsigned n : *numbers) {
    controllers.push_back(hhrviews::withHardwareParts(controllerView(n), n, superCap));
    volumes.push_back(hhrviews::volumeView(n, 0));
  }
}

// Seeds the enclosures and SES elements (see HardwareViews.h).
extern "C" __attribute__((visibility("default"))) void hhrTestSeedEnclosures() {
  Doubles& d = Doubles::doubles();
  d.cache.objects[QEL_OBJ_ENCLOSURE] = hhrviews::enclosureViews();
  d.cache.objects[QEL_OBJ_SES_ELEMENT] = hhrviews::sesElementViews();
}

// A second port controller and a second drive package with the ids of
// existing ones.
extern "C" __attribute__((visibility("default"))) void hhrTestSeedStrays() {
  Doubles& d = Doubles::doubles();
  d.cache.objects[QEL_OBJ_CONTROLLER].push_back(hhrviews::strayPortController());
  d.cache.objects[QEL_OBJ_PHYSICAL_DEVICE].push_back(hhrviews::strayPackage());
}

// "GetPerformanceModeParams" answers `code`; on 0 the controller reports
// `mode` with the validity bits of `mask`.
extern "C" __attribute__((visibility("default"))) void hhrTestSetPerfModeReply(uint32_t code, uint8_t mode,
                                                                               uint64_t mask) {
  ScriptedGateway::Routine routine;
  routine.code = code;
  if (code == 0) routine.fill = [mode, mask](CIMMethodParam& out) { hhrviews::appendPerfModeReply(mode, mask, out); };
  ScriptedGateway& gateway = Doubles::doubles().gateway;
  std::lock_guard<std::mutex> lock(gateway.mutex);
  gateway.routines["GetPerformanceModeParams"] = routine;
}

// Seeds the drive views with block counts, the pool, source-pool and volume
// views and the controllers' cards (see PoolViews.h); `wide` adds
// controllers 10 and 12.
extern "C" __attribute__((visibility("default"))) void hhrTestSeedViews(bool wide) {
  Doubles& d = Doubles::doubles();
  std::vector<CIMInstance> drives = hhrviews::driveViews(false);
  hhrviews::addBlockCounts(drives);
  std::vector<CIMInstance>& controllers = d.cache.objects[QEL_OBJ_CONTROLLER];
  if (wide) {
    drives.push_back(hhrviews::wideDriveView());
    controllers.push_back(controllerView(10));
    controllers.push_back(controllerView(12));
  }
  for (CIMInstance& controller : controllers) {
    hhrviews::addCardGroup(controller, static_cast<unsigned>(
                                           std::stoul(CIM_NS::fwf::CommonFunctions::getStringAt(
                                               controller.getPropertyByName("CSName")->getStringValue().m_data.front(),
                                               2))));
  }
  d.cache.objects[QEL_OBJ_PHYSICAL_DEVICE] = drives;
  d.cache.objects[QEL_OBJ_CONCRETE_POOL] = hhrviews::concretePoolViews(wide);
  d.cache.objects[QEL_OBJ_UPPER_LOGICAL_DRIVE] = hhrviews::sourcePoolViews(wide);
  d.cache.objects[QEL_OBJ_STORAGE_VOLUME] = hhrviews::volumeViews(wide);
}
