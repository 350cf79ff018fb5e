/*
 * Keeps a list of jobs and changes them in two ways: advance() moves paced ones along with the
 * clock, and answer() carries out a request and writes the reply over it in the same buffer.
 * Either way, a job that changes goes to reportChanges(), which cuts the ids into runs for
 * reportProgress() to queue for the receivers. Nothing here removes ended jobs, so a later request
 * about one is told apart from a request with an unknown id.
 */
#include "sim/containers/SimJobs.h"

#include <string.h>

#include <utility>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimAifQueue.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr size_t kSizeField = 8;  // the header's Size word
constexpr uint32_t kStsSuccess = 1, kStsBadCommand = 3, kStsBadJobId = 4, kStsJobFinished = 5,
                   kStsAlreadySuspended = 6, kStsAlreadyRunning = 7, kStsApiJobNoStart = 9;
constexpr uint32_t kDone = 1;
constexpr uint32_t kAifJobProgress = 2;
constexpr size_t kDescSize = 16;
constexpr size_t kMaxDescs = 29;
constexpr uint16_t kRequestSize = 72, kApiReportSize = 68, kApiReportDetails = 52;

bool ended(const SimJob& job) { return job.status != 102 && job.status != 101; }

bool isDeviceJob(uint32_t type) { return type >= 2 && type <= 9; }

// Formats and snapshot updates, which a client of the controller runs.
bool isClientJob(uint32_t type) { return type >= 300 && type <= 303; }

}  // namespace

uint32_t SimJobs::add(SimJob job) {
  if (job.id == 0) job.id = nextId_++;
  jobs_.push_back(job);
  return job.id;
}

// The pointer goes into jobs_, so a later add() can invalidate it; keep the id and look again.
SimJob* SimJobs::find(uint32_t id) {
  for (auto& job : jobs_) {
    if (job.id == id) return &job;
  }
  return nullptr;
}

// Bytes 12 to 15 and 20 to 23 are left unwritten, so the caller has to hand in a zeroed buffer.
void SimJobs::writeReport(unsigned char* out, const SimJob& job) const {
  setRecordU32(out, 0, job.id);
  setRecordU32(out, 4, job.type);
  setRecordU32(out, 8, job.target);
  setRecordU32(out, 16, job.status);
  setRecordU64(out, 24, job.total);
  setRecordU64(out, 32, job.done);
  setRecordU32(out, 40, job.word1);
  setRecordU32(out, 44, job.word2);
}

void SimJobs::reportChanges(SimAifQueue& aif, const std::vector<uint32_t>& ids) const {
  for (size_t first = 0; first < ids.size(); first += kMaxReports) {
    const size_t last = first + kMaxReports < ids.size() ? first + kMaxReports : ids.size();
    reportProgress(aif, std::vector<uint32_t>(ids.begin() + first, ids.begin() + last));
  }
}

void SimJobs::advance(uint64_t nowMs, SimAifQueue& aif) {
  std::vector<uint32_t> changed;
  std::vector<std::function<void()>> finished;
  for (auto& job : jobs_) {
    // Forgetting the last look keeps time spent held or suspended from counting: the next look
    // after it only sets a new starting point.
    if (held_ || job.stepMs == 0 || job.status != kRunning) {
      job.looked = false;
      continue;
    }
    // On a first look, or when the clock has gone back, there is no usable interval; the unsigned
    // difference below would come out huge.
    if (!job.looked || nowMs < job.lastLookMs) {
      job.looked = true;
      job.lastLookMs = nowMs;
      continue;
    }
    const uint64_t steps = (nowMs - job.lastLookMs) / job.stepMs;
    if (steps == 0) continue;
    // Only whole steps are taken off, so the rest carries over: with stepMs 100 and a last look at
    // 1000, a look at 1250 gives 2 steps and leaves 1200.
    job.lastLookMs += steps * job.stepMs;
    const uint64_t left = job.total > job.done ? job.total - job.done : 0;
    // Comparing by division keeps steps * stepDone from overflowing and done from passing total:
    // with 25 left and stepDone 10, 2 steps add 20, but 3 steps add the 25 left.
    const uint64_t grown = job.stepDone != 0 && steps > left / job.stepDone ? left : steps * job.stepDone;
    job.done += grown;
    if (job.done >= job.total) {
      job.status = kDone;
      if (job.onDone) finished.push_back(std::move(job.onDone));
      job.onDone = nullptr;
    }
    if (grown != 0 || job.status == kDone) changed.push_back(job.id);
  }
  // Results are applied after the walk: they may add or change jobs.
  for (auto& apply : finished) apply();
  // Reports read the jobs as they are now, so a status that a callback has just set, such as done
  // with errors after a failed morph, is what receivers see.
  reportChanges(aif, changed);
}

void SimJobs::reportProgress(SimAifQueue& aif, const std::vector<uint32_t>& ids) const {
  std::vector<uint8_t> body;
  for (uint32_t id : ids) {
    for (const auto& job : jobs_) {
      if (job.id != id || body.size() >= kMaxReports * kReportSize) continue;
      body.resize(body.size() + kReportSize, 0);
      writeReport(body.data() + body.size() - kReportSize, job);
    }
  }
  if (body.empty()) return;
  aif.injectCommand(kAifJobProgress, static_cast<uint16_t>(40 + body.size()), body);
}

