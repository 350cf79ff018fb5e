// One controller setting method (the audible alarm's state) as the gateway
// dispatches it, over machines of the benchmark kind with the instance cache
// filled: the call as it is dispatched now (the routine, then that
// controller's light read and its cache entry replaced), beside the call as
// it was dispatched before (the routine, then the whole configuration read
// again for a refresh that ran later on the event processor), and the
// routine alone with nothing read after it, timed in turn in each
// repetition. Each figure is the median wall time per call with the
// spread, and the controller commands (FIBs) one call sent. The program
// asserts nothing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/gateway/RoutineDispatch.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "CIM_Providers/access/routines/RoutineTable.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidLib/Util/SystemPaths.h"
#include "bench/Figures.h"
#include "bench/ProviderOverMachine.h"
#include "bench/SimulatedMachine.h"
#include "bench/TimedRuns.h"

using namespace qel::cim::access;
using benchsupport::Figure;
using benchsupport::wallMs;

namespace {

using Shape = std::pair<uint32_t, uint32_t>;  // controllers, drives per controller

constexpr int kRepetitions = 15;

// A simulated machine with its library's tree built and the instance cache
// filled over it, as at the provider's start.
class Machine {
 public:
  explicit Machine(const Shape& shape) : provider_(shape.first, shape.second) {
    QelREZInterface::getInstance()->initialize(true, true, false, false);
  }

  uint64_t commandsSent() { return provider_.machine().commandsSent(); }

 private:
  benchsupport::ProviderOverMachine provider_;
};

struct ShapeFigures {
  Figure readBackMs, wholeReadMs, routineMs;
  Figure readBackCommands, wholeReadCommands, routineCommands;
  uint32_t failures = 0;
};
std::map<Shape, ShapeFigures> figures;

const CIMObjectPath& controllerPath() {
  static const CIMObjectPath path(
      "host", "root/kyv/qel/smi_15", "QEL_ControllerView",
      {CIMProperty("CSName", CIMValue<std::string>("qelController_0", false, false), true, PDT_STRING, false)});
  return path;
}

CIMMethodParam alarmArguments(uint16_t state) {
  CIMMethodParam in;
  in.addArgument(CIMProperty("AlarmState", CIMValue<uint16_t>(state, false, false), false, PDT_UINT16, false));
  return in;
}

const routineInfo& settingEntry() {
  static const routineInfo entry = [] {
    RoutineTable table;
    initializeRoutineList(table);
    return table.at("SetAlarmState");
  }();
  return entry;
}

// One call timed and its commands counted; the state alternates between
// on and off so that each call changes the setting.
template <typename Call>
void measure(Machine& machine, Figure& ms, Figure& commands, uint32_t& failures, uint16_t state, Call call) {
  CIMMethodParam in = alarmArguments(state);
  CIMMethodParam out;
  const uint64_t before = machine.commandsSent();
  uint32_t result = 0;
  ms.add(wallMs([&] { result = call(in, out); }));
  commands.add(static_cast<double>(machine.commandsSent() - before));
  if (result != REZIF_SUCCESS) ++failures;
}

std::unique_ptr<Machine> current;
Shape currentShape;

void BM_SettingCall(benchmark::State& state) {
  const Shape shape(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
  if (!current || currentShape != shape) {
    current.reset();
    current = std::make_unique<Machine>(shape);
    currentShape = shape;
  }
  ShapeFigures& f = figures[shape];
  uint16_t alarm = 1;
  for (auto _ : state) {
    alarm ^= 3;
    measure(*current, f.readBackMs, f.readBackCommands, f.failures, alarm,
            [](const CIMMethodParam& in, CIMMethodParam& out) {
              return runRoutine(settingEntry(), nullptr, controllerPath(), in, out);
            });
    alarm ^= 3;
    // As dispatched before: the whole configuration read again after the
    // routine (its refresh ran later, on the event processor).
    measure(*current, f.wholeReadMs, f.wholeReadCommands, f.failures, alarm,
            [](const CIMMethodParam& in, CIMMethodParam& out) {
              StorlibGuardLock guard;
              const uint32_t result = settingEntry().routine(controllerPath(), in, out);
              if (result == REZIF_SUCCESS) rezifRereadConfiguration();
              return result;
            });
    alarm ^= 3;
    // The floor: the routine with nothing read after it.
    measure(*current, f.routineMs, f.routineCommands, f.failures, alarm,
            [](const CIMMethodParam& in, CIMMethodParam& out) {
              StorlibGuardLock guard;
              return settingEntry().routine(controllerPath(), in, out);
            });
    state.SetIterationTime((f.readBackMs.median() + f.wholeReadMs.median() + f.routineMs.median()) / 1000);
  }
}

void registerFor(uint32_t controllers, uint32_t drives) {
  benchmark::RegisterBenchmark("BM_SettingCall", BM_SettingCall)
      ->Args({controllers, drives})->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)
      ->UseManualTime()->Unit(benchmark::kMillisecond);
}

void printFigures() {
  std::printf("\nFigures: median per call (lowest-highest, runs).\n");
  for (const auto& [shape, f] : figures) {
    std::printf(" %u x %u drives:\n", shape.first, shape.second);
    std::printf("   controller read back alone:   %s ms, %s commands\n", f.readBackMs.text().c_str(),
                f.readBackCommands.text().c_str());
    std::printf("   whole configuration re-read:  %s ms, %s commands\n", f.wholeReadMs.text().c_str(),
                f.wholeReadCommands.text().c_str());
    std::printf("   the routine alone (no read):  %s ms, %s commands\n", f.routineMs.text().c_str(),
                f.routineCommands.text().c_str());
    if (f.failures != 0) std::printf("   %u calls did not answer 0: the figures are not of the setting\n", f.failures);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerFor(1, 16);
  registerFor(2, 64);
  registerFor(8, 64);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const size_t ran = benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  current.reset();
  if (ran == 0) return 1;
  printFigures();
  return 0;
}
