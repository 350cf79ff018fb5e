#pragma once
// The wrappers that give drives spare roles or take them away. A list of
// drives is checked whole against the library's tree before the first
// command: an empty list, one that spans controllers or names a drive twice,
// or a named logical drive that does not exist is refused with 4; a drive
// that may not take or lose the role (DriveRoleChecks.h) with 6. When the
// controller refuses a drive although the checks passed, the drives changed
// before it get their old role back. So an answer of 0 means every named
// drive holds (or no longer holds) the role, and any other answer means no
// role changed. The tree is read again after a change, so that the cache
// refresh queued after the call and the next call see the controller's
// spares as they now are.

#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "RaidLib/Util/Ret.h"

ACCESS_NAMESPACE_BEGIN

// Spares are global when the logical-drive id is this value.
constexpr unsigned int kGlobalSpare = 0xFFFFFFFFu;

// Every drive becomes a global spare (kGlobalSpare) or a dedicated spare of
// the logical drive.
unsigned int rezifCreateSpare(std::vector<_pdiskIdf>& keys, STORLIB_NS::Ret& ret, unsigned int logicalDriveId);
// Every drive stops being a global spare (kGlobalSpare; a drive that holds
// another spare role beside it is refused: the library's release would take
// that one too) or a dedicated spare of the logical drive. An empty list
// changes nothing and answers 0.
unsigned int rezifUnassignSpares(std::vector<_pdiskIdf>& keys, STORLIB_NS::Ret& ret, unsigned int logicalDriveId);
// One drive's release, as rezifUnassignSpares.
unsigned int rezifUnassignGlobalSpare(_pdiskIdf& key, STORLIB_NS::Ret& ret);
unsigned int rezifUnassignPoolSpare(_pdiskIdf& key, STORLIB_NS::Ret& ret, unsigned short logicalDriveId);

ACCESS_NAMESPACE_END