// fibSize has to leave at least 472 bytes after the header, enough for the longest reply of 8 + 29
// * 16.
void SimJobs::answer(unsigned char* fib, uint32_t fibSize, SimAifQueue& aif) {
  unsigned char* data = fib + kFibHeader;
  const size_t dataSize = fibSize - kFibHeader;
  const uint32_t request = recordU32(data, 0);
  const uint32_t argument = recordU32(data, 8);
  const uint16_t size = recordU16(fib, kSizeField);
  const uint32_t endCode = recordU32(data, 12);
  const uint32_t word16 = recordU32(data, 16);  // progress (109), container (108)
  const uint64_t startTotal = recordU64(data, 24);
  unsigned char details[kApiReportDetails];
  memcpy(details, data + 16, sizeof details);
  // The reply takes the place of the request, so every field is read before this clear, which also
  // provides the zeroes that writeReport() relies on.
  memset(data, 0, dataSize);
  setRecordU16(fib, kSizeField, static_cast<uint16_t>(kFibHeader + 8));
  const bool apiReport = request == 107;
  if (size != (apiReport ? kApiReportSize : kRequestSize)) {
    setRecordU32(data, 4, kStsBadCommand);
    return;
  }
  setRecordU32(data, 4, kStsSuccess);
  size_t count = 0;
  switch (request) {
    case 100:
      for (const auto& job : jobs_) {
        if (ended(job) || count == kMaxDescs) continue;
        unsigned char report[kReportSize] = {};
        writeReport(report, job);
        // A descriptor is the first 16 bytes of a report: id, type, target and a zero word.
        memcpy(data + 8 + kDescSize * count++, report, kDescSize);
      }
      setRecordU16(fib, kSizeField, static_cast<uint16_t>(kFibHeader + 8 + kDescSize * count));
      return;
    case 101:
    case 102:
      for (const auto& job : jobs_) {
        // A container number and a device handle can be equal, so the type decides which one the
        // target is; adapter jobs, type 400, match neither request.
        const bool mine = job.target == argument && (request == 102) == isDeviceJob(job.type) && job.type != 400;
        if (!mine || ended(job) || count == kMaxReports) continue;
        writeReport(data + 8 + kReportSize * count++, job);
      }
      setRecordU16(fib, kSizeField, static_cast<uint16_t>(kFibHeader + 8 + kReportSize * count));
      return;
    case 103: {
      const SimJob* job = find(argument);
      if (job == nullptr) {
        setRecordU32(data, 4, kStsBadJobId);
      } else if (ended(*job)) {
        setRecordU32(data, 4, kStsJobFinished);
      } else {
        writeReport(data + 8, *job);
        setRecordU16(fib, kSizeField, static_cast<uint16_t>(kFibHeader + 8 + kReportSize));
      }
      return;
    }
    case 104:
    case 105:
    case 106: {
      SimJob* job = find(argument);
      if (job == nullptr) {
        setRecordU32(data, 4, kStsBadJobId);
      } else if (ended(*job)) {
        setRecordU32(data, 4, kStsJobFinished);
      } else if (request == 105 && job->status == kSuspended) {
        setRecordU32(data, 4, kStsAlreadySuspended);
      } else if (request == 106 && job->status == kRunning) {
        setRecordU32(data, 4, kStsAlreadyRunning);
      } else {
        job->status = request == 104 ? kAborted : (request == 105 ? kSuspended : kRunning);
        reportChanges(aif, {job->id});
      }
      return;
    }
    case 108: {
      // A job the client runs: its type, the container at 16, the total at 24.
      if (!isClientJob(argument)) {
        setRecordU32(data, 4, kStsApiJobNoStart);
        return;
      }
      // stepMs stays 0, so advance() leaves this job alone: the client moves it with 109 and ends
      // it with 110.
      SimJob job;
      job.type = argument;
      job.target = word16;
      job.total = startTotal;
      const uint32_t id = add(job);
      setRecordU32(data, 8, id);
      setRecordU16(fib, kSizeField, static_cast<uint16_t>(kFibHeader + 12));
      reportChanges(aif, {id});
      return;
    }
    case 109:
    case 110: {
      SimJob* job = find(argument);
      if (job == nullptr) {
        setRecordU32(data, 4, kStsBadJobId);
      } else if (ended(*job)) {
        setRecordU32(data, 4, kStsJobFinished);
      } else {
        if (request == 109) {
          // The value replaces done instead of adding to it, and reaching total does not end a
          // client's job.
          job->done = word16;
        } else {
          job->status = endCode != 0 ? endCode : kDone;
        }
        reportChanges(aif, {job->id});
      }
      return;
    }
    case 111: {
      // Only a job that has not yet begun its work can be stopped this way.
      SimJob* job = find(argument);
      if (job == nullptr) {
        setRecordU32(data, 4, kStsBadJobId);
      } else if (ended(*job)) {
        setRecordU32(data, 4, kStsJobFinished);
      } else if (job->done != 0) {
        setRecordU32(data, 4, kStsAlreadyRunning);
      } else {
        job->status = kAborted;
        reportChanges(aif, {job->id});
      }
      return;
    }
    case 107: {
      // The body is 60 bytes: the argument, a zero word and the 52 detail bytes saved before the
      // clear.
      std::vector<uint8_t> body(8 + kApiReportDetails, 0);
      setRecordU32(body.data(), 0, argument);
      memcpy(body.data() + 8, details, sizeof details);
      aif.injectCommand(kAifApiReport, static_cast<uint16_t>(kFibHeader + 8 + body.size()), body);
      return;
    }
    default:
      setRecordU32(data, 4, kStsBadCommand);
      return;
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
