#pragma once
// Container commands that build containers from containers (171 volume set,
// 172 stripe set), erase a container (59) and delete several containers by
// uid (264), applied to the controller's container model.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;
struct SimContainer;
struct SimContainerSetup;

// SimSecondaryContainers.cpp.
void installSecondaryContainerCommands(SimController& controller);
// SimContainerErasure.cpp: CT 59 and CT 264.
void installContainerErasureCommands(SimController& controller);
// SimContainerDeletion.cpp: CT 17 by number or uid, and CT 250.
void installContainerDeletionCommands(SimController& controller);

// The configured container with this uid (0 names none), or null.
SimContainer* simContainerByUid(SimContainerSetup& s, uint32_t uid);
// 1 when a partition makes the container a member of a multilevel one.
bool isMemberOfMultilevel(const SimContainerSetup& s, uint32_t number);
// Destroys a container: its partitions go, containers built from it are
// single-level again, and snapshots paired with it see their partner
// released.
void simDestroyContainer(SimContainerSetup& s, SimContainer& c);
// Deletes a container as CT 17 does: its dedicated spares are released, it
// is destroyed (with the other two containers of a migration it takes part
// in), and every AIF receiver hears of it. A test deleting one as
// another host would calls it too.
void simDeleteContainer(SimController& controller, SimContainer& c);
// Tells every AIF receiver that a container changed (firmware event 4: a
// member failed), was added (15) or deleted (16).
enum : uint32_t { SIM_EVENT_CONTAINER_CHANGED = 4, SIM_EVENT_CONTAINER_ADDED = 15, SIM_EVENT_CONTAINER_DELETED = 16 };
void simAnnounceContainer(SimController& controller, uint32_t event, uint32_t number);
// Marks the snapshots that name `number` as their partner released (the
// first snapshot flag, byte 557 of their record).
void simReleaseSnapshotPartners(SimContainerSetup& s, uint32_t number);

}  // namespace rezsim
STOR_NAMESPACE_END
