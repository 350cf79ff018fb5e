#pragma once
// Scenario lines that give the current controller hardware a profile lacks:
//   backup-unit                       a battery backup unit (BLBU), installed,
//                                     ready and healthy, in the battery replies
//   ses-parts <type> <count> ...      SES-2 element types (cooling 3, power
//                                     supply 2, temperature sensor 4 ...) after
//                                     the slots of each of its SES-2 enclosures
//   sata-drive <bus> <target>         its drive at that address is a serial ATA
//                                     drive on the serial SCSI channel
//   supercap                          a supercapacitor backup unit, ready, that
//                                     reports its temperature threshold and its
//                                     life estimate
//   perf-mode <number>                it reports performance-mode sets and keeps
//                                     that mode, every switch and parameter valid

#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimControllerSpec;

// False when `key` is none of these lines; throws std::invalid_argument on a
// line of these keys that cannot be applied.
bool simParseHardwareLine(const std::string& key, const std::vector<std::string>& args, SimControllerSpec& controller);

}  // namespace rezsim
STOR_NAMESPACE_END
