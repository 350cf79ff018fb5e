// Erasing a container (CT 59: p1 the container, p2 64 for the file-system
// area or 0xFFFFFFFF for the whole space) and deleting several containers by
// uid (CT 264: count, 256 uids, 256 action bytes; the reply in the same
// layout lists the containers kept).

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerBuilds.h"
#include "sim/machine/SimController.h"
#include "sim/containers/SimJobs.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kZeroContainerSpace = 59;
constexpr uint32_t kFileSystemArea = 64;
constexpr uint32_t kWholeContainer = 0xFFFFFFFFu;
constexpr uint32_t kFileSystemErased = 153;
constexpr uint32_t kErasureNotValid = 154;
constexpr uint32_t kWholeErased = 159;
// Zeroing the whole container runs on as a job, paced in ten steps.
constexpr uint32_t kZeroContainerJob = 101;
constexpr uint32_t kZeroSteps = 10;
constexpr uint32_t kZeroStepMs = 100;

constexpr uint32_t kDeleteMultiple = 264;
constexpr size_t kDeleteRecordSize = 1284;
constexpr uint32_t kMaxEntries = 256;
constexpr size_t kUids = 4;
// The action bytes follow the count and the uids: 4 + 256 * 4 = 1028, and 256 more bytes end the
// record at 1284.
constexpr size_t kActions = 1028;
constexpr uint8_t kActionDelete = 2;
constexpr uint32_t kAllDeleted = 59;
constexpr uint32_t kSomeKept = 3;
constexpr uint32_t kErasureBadRequest = 0;

}  // namespace

void installContainerErasureCommands(SimController& controller) {
  SimController* sim = &controller;
  controller.engine().addHandler(kContainerConfig, kZeroContainerSpace, [sim](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = sim->containers().container(request.p[1]);
    const uint32_t region = request.p[2];
    // The region is checked before the container, so an unknown region is answered with 0 even
    // when the container is missing too.
    if (region != kFileSystemArea && region != kWholeContainer) {
      reply.r[0] = kErasureBadRequest;
      return;
    }
    if (c == nullptr || !c->present || c->locked) {
      reply.r[0] = kErasureNotValid;
      return;
    }
    if (region == kFileSystemArea) {
      ++c->fileSystemErasures;
      reply.r[0] = kFileSystemErased;
    } else {
      // Counted when the job is queued, not when it ends; the reply does not wait for the zeroing
      // either.
      ++c->wholeErasures;
      SimJob job;
      job.type = kZeroContainerJob;
      job.target = c->number;
      job.total = kZeroSteps;
      job.stepMs = kZeroStepMs;
      job.stepDone = 1;
      const uint32_t id = sim->jobs().add(job);
      sim->jobs().reportProgress(sim->aif(), {id});
      reply.r[0] = kWholeErased;
    }
  });
  controller.engine().addHandler(kContainerConfig, kDeleteMultiple, [sim](const SimCtRequest& request, SimCtReply& reply) {
    SimContainerSetup& s = sim->containers().setup();
    // Set first so that both early returns below refuse the request with nothing changed.
    reply.r[0] = kErasureBadRequest;
    if (request.payload.size() < kDeleteRecordSize) return;
    const uint8_t* in = request.payload.data();
    const uint32_t count = recordU32(in, 0);
    // The limit keeps both arrays inside the record: entry 255 has its uid at 1024 and its action
    // at 1283, the last byte.
    if (count == 0 || count > kMaxEntries) return;
    std::vector<uint32_t> kept;
    bool deleted = false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t uid = recordU32(in, kUids + 4 * i);
      // Looked up afresh for each entry, because earlier entries may have destroyed containers. A
      // uid listed twice is deleted once and then, no longer found, reported as kept; uid 0 never
      // matches.
      SimContainer* c = simContainerByUid(s, uid);
      // The null test has to precede the tests that read the container. An entry that fails is
      // only listed as kept, and the loop goes on with the rest.
      if (in[kActions + i] != kActionDelete || c == nullptr || c->locked || isMemberOfMultilevel(s, c->number)) {
        kept.push_back(uid);
        continue;
      }
      simDestroyContainer(s, *c);
      deleted = true;
    }
    // The reply is always the full record, zero-filled, so the unused uids and all action bytes
    // read 0.
    reply.data.assign(kDeleteRecordSize, 0);
    setRecordU32(reply.data.data(), 0, static_cast<uint32_t>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) setRecordU32(reply.data.data(), kUids + 4 * i, kept[i]);
    reply.r[0] = kept.empty() ? kAllDeleted : kSomeKept;
    // One call covers the whole batch, and none is made when every entry was kept. With three uids
    // of which one is locked, the reply lists that one, r0 is 3 and changed() runs once.
    if (deleted) sim->containers().changed();
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
