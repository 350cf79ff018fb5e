// The tiering provider as an object manager runs it: the test object manager
// loads libOstrimar.so, starts it through its four factories, lists the
// product's identity and devices, creates a pool and a volume through the
// tier service, lists them, reads the volume's statistics, subscribes to its
// indications while the simulated tiering driver reports an event, and shuts
// it down. It exits 1 when a call or the indication failed. Each step is a
// line; every instance, out-argument and the indication go whole to
// FILE when one is given.
//
//   ostrimar_demo LIBRARY HOST_ROOT [FILE]
//
// HOST_ROOT stands for the host: the simulated driver's state and device
// node, the provider log and the event descriptions live under it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>
#include <string>
#include <thread>

#include "CIM_Providers/tvx/library/OstrimarSeams.h"
#include "demo/InstanceText.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/jov/JovSimControl.h"

namespace {

using demo::numberAfter;
using demo::textOf;

// The provider's 5 s polls pass in 50 ms, so the demo does not wait.
struct QuickClock {
  static void wallTime(void*, timeval* now) { gettimeofday(now, nullptr); }
  static uint64_t monotonicMs(void* self) { return static_cast<QuickClock*>(self)->ms; }
  static void sleepMs(void* self, uint64_t ms) {
    static_cast<QuickClock*>(self)->ms += ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms >= 1000 ? 50 : 1));
  }
  uint64_t ms = 0;
};

constexpr const char* kNs = "root/kyv/tvx/smi_15";

std::vector<std::string> enumerate(cmpisim::SimBroker& broker, CMPIInstanceMI* mi, const char* className) {
  cmpisim::SimResult* result = broker.newResult();
  mi->ft->enumerateInstances(mi, broker.newContext(), &result->face, broker.newPath(kNs, className), nullptr);
  return result->ofKind("instance");
}

// Where every object goes whole (nowhere without a file).
std::ofstream full;

// A method of the tier service, called as root; its out-arguments as text.
CMPIStatus invoke(cmpisim::SimBroker& broker, CMPIMethodMI* mi, const char* method,
                  const std::vector<std::pair<std::string, CMPIData>>& in, std::string& outText) {
  cmpisim::SimResult* result = broker.newResult();
  CMPIArgs* out = broker.newArgs();
  const CMPIStatus status = mi->ft->invokeMethod(mi, broker.newContext("root"), &result->face,
                                                 broker.newPath(kNs, "TVX_TierService"), method,
                                                 broker.newArgs(in), out);
  outText = cmpisim::renderNamed(static_cast<cmpisim::SimArgs*>(static_cast<cmpisim::SimObject*>(out->hdl))->args);
  return status;
}

std::string messageOf(const CMPIStatus& status) {
  if (status.msg == nullptr) return "";
  const char* text = status.msg->ft->getCharPtr(status.msg, nullptr);
  return text == nullptr ? "" : std::string(" (") + text + ")";
}

const char* poolStatusName(unsigned long status) {
  switch (status) {
    case 0: return "offline";
    case 1: return "online";
    case 2: return "suboptimal";
    default: return "unknown status";
  }
}

const char* statusName(CMPIrc rc) {
  switch (rc) {
    case CMPI_RC_OK: return "succeeded";
    case CMPI_RC_ERR_FAILED: return "failed";
    case CMPI_RC_ERR_ACCESS_DENIED: return "access denied";
    case CMPI_RC_ERR_NOT_SUPPORTED: return "not supported";
    default: return "refused";
  }
}

// The call's answer on one line, its out-arguments beside it when short.
void report(const std::string& call, const CMPIStatus& status, const std::string& outText) {
  std::string out;
  if (!outText.empty()) out = outText.size() <= 40 ? " (" + outText + ")" : " (its out-arguments in the file)";
  std::printf("  InvokeMethod TVX_TierService.%s: %s%s%s\n", call.c_str(), statusName(status.rc),
              messageOf(status).c_str(), out.c_str());
  full << "InvokeMethod TVX_TierService." << call << ": " << outText << "\n";
}

