#pragma once
// Values of the controller's records, replies and event codes that several
// units of the controller family compare with or send, and the refusal text
// of a hard drive without an attachment.

#include <cstddef>
#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Controller status: the controller answers.
constexpr int kControllerOk = 0;
// Automatic-failover option bit.
constexpr unsigned int kAutomaticFailoverOn = 4;
// Physical device state of a dead (failed) drive.
constexpr int kDriveDead = 2;
// Spare type of a global spare.
constexpr int kSpareGlobal = 1;
// Device usage: the drive carries a partition table.
constexpr uint32_t kUsagePartitioned = 2;
// SRB status of a pass-through command that succeeded.
constexpr unsigned int kSrbSuccess = 1;
// Probe version from which a device record carries enclosure slots.
constexpr unsigned int kProbeVersionWithSlots = 4;
// General information: offset of the capability word.
constexpr size_t kGiCapabilities = 2600;
// Container record: the morph role of the destination container.
constexpr uint32_t kMorphRoleDestination = 3;
// Logical drive flags: a redundancy task is running (bits 2 and 3).
constexpr uint32_t kFlagRedundancyTask = 12;
// Event codes of a drive inserted into or removed from an enclosure.
constexpr uint32_t kEnclosureDriveInsertion = 24;
constexpr uint32_t kEnclosureDriveRemoval = 25;

constexpr const char* kNoAttachment = "Hard drive object had no attachment";

STOR_NAMESPACE_END
