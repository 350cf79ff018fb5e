// Container commands of the firmware's power management and force online.

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerModel.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kPmConfiguration = 246;
constexpr uint32_t kPmRecordSize = 448;
// A partition entry's power-management word (bit 0: on) and its standby,
// off and verify times in seconds; the record's timers are in minutes.
constexpr size_t kPartitionPmFlags = 240;
constexpr size_t kPartitionPmTimes = 244;
constexpr uint32_t kLongestTimer = 0xFFFFFFFFu / 60;
constexpr size_t kSecondaryType = 68;  // non-zero: the partition is also in a secondary container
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
  // standby, off and verify timers in minutes (a timer longer than a
  // partition entry holds in seconds is refused).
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
    const uint32_t timers[3] = {recordU32(record.data(), 8), recordU32(record.data(), 12), recordU32(record.data(), 16)};
    for (uint32_t minutes : timers) {
      if (minutes > kLongestTimer) {
        reply.r[0] = 219;
        return;
      }
    }
    c->pmEnabled = recordU32(record.data(), 4) == 1;
    c->pmStandby = timers[0];
    c->pmOff = timers[1];
    c->pmVerify = timers[2];
    // The container's partitions carry the switch and the timers in seconds,
    // where the container information's classic source reads them.
    for (SimPartition& p : setup().table) {
      const bool ofSecondary = p.word(kSecondaryType) != 0 && p.secondaryContainer() == c->number;
      if (p.ownerId() == 0 || (p.primaryContainer() != c->number && !ofSecondary)) continue;
      p.u32(kPartitionPmFlags, c->pmEnabled ? 1u : 0u);
      for (size_t i = 0; i < 3; ++i) p.u32(kPartitionPmTimes + 4 * i, timers[i] * 60);
    }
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
