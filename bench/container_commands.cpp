// Per-container commands (name, user flags, existence, snapshot information
// and map) through the export frame, the container-command sender and the
// controller simulator; beside each the simulator's own cost for the same
// FIB, so that the library's cost per call is the difference. The FIB log is
// off and the trace files are absent; the last group runs after
// RezDisableDebugLogs.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "bench/SimulatedChannel.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/vocabulary/RezFib.h"
#include "sim/ControllerSimulator.h"

using namespace STORLIB_NS;

namespace {

constexpr uint32_t kContainer = 3;

using benchsupport::SimulatedChannel;

// Built on the first call and shared by all three benchmark groups, so they run against the same
// simulator and the same opened handle. The callback adds container kContainer to controller 0,
// because every command in the table below addresses that number.
SimulatedChannel& bench() {
  static SimulatedChannel b("/tmp/benchct.XXXXXX", {"/var", "/var/lock", "/var/log"},
                            [](rezsim::ControllerSimulator& sim) {
                              rezsim::SimContainer c;
                              c.number = kContainer;
                              c.uid = 0x300;
                              c.type = 2;
                              c.name = "Bench";
                              sim.controller(0).spec().containers.containers.push_back(c);
                            });
  return b;
}

// One row serves both sides of the comparison: call goes through the library, while code and
// replySize fill the FIB that simulatorOnly builds by hand. They must describe the same command,
// or the difference of the two figures means nothing.
struct Command {
  const char* name;
  uint32_t code;
  uint32_t replySize;
  unsigned int (*call)(REZAPI_CONTEXT*, unsigned char*);
};

// The row's position is the benchmark argument, so a row added or removed needs the DenseRange
// bounds at the end changed too. replySize is 0 where the call takes no buffer.
const Command kCommands[] = {
    {"CT_GetName", 130, 16, [](REZAPI_CONTEXT* c, unsigned char* b) { return CT_GetName(c, kContainer, b); }},
    {"CT_ReadUserFlags", 107, 0,
     [](REZAPI_CONTEXT* c, unsigned char*) {
       uint16_t flags = 0;
       CT_ReadUserFlags(c, kContainer, &flags);
       // The flags are dropped and a constant status returned, since only the time of the call
       // matters here.
       return 1u;
     }},
    {"CT_CheckConflicts", 153, 0, [](REZAPI_CONTEXT* c, unsigned char*) { return CT_CheckConflicts(c, kContainer); }},
    {"CT_GetSnapshotInfo", 110, 96,
     [](REZAPI_CONTEXT* c, unsigned char* b) {
       CT_GetSnapshotInfo(c, kContainer, b);
       return 1u;
     }},
    {"CT_GetSSMapInfo", 220, 384, [](REZAPI_CONTEXT* c, unsigned char* b) { return CT_GetSSMapInfo(c, kContainer, b); }},
};

void throughLibrary(benchmark::State& state) {
  SimulatedChannel& b = bench();
  const Command& command = kCommands[state.range(0)];
  state.SetLabel(command.name);
  // Sized for the largest replySize in the table, the 384 bytes of CT_GetSSMapInfo; a row with a
  // longer reply needs more room.
  unsigned char buffer[384];
  for (auto _ : state) {
    unsigned int status = RezRunExport("BenchContainerCommand", b.handle, RezAccessClass::Query, REZ_FRAME_FULL,
                                       [&](REZAPI_CONTEXT* ctx) { return command.call(ctx, buffer); });
    benchmark::DoNotOptimize(status);
  }
  state.SetItemsProcessed(state.iterations());
}

void simulatorOnly(benchmark::State& state) {
  SimulatedChannel& b = bench();
  const Command& command = kCommands[state.range(0)];
  state.SetLabel(command.name);
  _FIB fib;
  for (auto _ : state) {
    // The FIB is passed by non-const pointer, so each pass rebuilds it from zero; that work is
    // inside the timed loop.
    memset(fib.bytes, 0, sizeof fib.bytes);
    setFibCommand(fib.bytes, 500);
    setFibStructType(fib.bytes, 1);
    // The payload starts at byte 32, so 32 + 2016 gives the full 2048 set below.
    setFibSize(fib.bytes, 2016);
    setFibFibSize(fib.bytes, 2048);
    setRecordU32(fib.bytes, 32, 2);
    // For the CT_GetName row this puts 130 at byte 36, container 3 at 40 and reply size 16 at 60.
    setRecordU32(fib.bytes, 36, command.code);
    setRecordU32(fib.bytes, 40, kContainer);
    setRecordU32(fib.bytes, 52, 0xFFFFFFFFu);
    setRecordU32(fib.bytes, 60, command.replySize);
    int rc = b.sim.ioctl(b.ctx.pCommContext->fd, REZCTL_SEND_LARGE_FIB, &fib);
    benchmark::DoNotOptimize(rc);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Library(benchmark::State& state) { throughLibrary(state); }
void BM_SimulatorOnly(benchmark::State& state) { simulatorOnly(state); }
// Runs after the others: switching the logs off lasts for the process.
void BM_LibraryLogsDisabled(benchmark::State& state) {
  // Called before the timing loop, so the switch itself is not measured.
  RezDisableDebugLogs();
  throughLibrary(state);
}

// DenseRange includes both ends: 0 to 4 covers the five rows.
BENCHMARK(BM_Library)->DenseRange(0, 4);
BENCHMARK(BM_SimulatorOnly)->DenseRange(0, 4);
// Registered last because benchmarks run in registration order by default; earlier, it would turn
// the logs off for BM_Library as well.
BENCHMARK(BM_LibraryLogsDisabled)->DenseRange(0, 4);

}  // namespace

BENCHMARK_MAIN();
