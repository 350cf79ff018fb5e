/*
 * Refuses a drive by its spare type first and its state second, so a dead hot spare is reported as
 * a spare.
 */
#include "RaidModel/Implementation/Qel/Devices/QelMemberDriveRole.h"

#include "RaidModel/Interface/Devices/HardDrive.h"

STOR_NAMESPACE_BEGIN

namespace {
constexpr int kMemberDriveDead = 2;
}  // namespace

const char* qelRefusedMemberRole(const HardDrive& drive) {
  if (drive.getSpareType() != 0) return "member drive is a hot spare";
  if (drive.getState() == kMemberDriveDead) return "member drive is dead";
  return nullptr;
}

STOR_NAMESPACE_END
