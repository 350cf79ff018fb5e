// Container commands of the firmware's power management and force online.

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerModel.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kPmConfiguration = 246;
constexpr uint32_t kPmRecordSize = 448;
constexpr uint32_t kForceOnline = 224;
constexpr uint32_t kNoOfflineNumber = 0xFFFFFFFFu;

// Force-online results.
constexpr uint32_t kForcedOnline = 287;
constexpr uint32_t kUnknownRequest = 288;
constexpr uint32_t kAgeChanged = 390;
constexpr uint32_t kControlNotFound = 393;
constexpr uint32_t kBadUid = 394;
constexpr uint32_t kAlreadyOnline = 395;

}  // namespace

void SimContainerModel::installControlCommands(SimContainerEngine& e) {
  // p0 2, p1 the container; the 448-byte record: version 1, switch 0 or 1,
  // standby, off and verify timers.
  e.addHandler(kContainerConfig, kPmConfiguration, [this](const SimCtRequest& request, SimCtReply& reply) {
    const auto& record = request.payload;
    SimContainer* c = container(request.p[1]);
    if (c == nullptr || !c->present) {
      reply.r[0] = 12;
      return;
    }
    if (request.p[0] != 2 || record.size() < kPmRecordSize || recordU32(record.data(), 0) != 1 ||
        recordU32(record.data(), 4) > 1) {
      reply.r[0] = 219;
      return;
    }
    c->pmEnabled = recordU32(record.data(), 4) == 1;
    c->pmStandby = recordU32(record.data(), 8);
    c->pmOff = recordU32(record.data(), 12);
    c->pmVerify = recordU32(record.data(), 16);
    reply.r[0] = 218;
  });
  // p0 the container number, p1 its uid, p2 the command, p3 its parameter,
  // and the configuration age the caller's offline list had.
  e.addHandler(kContainerConfig, kForceOnline, [this](const SimCtRequest& request, SimCtReply& reply) {
    const uint32_t uid = request.p[1];
    if (request.p[2] == 0) {
      reply.r[0] = kUnknownRequest;
      return;
    }
    if (uid == 0) {
      reply.r[0] = kBadUid;
      return;
    }
    if (request.packet != engine_->configAge) {
      reply.r[0] = kAgeChanged;
      return;
    }
    for (SimContainer& c : setup().containers) {
      if (!c.present || c.uid != uid) continue;
      if (!c.offline) {
        reply.r[0] = kAlreadyOnline;
        return;
      }
      c.offline = false;
      c.number = c.offlineNumber != kNoOfflineNumber ? c.offlineNumber : request.p[0];
      reply.r[0] = kForcedOnline;
      changed();
      return;
    }
    reply.r[0] = kControlNotFound;
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
