// A simulated drive's own settings and records: CT 204 reports its
// write-cache policy in r1 and CT 203 sets it from p1 (0 or 1); CT 208 reads
// its 384-byte software sector and CT 209 writes it, on controllers that
// announce software sectors (supplement feature bit 3; else 226). The drive
// is named by its device handle in p0; a handle the controller does not
// know gets 219.

#include <algorithm>

#include "sim/machine/SimController.h"

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kSoftwareSectors = 1u << 3;
constexpr size_t kSectorSize = 384;

}  // namespace

void SimController::installDriveCommands() {
  SimContainerEngine& e = engine_;
  e.addHandler(kContainerConfig, 204, [this](const SimCtRequest& request, SimCtReply& reply) {
    const SimDrive* drive = driveOfHandle(request.p[0]);
    reply.r[0] = drive == nullptr ? kFailed : drive->metadata.policyRefusal != 0 ? drive->metadata.policyRefusal : kSuccess;
    if (reply.r[0] == kSuccess) reply.r[1] = drive->metadata.writeCachePolicy;
  });
  e.addHandler(kContainerConfig, 203, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimDrive* drive = driveOfHandle(request.p[0]);
    if (drive == nullptr || request.p[1] > 1) {
      reply.r[0] = kFailed;
      return;
    }
    if (drive->metadata.policyRefusal != 0) {
      reply.r[0] = drive->metadata.policyRefusal;
      return;
    }
    drive->metadata.writeCachePolicy = request.p[1];
    // The controller applies the policy to the drive: its caching page's WCE
    // follows.
    drive->model.writeCacheEnabled = request.p[1] != 0;
    reply.r[0] = kSuccess;
  });
  auto sectorDrive = [this](const SimCtRequest& request, SimCtReply& reply) -> SimDrive* {
    const bool supported = spec_.identity.supplement && (spec_.identity.supplementFeatures & kSoftwareSectors) != 0;
    if (!supported) {
      reply.r[0] = kCommandNotSupported;
      return nullptr;
    }
    SimDrive* drive = driveOfHandle(request.p[0]);
    if (drive == nullptr || request.p[1] != kSectorSize) {
      reply.r[0] = kFailed;
      return nullptr;
    }
    return drive;
  };
  e.addHandler(kContainerConfig, 208, [sectorDrive](const SimCtRequest& request, SimCtReply& reply) {
    const SimDrive* drive = sectorDrive(request, reply);
    if (drive == nullptr) return;
    reply.data.assign(drive->metadata.softwareSector.begin(), drive->metadata.softwareSector.end());
    reply.r[0] = kSuccess;
  });
  e.addHandler(kContainerConfig, 209, [sectorDrive](const SimCtRequest& request, SimCtReply& reply) {
    SimDrive* drive = sectorDrive(request, reply);
    if (drive == nullptr) return;
    if (request.payload.size() < kSectorSize) {
      reply.r[0] = kFailed;
      return;
    }
    std::copy(request.payload.begin(), request.payload.begin() + kSectorSize, drive->metadata.softwareSector.begin());
    reply.r[0] = kSuccess;
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
