/*
 * Looks hard drives and logical drives up by address in the library's current tree and judges from
 * their state, spare type, assignments and chunks whether a drive may take or lose a role. The
 * lookups yield pointers into that tree, and the refusal checks combine the small predicates into
 * one answer, the first reason that applies. readTreeAgainForGoneDrives replaces the tree, so it
 * belongs before the lookups whose pointers a caller keeps.
 */
#include "CIM_Providers/access/wrappers/DriveRoleChecks.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"

ACCESS_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

// The controller family's spare types and drive states.
constexpr int kRoleGlobal = 1;
constexpr int kRoleDedicated = 2;
constexpr int kDriveStateDead = 2, kDriveStateSpare = 4, kDriveStateEmpty = 7, kDriveStateUnsupported = 8;
// The chunk a dedicated spare carries below each logical drive it serves.
constexpr int kSpareChunkType = 3;

RaidObject* treeObject(StorLibPlugin& library, const Addr& address) {
  System* system = library.getSystem();
  return system == nullptr ? nullptr : system->getObject(address);
}

}  // namespace

HardDrive* treeHardDrive(StorLibPlugin& library, const Addr& address) {
  RaidObject* object = treeObject(library, address);
  // The type test guards the static_cast: an address that leads to another kind of object gives
  // null, just like an unknown one.
  return object != nullptr && object->isInstanceOf("HardDrive") ? static_cast<HardDrive*>(object) : nullptr;
}

LogicalDrive* treeLogicalDrive(StorLibPlugin& library, const Addr& address) {
  RaidObject* object = treeObject(library, address);
  return object != nullptr && object->isInstanceOf("LogicalDrive") ? static_cast<LogicalDrive*>(object) : nullptr;
}

bool isGoneFromTree(StorLibPlugin& library, const Addr& address) {
  const HardDrive* drive = treeHardDrive(library, address);
  if (drive == nullptr) return true;
  // The vendor field is measured within its own size, so a text that fills it without a
  // terminating zero is not read past its end.
  const std::string vendor(drive->vendor, strnlen(drive->vendor, sizeof drive->vendor));
  return strcasecmp(vendor.c_str(), "*MISSING*") == 0;
}

bool readTreeAgainForGoneDrives(StorLibPlugin& library, const std::vector<Addr>& drives) {
  bool gone = false;
  // Once one drive is found gone the rest are not looked up; an empty list reads nothing and gives
  // false.
  for (const Addr& drive : drives) gone = gone || isGoneFromTree(library, drive);
  if (!gone) return false;
  if (library.getSystemConfig().getReturn() != 0)
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Reading the configuration again for a named drive failed");
  // A failed read is logged and still answers true, so the caller looks its drives up again either
  // way.
  return true;
}

bool carriesMemberChunk(HardDrive& drive) {
  for (const Chunk* chunk : drive.getChunks()) {
    if (static_cast<int>(chunk->getChunkType()) != kSpareChunkType) return true;
  }
  return false;
}

bool isOutOfService(const HardDrive& drive) {
  const int state = static_cast<int>(drive.getState());
  return state == kDriveStateDead || state == kDriveStateEmpty || state == kDriveStateUnsupported;
}

bool holdsSpareRole(const HardDrive& drive) {
  // One sign is enough: a drive with spare type 0 still counts when it is assigned to a logical
  // drive, is a candidate or is in the spare state.
  return static_cast<int>(drive.getSpareType()) != 0 || drive.getAssignedLogicalDriveCount() != 0 ||
         drive.isCandidateSpare || static_cast<int>(drive.getState()) == kDriveStateSpare;
}

bool isDedicatedTo(const HardDrive& drive, const LogicalDrive& logical) {
  for (unsigned long i = 0; i < drive.getAssignedLogicalDriveCount(); ++i) {
    const LogicalDrive* assigned = drive.getAssignedLogicalDrive(i);
    // The match goes by address, not by object pointer, and empty slots are skipped.
    if (assigned != nullptr && assigned->getAddr2().IsEqual2(logical.getAddr2())) return true;
  }
  return false;
}

const char* spareAssignmentRefusal(HardDrive& drive, const LogicalDrive* logical) {
  if (isOutOfService(drive)) return "the drive is failed or gone";
  if (drive.jbod) return "the drive is a JBOD";
  if (carriesMemberChunk(drive)) return "the drive carries a logical drive's data";
  // A drive of type 2 is refused as global but accepted for a further logical drive; one of type 1
  // is refused as dedicated but accepted as global again.
  const int type = static_cast<int>(drive.getSpareType());
  // A spare is global or dedicated, never both at once.
  if (logical == nullptr && (type == kRoleDedicated || drive.getAssignedLogicalDriveCount() != 0))
    return "the drive is a dedicated spare";
  if (logical != nullptr && type == kRoleGlobal) return "the drive is a global spare";
  return nullptr;
}

const char* spareReleaseRefusal(const HardDrive& drive, const LogicalDrive* logical) {
  // For a named logical drive the assignment list alone decides; the spare type is not consulted.
  if (logical != nullptr) return isDedicatedTo(drive, *logical) ? nullptr : "the drive is no spare of that logical drive";
  // The library's global release takes every role the drive holds: it may
  // run only where the global role is the one there is.
  if (static_cast<int>(drive.getSpareType()) == kRoleGlobal && drive.getAssignedLogicalDriveCount() == 0 &&
      !drive.isCandidateSpare)
    return nullptr;
  return "the drive is not a global spare only";
}

// Member chunks already on the drive are no obstacle here, unlike in spareAssignmentRefusal.
const char* newMemberRefusal(const HardDrive& drive) {
  if (isOutOfService(drive)) return "the drive is failed or gone";
  if (holdsSpareRole(drive)) return "the drive is a spare";
  return nullptr;
}

ACCESS_NAMESPACE_END