// The id property of the enumerated instance that carries the name.
unsigned long idOf(const std::vector<std::string>& instances, const std::string& name, const std::string& idName) {
  for (const std::string& instance : instances) {
    if (instance.find("=\"" + name + "\"") != std::string::npos) return numberAfter(instance, idName + ":uint32=");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s LIBRARY HOST_ROOT [FILE]\n", argv[0]);
    return 2;
  }
  if (argc == 4) full.open(argv[3]);
  const std::string root = argv[2];
  if (jovsim_set_directory(root.c_str()) != 0) {
    std::fprintf(stderr, "The simulated tiering driver cannot use %s\n", root.c_str());
    return 1;
  }
  cmpisim::SimBroker broker;
  broker.setRegisteredProfiles({"SNIA+SMI-S+1.5.0", "SNIA+Server+1.5.0"});
  cmpisim::SimProviderHost host(broker, argv[1], "Ostrimar");
  if (!host.loaded()) {
    std::fprintf(stderr, "The provider did not load: %s\n", host.error().c_str());
    return 1;
  }
  auto useSeams = reinterpret_cast<void (*)(const char*, const OstrimarClock*)>(host.symbol("ostrimarUseSeams"));
  if (useSeams == nullptr) {
    std::fprintf(stderr, "The provider has no seam registration (ostrimarUseSeams)\n");
    return 1;
  }
  static QuickClock quick;
  const OstrimarClock clock{&quick, &QuickClock::wallTime, &QuickClock::monotonicMs, &QuickClock::sleepMs};
  useSeams(root.c_str(), &clock);

  CMPIInstanceMI* instances = host.createInstanceMI();
  CMPIAssociationMI* associations = host.createAssociationMI();
  CMPIMethodMI* methods = host.createMethodMI();
  CMPIIndicationMI* indications = host.createIndicationMI();
  std::printf("  started through its four factories: %s, %s, %s, %s\n", instances->ft->miName,
              associations->ft->miName, methods->ft->miName, indications->ft->miName);

  for (const char* className : {"TVX_VandrellProIdentity", "TVX_LogicalDevice"}) {
    const std::vector<std::string> found = enumerate(broker, instances, className);
    std::string names;
    for (const std::string& instance : found) {
      const std::string name = textOf(instance, "Name");
      names += (names.empty() ? " (" : ", ") + (name.empty() ? textOf(instance, "DeviceName") : name);
      full << instance << "\n";
    }
    if (!names.empty()) names += ")";
    std::printf("  EnumerateInstances %s: %zu instances%s\n", className, found.size(), names.c_str());
    broker.endCall();
  }

  // A pool over the free device 5, then a volume over that pool, through
  // the tier service.
  const auto u8 = [](uint64_t v) { return cmpisim::SimBroker::number(CMPI_uint8, v); };
  const auto u32 = [](uint64_t v) { return cmpisim::SimBroker::number(CMPI_uint32, v); };
  const auto u64 = [](uint64_t v) { return cmpisim::SimBroker::number(CMPI_uint64, v); };
  std::string outText;
  CMPIStatus status = invoke(
      broker, methods, "CreateVirtualPool",
      {{"Name", broker.text("DemoPool")},
       {"Description", broker.text("made through the tier service")},
       {"NumberOfLogicalDevice", u8(1)},
       {"LDDeviceNumbers", cmpisim::SimBroker::array(CMPI_uint8A, broker.newArray(CMPI_uint8, {u8(5)}))},
       {"CapacityInSectors", u64(209715200)},
       {"ChunkSize", u64(2048)},
       {"TierLevel", u8(0)}},
      outText);
  report("CreateVirtualPool DemoPool over device 5", status, outText);
  bool calls = status.rc == CMPI_RC_OK;
  broker.endCall();
  const unsigned long poolId = idOf(enumerate(broker, instances, "TVX_VirtualPool"), "DemoPool", "VirtualPoolId");
  broker.endCall();

  status = invoke(broker, methods, "CreateVirtualVolume",
                  {{"VolumeName", broker.text("DemoVolume")},
                   {"Description", broker.text("made through the tier service")},
                   {"VolumeType", u8(1)},
                   {"VirtualPoolsCount", u8(1)},
                   {"ListOfVirtualPoolIds", cmpisim::SimBroker::array(CMPI_uint32A, broker.newArray(CMPI_uint32, {u32(poolId)}))},
                   {"UsedSizeInSectors", cmpisim::SimBroker::array(CMPI_uint64A, broker.newArray(CMPI_uint64, {u64(20971520)}))},
                   {"KnobSetting", u32(2)}},
                  outText);
  report("CreateVirtualVolume DemoVolume over pool " + std::to_string(poolId), status, outText);
  calls = calls && status.rc == CMPI_RC_OK;
  broker.endCall();

  // The pools and volumes in a line each, the pool's status by name.
  std::vector<std::string> found = enumerate(broker, instances, "TVX_VirtualPool");
  std::printf("  EnumerateInstances TVX_VirtualPool: %zu instances", found.size());
  for (const std::string& pool : found) {
    full << pool << "\n";
    std::printf("%s%s: VirtualPoolId %lu, %s, %lu sectors, %lu device(s), %lu volume(s)\n",
                &pool == &found.front() ? ": " : "    ", textOf(pool, "Name").c_str(),
                numberAfter(pool, "VirtualPoolId:uint32="),
                poolStatusName(numberAfter(pool, "PoolStatus:uint32=")), numberAfter(pool, "CapacityInSectors:uint64="),
                numberAfter(pool, "NumberOfLogicalDevice:uint8="), numberAfter(pool, "NumberOfVirtualVolume:uint8="));
  }
  if (found.empty()) std::printf("\n");
  broker.endCall();
  found = enumerate(broker, instances, "TVX_VirtualVolume");
  std::printf("  EnumerateInstances TVX_VirtualVolume: %zu instances", found.size());
  for (const std::string& volume : found) {
    full << volume << "\n";
    std::printf("%s%s: VirtualVolumeId %lu, %lu sectors over %lu pool(s), State %lu, KnobSetting %lu\n",
                &volume == &found.front() ? ": " : "    ", textOf(volume, "VolumeName").c_str(),
                numberAfter(volume, "VirtualVolumeId:uint32="),
                numberAfter(volume, "CapacityInSectors:uint64="), numberAfter(volume, "VirtualPoolsCount:uint8="),
                numberAfter(volume, "State:uint8="), numberAfter(volume, "KnobSetting:uint8="));
  }
  if (found.empty()) std::printf("\n");
  broker.endCall();

  // The new volume's statistics, by its id.
  const unsigned long volumeId =
      idOf(enumerate(broker, instances, "TVX_VirtualVolume"), "DemoVolume", "VirtualVolumeId");
  broker.endCall();
  status = invoke(broker, methods, "GetVirtualVolumeStats", {{"VirtualVolumeId", u32(volumeId)}}, outText);
  report("GetVirtualVolumeStats of DemoVolume (VirtualVolumeId " + std::to_string(volumeId) + ")", status, outText);
  calls = calls && status.rc == CMPI_RC_OK;
  broker.endCall();

  CMPIObjectPath* classPath = broker.newPath("root/PG_InterOp", "TVX_CIMIndication");
  indications->ft->activateFilter(indications, broker.newContext("root"),
                                  reinterpret_cast<const CMPISelectExp*>(classPath), "TVX_CIMIndication", classPath,
                                  1);
  indications->ft->enableIndications(indications, broker.newContext());
  jovsim_push_event(static_cast<uint64_t>(time(nullptr)), 0x20A, "level of [Pool1] now [3]", 1, 1, 0);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (broker.indications().empty() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto delivered = broker.indications();
  if (delivered.empty()) {
    std::printf("  no indication arrived within 10 s\n");
  } else {
    // The provider reads the driver's code as a decimal number: 0x20A as 20.
    std::printf("  a driver event (0x20A) arrived as an indication in %s, eventCode %lu: \"%s\"\n",
                delivered[0].nameSpace.c_str(), numberAfter(delivered[0].instance, "eventCode:uint32="),
                textOf(delivered[0].instance, "eventDesc").c_str());
    full << delivered[0].instance << "\n";
  }

  instances->ft->cleanup(instances, broker.newContext(), 1);
  associations->ft->cleanup(associations, broker.newContext(), 1);
  methods->ft->cleanup(methods, broker.newContext(), 1);
  indications->ft->cleanup(indications, broker.newContext(), 1);
  std::printf("  shut down: the event thread has ended\n");
  jovsim_set_directory("");
  return calls && !delivered.empty() ? 0 : 1;
}
