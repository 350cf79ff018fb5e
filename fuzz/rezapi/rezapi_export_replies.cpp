// Controller replies as the exports that no other target reaches read them:
// the diagnostic text dumps (partition table, containers, last run, history,
// battery, monitor archive), NVRAM and battery, the task list, details,
// control and job updates, the container walk from the cached device
// configuration, and the replies of the mirror, morph and snapshot changes.
// Every FIB is answered from the input (FibReplyDriver, after the first two
// bytes); the context and its caches are new for each input.
//
// Input byte 0 picks the export, byte 1 its operation or flags.

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "fuzz/FuzzUtilityContext.h"
#include "rezapi/exports/containers/change/RezMirror.h"
#include "rezapi/exports/containers/change/RezSnapshot.h"
#include "rezapi/exports/containers/create/RezMorphContainer.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/diagnostic/RezDiagnostic.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/flash/RezFlash.h"
#include "rezapi/exports/settings/RezControllerCommands.h"

using namespace STORLIB_NS;

namespace {

// Reads every byte of each line the dump hands out.
void readText(const char* text, void* context) {
  size_t* total = static_cast<size_t*>(context);
  for (const char* c = text; c != nullptr && *c != '\0'; ++c) ++*total;
}

void diagnostic(void* handle, uint8_t op) {
  static const unsigned kTypes[] = {0, 2, 3, 5, 6};
  unsigned flags = op >> 3;
  size_t total = 0;
  RezDiagnostic(handle, kTypes[op % 5], &flags, readText, &total);
}

void tasks(void* handle, uint8_t op) {
  std::vector<REZ_TASK_DESCRIPTOR> list(4);
  unsigned count = 0;
  unsigned container = op >> 2;
  REZ_STORAGE_DEVICE device{};
  switch (op & 3) {
    case 0:
      RezGetTaskList(handle, nullptr, nullptr, list.data(), &count, static_cast<unsigned>(list.size() * sizeof list[0]));
      break;
    case 1:
      RezGetTaskList(handle, (op & 4) != 0 ? &device : nullptr, (op & 4) != 0 ? nullptr : &container, list.data(),
                     &count, static_cast<unsigned>(sizeof list[0]));
      break;
    case 2: {
      REZ_TASK_INFO info{};
      RezGetTaskDetails(handle, op >> 2, &info);
      RezTask(handle, op >> 2, op & 0x30);
      break;
    }
    default:
      FtaUpdateJob(handle, op >> 2, 500);
      FtaFinishJob(handle, op >> 2, 0);
      break;
  }
}

void cachedContainerWalk(void* handle) {
  std::vector<unsigned char> record(CI_FULL_SIZE, 0);
  auto* info = reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(record.data());
  tag_REZ_CONTAINER from{};
  const tag_REZ_CONTAINER* previous = nullptr;
  for (int guard = 0; guard < 8; ++guard) {
    if (RezNewGetMostContainerInfo2(handle, 1, previous, info, static_cast<unsigned>(record.size())) != 1) return;
    from = tag_REZ_CONTAINER{recordU32(record.data(), CI_NUMBER), recordU32(record.data(), CI_UID),
                             recordU32(record.data(), CI_SERIAL)};
    previous = &from;
  }
}

void containerChanges(void* handle, uint8_t op) {
  tag_REZ_CONTAINER container{static_cast<uint32_t>(op >> 4), 0x100, 0};
  tag_REZ_CONTAINER other{};
  REZ_STORAGE_DEVICE devices[2]{};
  unsigned char result[64] = {};
  switch (op & 3) {
    case 0:
      RezMirror(handle, (op >> 2) & 3, &container, &other);
      break;
    case 1:
      RezCreateMirrorFromVolume(handle, &container, 1 + ((op >> 2) & 1), devices);
      break;
    case 2:
      RezMorphContainer(handle, &container, (op >> 2) & 7, 2, devices, 128, 0, op & 0x20, 512);
      break;
    default:
      RezSnapshot(handle, (op >> 2) & 7, &container, &other, result, 64);
      break;
  }
}

void nvramAndBattery(void* handle, uint8_t op) {
  unsigned out[5] = {};
  REZ_BATTERY_INFO battery{};
  RezNvram(handle, op & 3, out);
  RezBattery(handle, (op >> 2) & 7, &battery);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t which = data[0];
  const uint8_t op = data[1];
  runOnFuzzedController(
      data + 2, size - 2,
      [which](REZAPI_CONTEXT& ctx) {
        ctx.nRelatedHandles = 1;
        ctx.generalInfo.setFibSizes(which & 0x80);
        // The cached device configuration, the logical-device commands and
        // the extension words, as the controllers that have them announce.
        ctx.generalInfo.setSupportedOptions2((which & 0x40) != 0 ? (1u << 3) | (1u << 9) : 0);
      },
      [which, op](REZAPI_CONTEXT* ctx, void* handle) {
        ctx->relatedHandles[0].handle = handle;
        switch (which % 5) {
          case 0:
            diagnostic(handle, op);
            break;
          case 1:
            tasks(handle, op);
            break;
          case 2:
            cachedContainerWalk(handle);
            break;
          case 3:
            containerChanges(handle, op);
            break;
          default:
            nvramAndBattery(handle, op);
            break;
        }
      });
  return 0;
}
