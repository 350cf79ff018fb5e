// Operations on single drives as a controller carries them out. Device tasks
// (sub-command 48: 4 verify, word 8 the repair flag; 6 zero; 9 the
// controller's secure erase) start a job on the drive that the job lists
// show; a drive that already runs one, or was taken down, answers ST_IO.
// ATA security (sub-command 52): 12 sets the password (ST_EXIST while one is
// set), 13 clears it (ST_INVAL without a password, 10017 for a wrong one),
// 11 starts the ATA erase with it; a frozen drive aborts all three (ST_IO).
// Target control (80) takes a drive down (6) or brings it back (5); nexus
// control (96) answers its state in reply word 1. Container commands: 241
// switches the identify light, 242/243 make the drive on slice p0 a JBOD and
// back (403/405 in r0; a drive that holds a logical drive, is a spare, or is
// down or failed is refused), 257 keeps the three wear-out words.

#include "sim/drives/SimDriveOperations.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimFailover.h"
#include "sim/containers/SimMorph.h"
#include "sim/drives/SimLostDriveMembers.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kExist = 17, kBadHandle = 10001, kWrongPassword = 10017;
constexpr size_t kFibSizeField = 8;
constexpr size_t kIoctlHeader = 20;  // data words before the payload

constexpr size_t kTaskRequest = 56, kTaskCode = 0, kTaskRepair = 8, kTaskPassword = 23, kPasswordField = 33;
enum : uint32_t { kVerify = 4, kZero = 6, kSecureErase = 9, kAtaErase = 11, kSetPassword = 12, kClearPassword = 13 };
// Job types of the job lists.
enum : uint32_t { kZeroJob = 2, kVerifyJob = 3, kVerifyRepairJob = 5, kSecureEraseJob = 7, kAtaEraseJob = 9 };
enum : uint32_t { kBringBack = 5, kTakeDown = 6 };
enum : uint32_t { kNexusQuery = 0, kNexusAction1 = 1, kNexusAction2 = 2, kNexusGone = 2 };

constexpr uint32_t kJbodCreated = 403, kJbodDeleted = 405;

// A drive that holds a logical drive or stands by as a spare is the
// controller's own; it is not passed to the host.
bool holdsArrayData(SimController& c, uint32_t slice) {
  return c.containers().setup().carriesContainer(slice) || c.spec().failover.isSpare(slice);
}

size_t payloadLength(const unsigned char* fib) {
  const size_t size = recordU16(fib, kFibSizeField);
  return size > kIoctlHeader ? size - kIoctlHeader : 0;
}

bool runsJob(SimController& c, uint32_t handle) {
  for (const SimJob& job : c.jobs().all()) {
    if (job.target == handle && job.type >= 2 && job.type <= 9 && (job.status == 102 || job.status == 101)) {
      return true;
    }
  }
  return false;
}

uint32_t startJob(SimController& c, const SimDrive& drive, uint32_t handle, uint32_t type) {
  if (drive.operations.down || drive.operations.failed || runsJob(c, handle)) return kIo;
  SimJob job;
  job.type = type;
  job.target = handle;
  job.total = drive.capacity;
  const uint32_t id = c.jobs().add(job);
  c.jobs().reportProgress(c.aif(), {id});
  return kOk;
}

uint32_t deviceTask(SimController& c, SimDrive& drive, uint32_t handle, const unsigned char* payload) {
  switch (recordU32(payload, kTaskCode)) {
    case kVerify:
      return startJob(c, drive, handle, recordU32(payload, kTaskRepair) == 1 ? kVerifyRepairJob : kVerifyJob);
    case kZero:
      return startJob(c, drive, handle, kZeroJob);
    case kSecureErase:
      return startJob(c, drive, handle, kSecureEraseJob);
    default:
      return kInvalid;
  }
}

// The password of the request, or false when its field holds no terminator.
bool passwordOf(const unsigned char* payload, std::string& out) {
  const unsigned char* field = payload + kTaskPassword;
  const void* end = memchr(field, 0, kPasswordField);
  if (end == nullptr) return false;
  out.assign(reinterpret_cast<const char*>(field), static_cast<const unsigned char*>(end) - field);
  return true;
}

uint32_t ataSecurity(SimController& c, SimDrive& drive, uint32_t handle, const unsigned char* payload) {
  std::string password;
  if (!passwordOf(payload, password)) return kInvalid;
  std::string& current = drive.operations.ataPassword;
  if (drive.operations.ataFrozen) return kIo;
  switch (recordU32(payload, kTaskCode)) {
    case kSetPassword:
      if (password.empty()) return kInvalid;
      if (!current.empty()) return kExist;
      current = password;
      return kOk;
    case kClearPassword:
      if (current.empty()) return kInvalid;
      if (current != password) return kWrongPassword;
      current.clear();
      return kOk;
    case kAtaErase: {
      if (current.empty()) return kInvalid;
      if (current != password) return kWrongPassword;
      const uint32_t status = startJob(c, drive, handle, kAtaEraseJob);
      // The erase ends with the drive's security switched off.
      if (status == kOk) current.clear();
      return status;
    }
    default:
      return kInvalid;
  }
}

