// Out-of-line special members of the description structs (see SimOutlinedMembers.h).

#include "sim/containers/SimContainerEngine.h"
#include "sim/containers/SimContainerSetup.h"
#include "sim/drives/SimDriveIdentity.h"
#include "sim/drives/SimDriveLogRecords.h"
#include "sim/drives/SimDriveMetadata.h"
#include "sim/drives/SimDriveOperations.h"
#include "sim/drives/SimDriveSmart.h"
#include "sim/enclosures_sas/SimEnclosures.h"
#include "sim/containers/SimFailoverSets.h"
#include "sim/settings/SimFlash.h"
#include "sim/logs_stats/SimHistoryLog.h"
#include "sim/containers/SimJobs.h"
#include "sim/logs_stats/SimLogs.h"
#include "sim/enclosures_sas/SimSas.h"
#include "sim/scenarios/SimScenario.h"
#include "sim/settings/SimSettings.h"
#include "sim/drives/SimTargetModel.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// Each struct named here must declare SIM_OUTLINED_MEMBERS in its body, and have one line here: a
// missing line fails at link time where a member is used, a second one is a redefinition.
SIM_DEFINE_OUTLINED_MEMBERS(SimDrive);
SIM_DEFINE_OUTLINED_MEMBERS(SimRawAnswer);
SIM_DEFINE_OUTLINED_MEMBERS(SimFirmware);
// The defaults work member by member, so copying a controller description copies its drives and
// firmware through their own lines here. Because the defaults follow the first declaration, a
// member that cannot be copied makes this line a compile error instead of silently deleting the
// copy.
SIM_DEFINE_OUTLINED_MEMBERS(SimControllerSpec);
// The moves are declared without noexcept, so a std::vector of such structs copies its elements
// when it grows.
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
