// The tiering provider as an object manager runs it: the test object manager
// loads libOstrimar.so, starts it through its four factories, lists the
// product's identity, pools and volumes, calls the tier service's methods
// (a pool create, a volume's statistics), subscribes to its indications
// while the simulated tiering driver reports an event, and shuts it down.
//
//   ostrimar_demo LIBRARY HOST_ROOT
//
// HOST_ROOT stands for the host: the simulated driver's state and device
// node, the provider log and the event descriptions live under it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <string>
#include <thread>

#include "CIM_Providers/tvx/library/OstrimarSeams.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/jov/JovSimControl.h"

namespace {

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

// An instance's text cut to a line's width.
std::string shortened(const std::string& text) { return text.size() > 150 ? text.substr(0, 147) + "..." : text; }

unsigned long numberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + label.size(), nullptr, 10);
}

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
  return text == nullptr ? "" : std::string("(") + text + ")";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LIBRARY HOST_ROOT\n", argv[0]);
    return 2;
  }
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

  for (const char* className : {"TVX_VandrellProIdentity", "TVX_LogicalDevice", "TVX_VirtualPool", "TVX_VirtualVolume"}) {
    const std::vector<std::string> found = enumerate(broker, instances, className);
    std::printf("  EnumerateInstances %s: %zu instances\n", className, found.size());
    for (const std::string& instance : found) std::printf("    %s\n", shortened(instance).c_str());
    broker.endCall();
  }

  // A pool over device 2 through the tier service.
  std::string outText;
  CMPIStatus status = invoke(
      broker, methods, "CreateVirtualPool",
      {{"Name", broker.text("DemoPool")},
       {"Description", broker.text("made through the tier service")},
       {"NumberOfLogicalDevice", cmpisim::SimBroker::number(CMPI_uint8, 1)},
       {"LDDeviceNumbers",
        cmpisim::SimBroker::array(CMPI_uint8A,
                                  broker.newArray(CMPI_uint8, {cmpisim::SimBroker::number(CMPI_uint8, 2)}))},
       {"CapacityInSectors", cmpisim::SimBroker::number(CMPI_uint64, 209715200)},
       {"ChunkSize", cmpisim::SimBroker::number(CMPI_uint64, 2048)},
       {"TierLevel", cmpisim::SimBroker::number(CMPI_uint8, 0)}},
      outText);
  std::printf("  InvokeMethod TVX_TierService.CreateVirtualPool: status %d %s %s\n", static_cast<int>(status.rc),
              messageOf(status).c_str(), outText.c_str());
  if (status.rc != CMPI_RC_OK) {
    std::printf("    (the provider's CMPI entry takes no scalar uint8 argument, which this method needs: the pool and\n"
                "    volume listed above were made with brannet on the same driver)\n");
  }
  broker.endCall();

  // The statistics of the first volume, by its id.
  const std::vector<std::string> volumes = enumerate(broker, instances, "TVX_VirtualVolume");
  const unsigned long volumeId = volumes.empty() ? 0 : numberAfter(volumes.front(), "VirtualVolumeId:uint32=");
  broker.endCall();
  status = invoke(broker, methods, "GetVirtualVolumeStats",
                  {{"VirtualVolumeId", cmpisim::SimBroker::number(CMPI_uint32, volumeId)}}, outText);
  std::printf("  InvokeMethod TVX_TierService.GetVirtualVolumeStats(VirtualVolumeId=%lu): status %d\n    %s\n",
              volumeId, static_cast<int>(status.rc), outText.c_str());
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
    std::printf("  a driver event (0x20A) arrived as an indication in %s:\n", delivered[0].nameSpace.c_str());
    std::printf("%s\n", delivered[0].instance.c_str());
  }

  instances->ft->cleanup(instances, broker.newContext(), 1);
  associations->ft->cleanup(associations, broker.newContext(), 1);
  methods->ft->cleanup(methods, broker.newContext(), 1);
  indications->ft->cleanup(indications, broker.newContext(), 1);
  std::printf("  shut down: the event thread has ended; the provider log is %s/var/log/TVX.txt\n", root.c_str());
  jovsim_set_directory("");
  return delivered.empty() ? 1 : 0;
}
