/*
 * Moves one fixed drive from dedicated spare to global spare and back through the provider's
 * service methods, checking each change as a client would see it. One helper invokes a method and
 * extracts its numeric answer; another polls the drive view until it shows the expected spare
 * type. The three stages run in order, and a failed stage does not stop the next one, but the
 * result is true only when all of them succeeded.
 */
#include "demo/SpareServiceStep.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "demo/InstanceText.h"
#include "sim/cmpi/SimCmpiObjects.h"

namespace demo {

namespace {

using namespace cmpisim;

constexpr const char* kNs = "root/kyv/qel/smi_15";
// The RAID 5's dedicated spare: the sleeping drive on channel 1.
constexpr const char* kSpareDrive = "0_1_2";

// The spare type the drive view holds for the drive: 0 none, 1 global, 2
// dedicated.
unsigned long spareType(SimBroker& broker, const cmpisim::ProviderMIs& mis) {
  SimResult* result = broker.newResult();
  mis.instance->ft->enumerateInstances(mis.instance, broker.newContext("root"), &result->face,
                                       broker.newPath(kNs, "QEL_DiskDriveView"), nullptr);
  // This start value equals none of the spare types, so a drive missing from the view counts as
  // not settled and polling goes on.
  unsigned long type = ~0ul;
  for (const std::string& view : result->ofKind("instance")) {
    if (textOf(view, "DDDeviceID") == kSpareDrive) type = numberAfter(view, "DDSpareType:uint16=");
  }
  broker.endCall();
  return type;
}

// The service method's result, ~0 when it answered none.
unsigned long call(SimBroker& broker, const cmpisim::ProviderMIs& mis, const char* method, CMPIArgs* in) {
  CMPIObjectPath* service =
      broker.newPath(kNs, "QEL_SpareConfigurationService",
                     {{"CreationClassName", broker.text("QEL_SpareConfigurationService")},
                      {"Name", broker.text("SpareConfigService_0")},
                      {"SystemCreationClassName", broker.text("QEL_ControllerComputerSystem")},
                      {"SystemName", broker.text("qelController_0")}});
  SimResult* result = broker.newResult();
  mis.method->ft->invokeMethod(mis.method, broker.newContext("root"), &result->face, service, method, in,
                               broker.newArgs());
  unsigned long value = ~0ul;
  for (const std::string& event : result->events) {
    // The prefix is 12 characters long, so "data uint32=0" leaves "0" to convert. Without such an
    // event the value stays ~0, which callers treat as a failure because they accept only 0.
    if (event.rfind("data uint32=", 0) == 0) value = std::stoul(event.substr(12));
  }
  broker.endCall();
  return value;
}

// Until the drive view shows the spare type: the refresh the call queued
// runs on the provider's processor thread, in real time.
bool settles(SimBroker& broker, const cmpisim::ProviderMIs& mis, unsigned long wanted) {
  // Up to 600 tries with a pause of 100 ms after each give the refresh at least 60 s. A view that
  // already shows the wanted type returns without any pause.
  for (int i = 0; i < 600; ++i) {
    if (spareType(broker, mis) == wanted) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace

bool showSpareService(SimBroker& broker, const cmpisim::ProviderMIs& mis) {
  constexpr unsigned long kNone = 0, kGlobal = 1, kDedicated = 2;
  // A function rather than a value, so every request gets newly built arguments; call ends the
  // broker's call each time, and nothing built earlier is used after that.
  auto extents = [&] {
    return SimBroker::array(
        CMPI_refA,
        broker.newArray(CMPI_ref, {SimBroker::reference(broker.newPath(
                                      kNs, "QEL_PrimordialStorageExtent", {{"DeviceID", broker.text(kSpareDrive)}}))}));
  };
  auto reference = [&](const char* className, const char* id) {
    return SimBroker::reference(broker.newPath(kNs, className, {{"InstanceID", broker.text(id)}}));
  };
  // The wait runs only if the method answered 0, and it lets the view show type 0 before the next
  // assignment is sent.
  const bool freed =
      call(broker, mis, "UnassignSpares",
           broker.newArgs({{"InExtents", extents()}, {"InPool", reference("QEL_ConcreteStoragePool", "0_0")}})) == 0 &&
      settles(broker, mis, kNone);
  const unsigned long assigned = call(
      broker, mis, "AssignSpares",
      broker.newArgs({{"InExtents", extents()},
                      {"RedundancySet", reference("QEL_GlobalStorageRedundancySet", "GlobalRedundancySet_0")}}));
  const bool shown = assigned == 0 && settles(broker, mis, kGlobal);
  std::printf("  InvokeMethod QEL_SpareConfigurationService.AssignSpares, drive %s to GlobalRedundancySet_0: %lu; "
              "the drive view shows %s\n",
              kSpareDrive, assigned, shown ? "a global spare" : "no global spare");
  // No InPool this time: the drive is a global spare now, and the request names only the drive.
  const unsigned long released = call(broker, mis, "UnassignSpares", broker.newArgs({{"InExtents", extents()}}));
  // Each link runs only when the one before it held: released, shown as no spare, assigned to the
  // dedicated set, shown as dedicated. A refused request therefore costs no polling time.
  const bool back =
      released == 0 && settles(broker, mis, kNone) &&
      call(broker, mis, "AssignSpares",
           broker.newArgs({{"InExtents", extents()},
                           {"RedundancySet", reference("QEL_DedicatedStorageRedundancySet", "RedundancySet_0_0")}})) ==
          0 &&
      settles(broker, mis, kDedicated);
  std::printf("  UnassignSpares takes it back: %lu; it is the RAID 5's dedicated spare again: %s\n", released,
              back ? "yes" : "no");
  return freed && shown && back;
}

}  // namespace demo
