/*
 * Builds two controllers by altering ready-made profiles. The first has two drives, looked up by
 * address, changed in place and a tape drive appended. The second gets a partition table and a
 * container, which must agree on number and size to describe one mirror.
 */
#include "sim/scenarios/SimDriveWalkScenario.h"

#include <array>
#include <vector>

#include "sim/drives/SimTapeDrive.h"
#include "sim/enclosures_sas/SimSesSlots.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimControllerReports.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

using W = SimDriveWalkLayout;

constexpr uint64_t kMirrorMemberBlocks = 0x10000;

SimDrive& walkDriveAt(SimControllerSpec& c, uint32_t bus, uint32_t target) {
  for (SimDrive& d : c.drives) {
    if (d.bus == bus && d.target == target) return d;
  }
  // An unmatched address falls back to the first drive, so the list must not be empty.
  return c.drives.front();
}

// The drive's second port, attached to the same expander at its own
// address.
void addSecondPort(SimDrive& drive, uint64_t expander) {
  // simReportDrivePhys takes the full set, at most two, so the existing PHY stays in front and the
  // new one gets number 1.
  std::vector<std::array<uint8_t, 48>> phys = drive.model.sasPhys;
  phys.push_back(simDiskSasPhy(1, W::kSecondPortAddress, expander));
  simReportDrivePhys(drive, phys);
}

// kes1: the older controller with its two drives mirrored.
SimControllerSpec olderControllerWithMirror() {
  SimControllerSpec c = SimScenario::olderController();
  SimContainerSetup& s = c.containers;
  // Entry 0 stays a default partition; the two members become entries 1 and 2.
  s.table.assign(1, SimPartition{});
  for (uint16_t member = 0; member < 2; ++member) {
    SimPartition p;
    p.at(member, kDataStart, kMirrorMemberBlocks).owner(c.identity.serial[0], c.identity.serial[1]).age(1).flags(1);
    p.created(126, SimPartition::packedDateTime(3, 16, 14, 7, 9), 1, 2);
    s.table.push_back(p.primary(kMirror, W::kOlderMirror, 2, member).mirrorInUse());
  }
  SimContainer mirror;
  mirror.number = W::kOlderMirror;
  mirror.uid = 0x200;
  mirror.type = kMirror;
  mirror.name = "oldmirror";
  // A mirror is as large as one member: 0x10000 blocks, not 0x20000.
  mirror.blocks = kMirrorMemberBlocks;
  s.containers = {mirror};
  return c;
}

}  // namespace

SimScenario simDriveWalkScenario() {
  SimScenario scenario = simRichScenario(SimRichProfile::Classic);
  SimControllerSpec& rich = scenario.controllers.front();
  const SimRichAddresses at{0};
  simReportSataOnSas(walkDriveAt(rich, SimRichLayout::busOf(W::kSataDrive), SimRichLayout::targetOf(W::kSataDrive)));
  addSecondPort(walkDriveAt(rich, SimRichLayout::busOf(W::kTwoPortDrive), SimRichLayout::targetOf(W::kTwoPortDrive)),
                at.expander());
  rich.drives.push_back(simTapeDrive(W::kTapeBus, W::kTapeTarget));
  // Added after the last use of `rich`, since growing the list may invalidate that reference.
  scenario.controllers.push_back(olderControllerWithMirror());
  return scenario;
}

}  // namespace rezsim
STOR_NAMESPACE_END