// A drive taken down is lost to the controller as a failed one is: it leaves
// every spare set, and its members go dead, so a redundant container fails
// over onto a spare (a rebuild onto the drive ends with errors) and a stripe
// on it is dead. Brought back, the drive answers again; its members stay dead
// until the host deals with them.
uint32_t targetControl(SimController& c, SimDrive& drive, const unsigned char* payload) {
  switch (recordU32(payload, 0)) {
    case kTakeDown:
      drive.operations.down = true;
      simDropSpareRoles(c, drive.slice);
      simMarkMembersDead(c, drive.slice);
      return kOk;
    case kBringBack:
      drive.operations.down = false;
      return kOk;
    default:
      return kInvalid;
  }
}

uint32_t nexusControl(SimController& c, SimDrive* drive, unsigned char* payload) {
  if (!c.spec().firmware.deviceOperations.nexusControl) return kUnknownStatus;
  const uint32_t action = recordU32(payload, 0);
  if (action > kNexusAction2) return kInvalid;
  if (drive == nullptr || drive->operations.nexusState >= kNexusGone) {
    setRecordU32(payload, 4, drive == nullptr ? kNexusGone : drive->operations.nexusState);
    return kOk;
  }
  uint32_t& state = drive->operations.nexusState;
  if (action == kNexusQuery) {
    setRecordU32(payload, 4, state);
    return kOk;
  }
  state = action == kNexusAction1 ? 1 : 0;
  setRecordU32(payload, 4, 1);
  return kOk;
}

SimDrive* driveOfSlice(SimController& c, uint32_t slice) {
  for (SimDrive& d : c.spec().drives) {
    if (d.slice == slice) return &d;
  }
  return nullptr;
}

}  // namespace

bool simDriveServes(SimController& controller, uint32_t slice) {
  const SimDrive* drive = driveOfSlice(controller, slice);
  return drive != nullptr && !drive->operations.down && !drive->operations.failed;
}

bool simAnswerDriveOperationIoctl(SimController& controller, uint32_t subCommand, uint32_t handle,
                                  const unsigned char* fib, unsigned char* payload, uint32_t& status) {
  constexpr uint32_t kTask = 48, kAtaSecurity = 52, kTargetControl = 80, kNexus = 96;
  if (subCommand != kTask && subCommand != kAtaSecurity && subCommand != kTargetControl && subCommand != kNexus) {
    return false;
  }
  const size_t needed = subCommand == kTask || subCommand == kAtaSecurity ? kTaskRequest : 8;
  if (payloadLength(fib) < needed) {
    status = kInvalid;
    return true;
  }
  SimDrive* drive = controller.driveOfHandle(handle);
  if (subCommand == kNexus) {
    status = nexusControl(controller, drive, payload);
    return true;
  }
  if (drive == nullptr) {
    status = kBadHandle;
    return true;
  }
  if (subCommand == kTask) status = deviceTask(controller, *drive, handle, payload);
  if (subCommand == kAtaSecurity) status = ataSecurity(controller, *drive, handle, payload);
  if (subCommand == kTargetControl) status = targetControl(controller, *drive, payload);
  return true;
}

void installDriveOperationCommands(SimController& controller) {
  SimController* c = &controller;
  SimContainerEngine& e = controller.engine();
  e.addHandler(kContainerConfig, 241, [c](const SimCtRequest& request, SimCtReply& reply) {
    SimDrive* drive = c->driveOfHandle(request.p[1]);
    if (drive == nullptr || request.p[0] > 1) {
      reply.r[0] = kFailed;
      return;
    }
    drive->operations.identifyLight = request.p[0] == 1;
    reply.r[0] = kSuccess;
  });
  auto jbod = [c](const SimCtRequest& request, SimCtReply& reply, bool make) {
    if (!simOffersJbods(*c)) {
      reply.r[0] = kCommandNotSupported;
      return;
    }
    SimDrive* drive = driveOfSlice(*c, request.p[0]);
    // A drive that is down or failed is passed to the host as nothing.
    if (drive == nullptr || drive->operations.jbod == make ||
        (make && (holdsArrayData(*c, request.p[0]) || simMorphTakes(*c, request.p[0]) ||
                  !simDriveServes(*c, request.p[0])))) {
      reply.r[0] = kFailed;
      return;
    }
    drive->operations.jbod = make;
    reply.r[0] = make ? kJbodCreated : kJbodDeleted;
  };
  e.addHandler(kContainerConfig, 242,
               [jbod](const SimCtRequest& request, SimCtReply& reply) { jbod(request, reply, true); });
  e.addHandler(kContainerConfig, 243,
               [jbod](const SimCtRequest& request, SimCtReply& reply) { jbod(request, reply, false); });
  e.addHandler(kContainerConfig, 257, [c](const SimCtRequest& request, SimCtReply& reply) {
    c->spec().firmware.deviceOperations.wearOut = {request.p[0], request.p[1], request.p[2]};
    reply.r[0] = kSuccess;
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
