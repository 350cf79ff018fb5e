/*
 * Takes one logical drive on kes0 through its whole life and prints each stage as it happens. The
 * entry function opens the adapter, lends the handle to a Road for one run and closes it again.
 * Within the run, each change is a call that reports 1 on success; tasks it starts are polled to
 * their end, and the drive's record is read afresh whenever it is described. Event types gather in
 * one list along the way and are tallied last. Once the drive exists, a failed step does not end
 * the run, so the delete is still attempted.
 */
#include "demo/ArrayRoad.h"

#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/containers/create/RezCreation.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "rezapi/exports/containers/create/RezMorphContainer.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

using namespace qel;

namespace {

constexpr unsigned kApiBuild = 20535;
constexpr uint32_t kRaid5 = 4, kRaid6 = 45;
constexpr uint64_t kFirstFree = 128 * 512;
// Bytes taken from each member. RAID 5 over three members holds (3 - 1) × 64 = 128 MB, and RAID 6
// over four holds (4 - 2) × 64 = 128 MB, so the migration adds redundancy, not capacity.
constexpr uint64_t kStretch = 64ull << 20;
constexpr uint64_t kMiB = 1ull << 20;

// Takes the type word of a container record. Codes 4 and 45 match kRaid5 and kRaid6, which run()
// passes to the create and migrate calls; keep them in step.
const char* levelName(uint32_t type) {
  switch (type) {
    case 1:
      return "RAID 1";
    case 2:
      return "RAID 0";
    case 3:
      return "volume";
    case 4:
      return "RAID 5";
    case 34:
      return "RAID 5EE";
    case 40:
      return "RAID 1E";
    case 45:
      return "RAID 6";
    default:
      return "other";
  }
}

const char* taskName(uint32_t function) {
  switch (function) {
    case REZ_TF_CTR_R5SCRUB:
    case REZ_TF_CTR_MSCRUB:
      return "build (scrub)";
    case REZ_TF_CTR_ZERO:
      return "zero";
    case REZ_TF_CTR_MORPH:
      return "migration";
    default:
      return "task";
  }
}

REZ_STORAGE_DEVICE drive(uint32_t target) {
  // Value-initialised so that every word but the target is zero.
  REZ_STORAGE_DEVICE d{};
  d.word[REZ_DEVICE_TARGET] = target;
  return d;
}

const char* outcome(unsigned status) { return status == 1 ? "done" : "failed"; }

class Road {
 public:
  explicit Road(void* handle) : handle_(handle) {}

  // Drains what has arrived, keeping it for the summary at the end.
  void collectEvents() {
    for (;;) {
      tag_REZ_EVENT event;
      // Cleared before each poll, so nothing of the previous event can be read as part of the
      // next.
      memset(event.bytes, 0, sizeof event.bytes);
      if (RezPollForEvent(handle_, sizeof event.bytes, &event) != 1) return;
      // Only the first word, the event type, is kept; the summary needs no more.
      events_.push_back(recordU32(event.bytes, 0));
    }
  }

  bool readInfo(const tag_REZ_CONTAINER& id, std::vector<unsigned char>& record) {
    record.assign(CI_FULL_SIZE, 0);
    // Comes right before the read, as it also does before the migration and the delete in run().
    RezStartGetConfig(handle_);
    return RezGetContainerInfo2(handle_, 0, &id, reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(record.data()),
                                static_cast<unsigned>(record.size())) == 1;
  }

  // The running task of a container: its function and tenths of a percent
  // done; false when none runs.
  bool runningTask(uint32_t container, uint32_t* function, uint32_t* tenths) {
    REZ_TASK_DESCRIPTOR tasks[8] = {};
    unsigned count = 0;
    unsigned number = container;
    if (RezGetTaskList(handle_, nullptr, &number, tasks, &count, sizeof tasks) != 1 || count == 0) return false;
    REZ_TASK_INFO info{};
    if (RezGetTaskDetails(handle_, recordU32(tasks[0].bytes, TD_TASK_ID), &info) != 1) return false;
    // A task can still be listed after it has ended, so its state decides. The two outputs are
    // written only past this point; callers must not rely on them after false.
    if (RezTaskHasEnded(recordU32(info.bytes, TI_STATE))) return false;
    *function = recordU32(tasks[0].bytes, TD_FUNCTION);
    *tenths = recordU32(info.bytes, TI_TENTHS);
    return true;
  }

  // The task's progress every quarter until it ends, ending the line the
  // caller began with what the task did.
  void follow(uint32_t container) {
    // Tenths run from 0 to 1000, so the quarters are 0 to 4; 5 matches none of them and makes the
    // first reading print.
    uint32_t shownQuarter = 5;
    bool started = false;
    // At most 400 polls, 20 ms apart, bound the wait to roughly 8 seconds, so a stuck task cannot
    // hang the demo.
    for (int i = 0; i < 400; ++i) {
      uint32_t function = 0, tenths = 0;
      if (!runningTask(container, &function, &tenths)) break;
      if (!started) {
        std::printf("; %s:", taskName(function));
        started = true;
      }
      // Prints only on entering another quarter: 430 tenths is quarter 1 and shows "43%", then 480
      // is still quarter 1 and shows nothing.
      if (tenths / 250 != shownQuarter) {
        shownQuarter = tenths / 250;
        std::printf(" %u%%", tenths / 10);
        std::fflush(stdout);
      }
      usleep(20000);
    }
    // When no task was seen running, no label has been printed yet, so the line gets "; task"
    // first.
    std::printf("%s done\n", started ? "" : "; task");
    collectEvents();
  }

