#pragma once
// The drives a creation or migration request names, checked against the
// library's tree before the first command: a drive that is failed or gone,
// or that holds a spare role, takes no new member chunk (the controller
// would make one drive a member and a spare at once, or rebuild onto a dead
// one). A JBOD holds the host's data: how far a request may name one is the
// caller's rule. A refusal is logged with the drive and answers 4.

#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "RaidLib/Util/LogicalDriveSpec.h"

STOR_NAMESPACE_BEGIN
class StorLibPlugin;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

enum class JbodMembers {
  Refused,        // a migration: a JBOD is no logical drive's member
  Converted,      // the creation engine converts one JBOD by its own rule
  WholeDriveOnly  // a client's own chunks: one simple volume over the JBOD's whole space
};

// 0 when every drive the chunks name may take a new member chunk, else 4.
// A request that names no drive, or a drive the tree does not hold, is left
// to the engine that refuses it.
_REZIF_Return checkNamedMemberDrives(STORLIB_NS::StorLibPlugin& library, uint32_t controller,
                                     STORLIB_NS::LogicalDriveSpec& request, JbodMembers jbods);

ACCESS_NAMESPACE_END
