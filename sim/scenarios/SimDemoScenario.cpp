#include "sim/scenarios/SimDemoScenario.h"

#include "sim/scenarios/SimRichScenario.h"

#include <map>
#include <vector>

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kSecondSerial0 = 0x11229944u;
constexpr uint32_t kSecondMfgSerial[3] = {0x4B563938u, 0x30303032u, 0x32324B56u};
// The second controller's logical drives: unique ids of their own.
constexpr uint32_t kSecondUidOffset = 0x1000u;
constexpr const char* kSecondDriveSerialPrefix = "B";
// The second controller's generic nodes follow the first one's.
constexpr int kGenericNodeOffset = 16;

// Gives the controller's logical drives unique ids of their own, wherever
// the controller names them: the containers, the logical-device words that
// refer to other containers, and the dedicated spares.
void giveOwnUids(SimControllerSpec& c) {
  std::map<uint32_t, uint32_t> renamed;
  for (SimContainer& container : c.containers.containers) {
    renamed[container.uid] = container.uid + kSecondUidOffset;
    container.uid += kSecondUidOffset;
  }
  for (SimContainer& container : c.containers.containers) {
    for (auto& word : container.logDevWords) {
      auto to = renamed.find(word.second);
      if (to != renamed.end()) word.second = to->second;
    }
  }
  std::map<uint32_t, std::vector<uint32_t>> dedicated;
  for (const auto& set : c.failover.dedicated) dedicated[renamed.count(set.first) ? renamed[set.first] : set.first] = set.second;
  c.failover.dedicated = dedicated;
}

// Gives the controller another identity: its serial numbers, the partitions
// it owns, its logical drives' unique ids and its drives' generic nodes and
// serial numbers.
void makeSecond(SimControllerSpec& c) {
  const uint32_t oldSerial0 = c.identity.serial[0];
  c.identity.serial[0] = kSecondSerial0;
  for (size_t i = 0; i < 3; ++i) c.identity.mfgSerial[i] = kSecondMfgSerial[i];
  giveOwnUids(c);
  auto reOwn = [&](SimPartition& p) {
    if (p.ownerId() == oldSerial0) p.owner(kSecondSerial0, c.identity.serial[1]);
  };
  for (SimPartition& p : c.containers.table) reOwn(p);
  for (SimSlice& slice : c.containers.slices) {
    for (SimPartition& p : slice.onDisk) reOwn(p);
  }
  for (SimDrive& drive : c.drives) {
    if (drive.sgIndex >= 0) drive.sgIndex += kGenericNodeOffset;
    // Drives of their own: serial numbers that the first controller's drives do not have.
    if (!drive.model.serial.empty()) drive.model.serial = kSecondDriveSerialPrefix + drive.model.serial;
  }
}

}  // namespace

SimScenario simTwoRichControllers() {
  SimScenario scenario = simRichScenario(SimRichProfile::Classic);
  // The second board: the same layout, its own drives and expander.
  scenario.controllers.push_back(simRichScenario(SimRichProfile::Classic, 1).controllers.front());
  makeSecond(scenario.controllers.back());
  return scenario;
}

}  // namespace rezsim
STOR_NAMESPACE_END
