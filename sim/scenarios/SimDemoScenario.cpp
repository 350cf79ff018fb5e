#include "sim/scenarios/SimDemoScenario.h"

#include "sim/scenarios/SimRichScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kSecondSerial0 = 0x11229944u;
constexpr uint32_t kSecondMfgSerialWord = 0x32324B56u;
// The second controller's generic nodes follow the first one's.
constexpr int kGenericNodeOffset = 16;

// Gives the controller another identity: its serial number, manufacturing
// serial, the partitions it owns and its drives' generic nodes.
void makeSecond(SimControllerSpec& c) {
  const uint32_t oldSerial0 = c.identity.serial[0];
  c.identity.serial[0] = kSecondSerial0;
  c.identity.mfgSerial[2] = kSecondMfgSerialWord;
  auto reOwn = [&](SimPartition& p) {
    if (p.ownerId() == oldSerial0) p.owner(kSecondSerial0, c.identity.serial[1]);
  };
  for (SimPartition& p : c.containers.table) reOwn(p);
  for (SimSlice& slice : c.containers.slices) {
    for (SimPartition& p : slice.onDisk) reOwn(p);
  }
  for (SimDrive& drive : c.drives) {
    if (drive.sgIndex >= 0) drive.sgIndex += kGenericNodeOffset;
  }
}

}  // namespace

SimScenario simTwoRichControllers() {
  SimScenario scenario = simRichScenario(SimRichProfile::Classic);
  scenario.controllers.push_back(scenario.controllers.front());
  makeSecond(scenario.controllers.back());
  return scenario;
}

}  // namespace rezsim
STOR_NAMESPACE_END
