// Background verification of a simulated controller: CT 173 switches it on
// (p0 non-zero) or off, CT 175 reports it (r1 bit 0), CT 205 takes its
// priority or period (one word) and CT 206 gives that word back (r0 152).
// While it is on the controller runs it as a job of type 400; switching it
// off ends that job.

#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kDelayRead = 152;
constexpr uint32_t kAdapterVerifyJob = 400;

bool isLiveVerifyJob(const SimJob& job) {
  return job.type == kAdapterVerifyJob && (job.status == kRunning || job.status == kSuspended);
}

}  // namespace

void SimController::installVerifyCommands() {
  SimContainerEngine& e = engine_;
  e.addHandler(kContainerConfig, 173, [this](const SimCtRequest& request, SimCtReply& reply) {
    const bool on = request.p[0] != 0;
    spec_.containers.verifyOn = on;
    std::vector<uint32_t> changed;
    bool running = false;
    for (SimJob& job : jobs_.all()) {
      if (!isLiveVerifyJob(job)) continue;
      running = true;
      if (on) continue;
      job.status = kAborted;
      changed.push_back(job.id);
    }
    if (on && !running) {
      SimJob job;
      job.type = kAdapterVerifyJob;
      job.total = 1000;
      changed.push_back(jobs_.add(job));
    }
    jobs_.reportProgress(aif_, changed);
    reply.r[0] = kSuccess;
  });
  e.addHandler(kContainerConfig, 175, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = kSuccess;
    reply.r[1] = spec_.containers.verifyOn ? 1 : 0;
  });
  e.addHandler(kContainerConfig, 205, [this](const SimCtRequest& request, SimCtReply& reply) {
    spec_.containers.verifyPriority = request.p[0];
    reply.r[0] = 0;
  });
  e.addHandler(kContainerConfig, 206, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = kDelayRead;
    reply.r[1] = spec_.containers.verifyPriority;
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
