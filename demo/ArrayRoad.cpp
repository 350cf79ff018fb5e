#include "ArrayRoad.h"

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
constexpr uint64_t kStretch = 64ull << 20;
constexpr uint64_t kMiB = 1ull << 20;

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

const char* eventName(uint32_t type) {
  switch (type) {
    case REZ_EM_CONTAINER_ADD:
      return "logical drive added";
    case REZ_EM_CONTAINER_DELETE:
      return "logical drive deleted";
    case REZ_EM_JOB_PROGRESS:
      return "task progress";
    case REZ_EM_CONFIG_CHANGE:
      return "configuration changed";
    case REZ_EM_CONTAINER_CHANGE:
      return "logical drive changed";
    case REZ_EM_FILE_SYSTEM_CHANGE:
      return "file system changed";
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
  REZ_STORAGE_DEVICE d{};
  d.word[REZ_DEVICE_TARGET] = target;
  return d;
}

class Road {
 public:
  explicit Road(void* handle) : handle_(handle) {}

  // Drains what has arrived, keeping it for the summary at the end.
  void collectEvents() {
    for (;;) {
      tag_REZ_EVENT event;
      memset(event.bytes, 0, sizeof event.bytes);
      if (RezPollForEvent(handle_, sizeof event.bytes, &event) != 1) return;
      events_.push_back({recordU32(event.bytes, 0), recordU32(event.bytes, REZ_EVENT_DETAILS_OFFSET)});
    }
  }

  bool readInfo(const tag_REZ_CONTAINER& id, std::vector<unsigned char>& record) {
    record.assign(CI_FULL_SIZE, 0);
    return RezGetContainerInfo2(handle_, 0, &id, reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(record.data()),
                                static_cast<unsigned>(record.size())) == 1;
  }

  // The running task of a container: its function, task number and tenths
  // of a percent done; false when none runs.
  bool runningTask(uint32_t container, uint32_t* function, uint32_t* tenths) {
    REZ_TASK_DESCRIPTOR tasks[8] = {};
    unsigned count = 0;
    unsigned number = container;
    if (RezGetTaskList(handle_, nullptr, &number, tasks, &count, sizeof tasks) != 1 || count == 0) return false;
    REZ_TASK_INFO info{};
    if (RezGetTaskDetails(handle_, recordU32(tasks[0].bytes, TD_TASK_ID), &info) != 1) return false;
    if (RezTaskHasEnded(recordU32(info.bytes, TI_STATE))) return false;
    *function = recordU32(tasks[0].bytes, TD_FUNCTION);
    *tenths = recordU32(info.bytes, TI_TENTHS);
    return true;
  }

  void showList() {
    RezStartGetConfig(handle_);
    std::printf("  %-3s %-16s %-8s %10s  %-9s %s\n", "no", "name", "level", "size", "state", "members (channel:device)");
    std::vector<unsigned char> record(CI_FULL_SIZE, 0);
    auto* r = reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(record.data());
    unsigned status = RezGetContainerInfo2(handle_, 1, nullptr, r, static_cast<unsigned>(record.size()));
    int shown = 0;
    while (status == 1 && shown < 64) {
      const unsigned char* b = record.data();
      char name[CI_NAME_SIZE + 1] = {};
      memcpy(name, b + CI_NAME, CI_NAME_SIZE);
      uint32_t function = 0, tenths = 0;
      const bool busy = runningTask(recordU32(b, CI_NUMBER), &function, &tenths);
      std::string members;
      const uint32_t count = recordU32(b, CI_MEMBER_COUNT);
      for (uint32_t i = 0; i < count && i < CI_MemberRoom(record.size()); ++i) {
        const unsigned char* m = b + CI_MEMBERS + static_cast<size_t>(i) * CI_MEMBER_SIZE;
        members += (i == 0 ? "" : " ") + std::to_string(recordU32(m, 8)) + ":" + std::to_string(recordU32(m, 12));
      }
      std::printf("  %-3u %-16s %-8s %6llu MiB  %-9s %s\n", recordU32(b, CI_NUMBER), name,
                  levelName(recordU32(b, CI_TYPE)), static_cast<unsigned long long>(recordU64(b, CI_SIZE) / kMiB),
                  busy ? "busy" : "ok", members.c_str());
      if (busy) std::printf("      %s running: %u.%u%%\n", taskName(function), tenths / 10, tenths % 10);
      ++shown;
      const tag_REZ_CONTAINER id{recordU32(b, CI_NUMBER), recordU32(b, CI_UID), recordU32(b, CI_SERIAL)};
      status = RezGetContainerInfo2(handle_, 1, &id, r, static_cast<unsigned>(record.size()));
    }
    if (shown == 0) std::printf("  (no logical drives)\n");
    collectEvents();
  }

  // Prints the task's progress every so often until it ends.
  void follow(uint32_t container) {
    uint32_t last = 0xFFFFFFFFu;
    for (int i = 0; i < 400; ++i) {
      uint32_t function = 0, tenths = 0;
      if (!runningTask(container, &function, &tenths)) break;
      if (tenths / 200 != last / 200 || last == 0xFFFFFFFFu) {
        std::printf("    %s: %u.%u%%\n", taskName(function), tenths / 10, tenths % 10);
        last = tenths;
      }
      collectEvents();
      usleep(20000);
    }
    std::printf("    done\n");
    collectEvents();
  }

  void run() {
    std::printf("\nA logical drive from creation to deletion on kes0:\n");
    tag_REZ_EVENT none;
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
      std::printf("  creation failed: %u\n", status);
      return;
    }
    RezStartGetConfig(handle_);
    std::vector<unsigned char> record;
    const uint64_t size = readInfo(made, record) ? recordU64(record.data(), CI_SIZE) : 0;
    std::printf("  created logical drive %u: RAID 5, 3 drives, %llu MiB (uid %08X)\n", made.container,
                static_cast<unsigned long long>(size / kMiB), made.uid);
    showList();

    std::printf("  waiting for the build\n");
    follow(made.container);

    char name[CONTAINER_NAME_SIZE] = "renamed";
    status = RezContainer(handle_, &made, REZ_CO_SET_LABEL, name);
    std::printf("  renamed logical drive %u to \"%s\": %u\n", made.container, name, status);

    REZ_STORAGE_DEVICE four[4] = {drive(0), drive(1), drive(2), drive(3)};
    RezStartGetConfig(handle_);
    status = RezMorphContainer(handle_, &made, kRaid6, 4, four, 0, 0, 0, 512);
    std::printf("  migration to RAID 6 on 4 drives: %u\n", status);
    if (status == 1) follow(made.container);
    showList();

    RezStartGetConfig(handle_);
    status = RezContainer(handle_, &made, REZ_CO_DELETE_UNCONDITIONAL, nullptr);
    std::printf("  deleted logical drive %u: %u\n", made.container, status);
    usleep(100000);
    showList();

    std::printf("  events received:\n");
    for (const Event& e : events_) {
      if (e.type == REZ_EM_JOB_PROGRESS) continue;
      std::printf("    0x%06X %-22s logical drive %u\n", e.type, eventName(e.type), e.container);
    }
    size_t progress = 0;
    for (const Event& e : events_) progress += e.type == REZ_EM_JOB_PROGRESS ? 1 : 0;
    std::printf("    and %zu task progress reports\n", progress);
  }

 private:
  struct Event {
    uint32_t type;
    uint32_t container;
  };
  void* handle_;
  std::vector<Event> events_;
};

}  // namespace

void showArrayRoad() {
  void* handle = nullptr;
  const unsigned status = RezOpenAdapterA("kes0", nullptr, kApiBuild, REZ_ACC_READ_WRITE, &handle, nullptr);
  std::printf("\nkes0 opened read-write: %u\n", status);
  if (status != 1) return;
  Road(handle).run();
  std::printf("  closed: %u\n", RezCloseAdapter(handle));
}
