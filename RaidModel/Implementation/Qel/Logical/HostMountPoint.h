#pragma once
// The mount point of a container's host device, from the host's mount
// table ("/etc/mtab", reached through the path and OS seams).

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// The second field of the table line whose first field is the device name
// (its first "rdsk" read as "dsk"); "unknown" when the table cannot be read,
// "empty" for an empty device name, "none" when no line names the device.
std::string hostMountPoint(const std::string& deviceName);

STOR_NAMESPACE_END
