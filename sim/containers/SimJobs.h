#pragma once
// The background jobs of one simulated controller and the AIF requests about
// them (FIB 700): job lists (100), jobs of a container (101) or a device
// (102), one job's report (103), terminate, suspend and resume (104-106),
// API reports (107), which the firmware passes to every receiver as an
// AifCmdAPIReport, the start, progress and end of jobs a client runs
// (108-110) and the stop of a job that has not begun its work (111).
// Requests come with Size 72 (68 for 107); any other Size, and any request
// code the firmware does not know, is answered AifStsBadCommand.
//
// Jobs given a pace advance as the clock goes on, and every change of a job
// (its progress, its state, its end) reaches every receiver as an
// AifCmdJobProgress of at most nine reports.

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimAifQueue;

struct SimJob {
  SIM_OUTLINED_MEMBERS(SimJob);

  uint32_t id = 0;
  uint32_t type = 0;    // 2-9 device, 101-119 and 300-303 container, 400 adapter
  uint32_t target = 0;  // device handle or container number
  uint32_t status = 102;  // 102 running, 101 suspended, 1 done, 2 done with errors
  uint64_t total = 0;
  uint64_t done = 0;
  uint32_t word1 = 0;
  uint32_t word2 = 0;
  // Pace: while running, done grows by stepDone every stepMs of the clock
  // (0: the job stands still) until it reaches total, when the job is done.
  uint32_t stepMs = 0;
  uint64_t stepDone = 0;
  // Clock time of the last look at a paced job (set at the first look).
  uint64_t lastLookMs = 0;
  bool looked = false;
  // Runs once when the paced job reaches its total (the firmware applies
  // the job's result then).
  std::function<void()> onDone;
  // The slices a migration lays its members on: in use while it runs.
  std::vector<uint32_t> slices;
};

class SimJobs {
 public:
  static constexpr size_t kReportSize = 48;
  static constexpr size_t kMaxReports = 9;

  // Adds a job (an id of 0 gets the next free one) and returns its id.
  uint32_t add(SimJob job);
  SimJob* find(uint32_t id);
  std::vector<SimJob>& all() { return jobs_; }
  // Queues an AifCmdJobProgress with the reports of the given jobs (at most
  // nine) for every receiver.
  void reportProgress(SimAifQueue& aif, const std::vector<uint32_t>& ids) const;
  // Answers one FIB 700 in place.
  void answer(unsigned char* fib, uint32_t fibSize, SimAifQueue& aif);
  // Moves paced jobs on to the clock time nowMs and reports what changed.
  void advance(uint64_t nowMs, SimAifQueue& aif);
  // While held, paced jobs stay where they are (a scenario's pause, as a
  // controller's jobs stand still while its firmware is busy elsewhere);
  // released, they go on from the clock time of their next look.
  void setHeld(bool held) { held_ = held; }

 private:
  void writeReport(unsigned char* out, const SimJob& job) const;
  // Reports the jobs in runs of at most nine.
  void reportChanges(SimAifQueue& aif, const std::vector<uint32_t>& ids) const;
  std::vector<SimJob> jobs_;
  uint32_t nextId_ = 0x100;
  bool held_ = false;
};

}  // namespace rezsim
STOR_NAMESPACE_END
