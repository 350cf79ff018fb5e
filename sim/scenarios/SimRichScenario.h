#pragma once
// A fully populated controller for whole-tree reads: two serial SCSI
// channels, six drives (two SSDs and a sleeping serial ATA drive), an SES-2
// and a SAF-TE enclosure, a global spare whose drive has gone and a
// dedicated spare, a RAID 5 and a RAID 1, a level migration under way, an
// SSD-cache volume, preserved cache data, controller PHYs and a connector
// map with a device entry on no connector. It offers RAID 50.
//
// The same layout comes in two forms: the classic one, whose firmware is
// asked container by container and device by device, and the cached one,
// whose firmware announces its cached device configuration.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

enum class SimRichProfile { Classic, Cached };

// What the rich controller holds, for the tests that read it back.
struct SimRichLayout {
  // Containers by number.
  static constexpr uint32_t kRaid5 = 0;
  static constexpr uint32_t kRaid1 = 1;
  static constexpr uint32_t kMigration = 2;  // the container under migration
  static constexpr uint32_t kSsdCache = 3;
  static constexpr uint32_t kMigrationDestination = 6;
  static constexpr uint32_t kMigrationSource = 7;
  // The highest top-level logical-drive number (extended limits): numbers 0
  // to 3 are taken, 4 and 5 are free for new logical drives, and the
  // migration's halves are numbered above it.
  static constexpr uint16_t kTopLevelLimit = 5;
  // Unique identifiers: 0x100 + the container number.
  static constexpr uint32_t uidOf(uint32_t container) { return 0x100u + container; }

  // Drives: bus 0 targets 0-2 hard drives, bus 1 targets 0-1 SSDs, bus 1
  // target 2 the sleeping serial ATA drive; drive i on slice i.
  static constexpr uint32_t kDrives = 6;
  static constexpr uint32_t kSleepingDrive = 5;   // the RAID 5's dedicated spare
  static constexpr uint32_t kVanishedSlice = 6;   // the global spare no drive holds any more,
  static constexpr uint32_t kVanishedBus = 1, kVanishedTarget = 3;  // last seen here
  static constexpr uint32_t busOf(uint32_t drive) { return drive < 3 ? 0 : 1; }
  static constexpr uint32_t targetOf(uint32_t drive) { return drive < 3 ? drive : drive - 3; }

  // World-wide names (SAS addresses) of the drives; the expander's and the
  // controller's addresses; the SES-2 enclosure's logical identifier.
  static constexpr uint64_t wwnOf(uint32_t drive) { return 0x5000C50000A00000ull + drive; }
  static constexpr uint64_t kExpanderAddress = 0x500605B000C74300ull;
  static constexpr uint64_t kControllerAddress = 0x500605B000C74000ull;
  static constexpr uint64_t kEnclosureLogicalId = 0x500605B000C7437Eull;

  // Enclosure processors: the SES-2 one (enclosure index 0; four slots with
  // drives 0-2, its pages and its expander) and the SAF-TE one (index 1;
  // slots with drives 3-5).
  static constexpr uint32_t kSesBus = 0, kSesTarget = 14;
  static constexpr uint32_t kSafteBus = 1, kSafteTarget = 6;

  // Controller PHYs, one per port.
  static constexpr uint32_t kPhys = 8;

  // Connector map: two connectors (indexes 0 and 1), five device entries,
  // the last on connector 7, which the map does not list.
  static constexpr uint32_t kConnectors = 2;
  static constexpr uint32_t kConnectorDevices = 5;
  static constexpr uint32_t kOrphanConnector = 7;

  // Preserved cache: version 2, two entries, the firmware's total.
  static constexpr uint32_t kPreservedVersion = 2;
  static constexpr uint32_t kPreservedTotal = 2000;
};

// The SAS addresses of one rich controller's drives, expander, own PHYs
// and SES-2 enclosure. Unit 0 has the layout's addresses; another unit of
// the same layout on one machine has addresses of its own, as another
// board with other drives would.
struct SimRichAddresses {
  uint32_t unit = 0;
  uint64_t wwnOf(uint32_t drive) const { return SimRichLayout::wwnOf(drive) + (uint64_t{unit} << 8); }
  uint64_t expander() const { return SimRichLayout::kExpanderAddress + (uint64_t{unit} << 12); }
  uint64_t controller() const { return SimRichLayout::kControllerAddress + (uint64_t{unit} << 12); }
  uint64_t enclosureLogicalId() const { return SimRichLayout::kEnclosureLogicalId + (uint64_t{unit} << 12); }
};

// The rich controller (kes0) in the given form, with the addresses of
// `unit`.
SimScenario simRichScenario(SimRichProfile profile, uint32_t unit = 0);

}  // namespace rezsim
STOR_NAMESPACE_END
