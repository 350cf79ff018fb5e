#pragma once
// Whether a hard drive may take a new member of a logical drive, read from
// the tree before anything is sent: the controller keeps a drive a member
// or a spare, never both, and puts no data on a drive that is dead.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class HardDrive;

// The refusal text for a drive that may not take a new member (a spare,
// global or dedicated, or a dead drive); null when it may. A JBOD is left
// to the caller: a simple volume may take one over.
const char* qelRefusedMemberRole(const HardDrive& drive);

STOR_NAMESPACE_END
