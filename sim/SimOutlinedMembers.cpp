// Out-of-line special members of the description structs (see SimOutlinedMembers.h).

#include "sim/SimContainerEngine.h"
#include "sim/SimContainerSetup.h"
#include "sim/SimDriveIdentity.h"
#include "sim/SimDriveLogRecords.h"
#include "sim/SimDriveMetadata.h"
#include "sim/SimDriveOperations.h"
#include "sim/SimDriveSmart.h"
#include "sim/SimEnclosures.h"
#include "sim/SimFailoverSets.h"
#include "sim/SimFlash.h"
#include "sim/SimHistoryLog.h"
#include "sim/SimJobs.h"
#include "sim/SimLogs.h"
#include "sim/SimSas.h"
#include "sim/SimScenario.h"
#include "sim/SimSettings.h"
#include "sim/SimTargetModel.h"

// The headers above have to come first, because members of a class can be defined outside it only
// where its full definition is visible. A forward declaration of any type named below would not be
// enough.
STOR_NAMESPACE_BEGIN
namespace rezsim {

// One expansion per type: naming a type twice here would define the same members twice. The order
// of the lines carries no meaning, since the types are already complete from their headers.
SIM_DEFINE_OUTLINED_MEMBERS(SimDrive);
SIM_DEFINE_OUTLINED_MEMBERS(SimRawAnswer);
SIM_DEFINE_OUTLINED_MEMBERS(SimFirmware);
SIM_DEFINE_OUTLINED_MEMBERS(SimControllerSpec);
// A scenario holds its controllers by value, and each controller its drives, so copying one
// scenario copies the whole tree through the members of SimControllerSpec and SimDrive.
SIM_DEFINE_OUTLINED_MEMBERS(SimScenario);
SIM_DEFINE_OUTLINED_MEMBERS(SimSettings);
SIM_DEFINE_OUTLINED_MEMBERS(SimLogs);
SIM_DEFINE_OUTLINED_MEMBERS(SimFlash);
SIM_DEFINE_OUTLINED_MEMBERS(SimHistoryLog);
SIM_DEFINE_OUTLINED_MEMBERS(SimEnclosure);
SIM_DEFINE_OUTLINED_MEMBERS(SimEnclosures);
SIM_DEFINE_OUTLINED_MEMBERS(SimSas);
SIM_DEFINE_OUTLINED_MEMBERS(SimContainer);
SIM_DEFINE_OUTLINED_MEMBERS(SimContainerSetup);
SIM_DEFINE_OUTLINED_MEMBERS(SimDriveMetadata);
SIM_DEFINE_OUTLINED_MEMBERS(SimTargetModel);
SIM_DEFINE_OUTLINED_MEMBERS(SimDriveIdentity);
SIM_DEFINE_OUTLINED_MEMBERS(SimDriveSmart);
SIM_DEFINE_OUTLINED_MEMBERS(SimFailoverSets);
SIM_DEFINE_OUTLINED_MEMBERS(SimDriveOperationState);
SIM_DEFINE_OUTLINED_MEMBERS(SimDeviceOperations);
SIM_DEFINE_OUTLINED_MEMBERS(SimSlice);
SIM_DEFINE_OUTLINED_MEMBERS(SimDriveErrors);
SIM_DEFINE_OUTLINED_MEMBERS(SimDeadDrive);
SIM_DEFINE_OUTLINED_MEMBERS(SimJob);
SIM_DEFINE_OUTLINED_MEMBERS(SimScript);

}  // namespace rezsim
STOR_NAMESPACE_END
