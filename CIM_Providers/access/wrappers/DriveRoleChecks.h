#pragma once
// What the library's tree says a drive may take on, asked before the first
// command of a request that names it: a spare role, or a new member chunk.
// Each check answers null when the drive may, else the reason, for the log.
// A request naming several drives checks them all first, so that a refusal
// leaves the controller as it was.

#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/Addr.h"

STOR_NAMESPACE_BEGIN
class HardDrive;
class LogicalDrive;
class StorLibPlugin;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

// The hard drive at the address in the library's current tree, or null.
STORLIB_NS::HardDrive* treeHardDrive(STORLIB_NS::StorLibPlugin& library, const STORLIB_NS::Addr& address);
// The logical drive at the address in the library's current tree, or null.
STORLIB_NS::LogicalDrive* treeLogicalDrive(STORLIB_NS::StorLibPlugin& library, const STORLIB_NS::Addr& address);

// Whether the tree holds no drive at the address, or only the dead
// placeholder it keeps for a member or spare that the controller lists while
// the drive is out of its bay.
bool isGoneFromTree(STORLIB_NS::StorLibPlugin& library, const STORLIB_NS::Addr& address);
// The tree keeps what the monitor's last read saw: a drive pushed back into
// its bay since is gone from it. The tree is read again when one of the
// named drives is gone from it, and only then. The read frees every object
// of the old tree: nothing found in it before may be used after. True when
// the tree was read.
bool readTreeAgainForGoneDrives(STORLIB_NS::StorLibPlugin& library, const std::vector<STORLIB_NS::Addr>& drives);

// Whether the drive carries a chunk of a logical drive's data (a spare's
// chunk is none).
bool carriesMemberChunk(STORLIB_NS::HardDrive& drive);
// Whether the drive is failed, gone or unusable to the controller.
bool isOutOfService(const STORLIB_NS::HardDrive& drive);
// Whether the drive holds any spare role: global, dedicated or candidate.
bool holdsSpareRole(const STORLIB_NS::HardDrive& drive);
// Whether the drive is a dedicated spare of that logical drive.
bool isDedicatedTo(const STORLIB_NS::HardDrive& drive, const STORLIB_NS::LogicalDrive& logical);

// Why the drive may not become a global spare (logical null) or a spare
// dedicated to the logical drive; null when it may.
const char* spareAssignmentRefusal(STORLIB_NS::HardDrive& drive, const STORLIB_NS::LogicalDrive* logical);
// Why the drive may not lose that spare role; null when it holds it.
const char* spareReleaseRefusal(const STORLIB_NS::HardDrive& drive, const STORLIB_NS::LogicalDrive* logical);
// Why the drive may not take a new member chunk; null when it may. A JBOD
// is left to the caller: only its own conversion may name it.
const char* newMemberRefusal(const STORLIB_NS::HardDrive& drive);

ACCESS_NAMESPACE_END