  // "RAID 5, 128 MB, members 0:0 0:1 0:2" of the logical drive as it is now.
  std::string describe(const tag_REZ_CONTAINER& id) {
    std::vector<unsigned char> record;
    if (!readInfo(id, record)) return "(not readable)";
    const unsigned char* b = record.data();
    std::string members;
    const uint32_t count = recordU32(b, CI_MEMBER_COUNT);
    // The count comes from the record, so it is also capped by the entries that fit in the buffer.
    for (uint32_t i = 0; i < count && i < CI_MemberRoom(record.size()); ++i) {
      const unsigned char* m = b + CI_MEMBERS + static_cast<size_t>(i) * CI_MEMBER_SIZE;
      members += " " + std::to_string(recordU32(m, 8)) + ":" + std::to_string(recordU32(m, 12));
    }
    // The extra zero byte ends the text even when the name fills its whole field.
    char name[CI_NAME_SIZE + 1] = {};
    memcpy(name, b + CI_NAME, CI_NAME_SIZE);
    char text[160];
    std::snprintf(text, sizeof text, "\"%s\" %s, %llu MB, members%s", name, levelName(recordU32(b, CI_TYPE)),
                  static_cast<unsigned long long>(recordU64(b, CI_SIZE) / kMiB), members.c_str());
    return text;
  }

  bool run() {
    tag_REZ_EVENT none;
    // Has to come before the first change, so that the events of the creation are not missed.
    RezPollForEvent(handle_, sizeof none.bytes, &none);  // registers for events

    REZ_STORAGE_DEVICE_SPACE members[3] = {};
    for (uint32_t t = 0; t < 3; ++t) {
      members[t].device = drive(t);
      members[t].start = kFirstFree;
      members[t].size = kStretch;
    }
    tag_REZ_CONTAINER made{};
    unsigned status = RezCreatePrimaryContainer(handle_, &made, kRaid5, "data", 3, members, 0, nullptr, 512, 0, 1);
    if (status != 1) {
      std::printf("  creating a RAID 5 over drives 0:0-0:2 failed (status %u); the drives may be in use\n", status);
      return false;
    }
    // No newline here: follow() continues this line with the build's progress and ends it.
    std::printf("  created logical drive %u: %s", made.container, describe(made).c_str());
    follow(made.container);

    char name[CONTAINER_NAME_SIZE] = "payroll";
    status = RezContainer(handle_, &made, REZ_CO_SET_LABEL, name);
    std::printf("  renamed to \"%s\": %s\n", name, outcome(status));
    // From here on failures are only remembered, so that the run still reaches the delete.
    bool succeeded = status == 1;

    // The full member set after the migration: the three present drives and the added one.
    REZ_STORAGE_DEVICE four[4] = {drive(0), drive(1), drive(2), drive(3)};
    RezStartGetConfig(handle_);
    status = RezMorphContainer(handle_, &made, kRaid6, 4, four, 0, 0, 0, 512);
    succeeded = succeeded && status == 1;
    if (status == 1) {
      std::printf("  changed to RAID 6 over four drives");
      follow(made.container);
    } else {
      std::printf("  migration to RAID 6 over four drives: %s\n", outcome(status));
    }
    std::printf("  now: %s\n", describe(made).c_str());

    RezStartGetConfig(handle_);
    status = RezContainer(handle_, &made, REZ_CO_DELETE_UNCONDITIONAL, nullptr);
    std::printf("  deleted logical drive %u: %s\n", made.container, outcome(status));
    // Picks up the delete's own events before the tally.
    collectEvents();
    showEventSummary();
    return succeeded && status == 1;
  }

 private:
  void showEventSummary() const {
    size_t added = 0, changed = 0, deleted = 0, progress = 0, other = 0;
    for (uint32_t type : events_) {
      switch (type) {
        case REZ_EM_CONTAINER_ADD: ++added; break;
        case REZ_EM_CONTAINER_DELETE: ++deleted; break;
        case REZ_EM_CONTAINER_CHANGE: case REZ_EM_CONFIG_CHANGE: ++changed; break;
        case REZ_EM_JOB_PROGRESS: ++progress; break;
        default: ++other; break;
      }
    }
    std::printf("  events received: %zu added, %zu changed, %zu deleted, %zu task progress, %zu other\n", added,
                changed, deleted, progress, other);
  }

  void* handle_;
  std::vector<uint32_t> events_;
};

}  // namespace

bool showArrayRoad() {
  void* handle = nullptr;
  const unsigned status = RezOpenAdapterA("kes0", nullptr, kApiBuild, REZ_ACC_READ_WRITE, &handle, nullptr);
  if (status != 1) {
    std::printf("  kes0 could not be opened for changes (status %u); another program may hold it\n", status);
    return false;
  }
  const bool succeeded = Road(handle).run();
  // Road only borrows the handle, so it is closed here whether or not the run succeeded.
  RezCloseAdapter(handle);
  return succeeded;
}
