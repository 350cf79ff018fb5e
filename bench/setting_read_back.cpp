// Three settings as the gateway dispatches them, over machines of the
// benchmark kind with the instance cache filled: a controller setting
// method (the audible alarm's state), a drive's write cache
// (SetPDWriteCacheMode) and a pool's read cache (ModifyInstance of the
// concrete pool view). Each is timed in turn in each repetition three ways:
// as dispatched now (the change, then what it changed read back alone and
// its cache entries replaced: the controller's light read, the drive's or
// the logical drive's refresh), as dispatched before (the change, then the
// whole configuration read again for a refresh that ran later on the event
// processor), and the change alone with nothing read after it. Each figure
// is the median wall time per call with the spread, and the controller
// commands (FIBs) one call sent. The program asserts nothing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/gateway/ModifyInstance.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/gateway/RoutineDispatch.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "CIM_Providers/access/routines/RoutineTable.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"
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
// Supplement feature bit: the controller sets each drive's write cache.
constexpr uint32_t kDriveWriteCachePolicies = 1u << 2;

// A simulated machine with its library's tree built and the instance cache
// filled over it, as at the provider's start.
class Machine {
 public:
  explicit Machine(const Shape& shape) : provider_(shape.first, shape.second, kDriveWriteCachePolicies) {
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
// By setting, then machine shape.
std::map<std::string, std::map<Shape, ShapeFigures>> figures;

CIMProperty keyOf(const char* name, const char* value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, false);
}

const CIMObjectPath& controllerPath() {
  static const CIMObjectPath path("host", "root/kyv/qel/smi_15", "QEL_ControllerView",
                                  {keyOf("CSName", "qelController_0")});
  return path;
}

const CIMObjectPath& drivePath() {
  static const CIMObjectPath path("host", "root/kyv/qel/smi_15", "QEL_DiskDriveView",
                                  {keyOf("DDSystemName", "qelController_0"), keyOf("DDDeviceID", "0_0_0")});
  return path;
}

const std::vector<CIMProperty>& poolKeys() {
  static const std::vector<CIMProperty> keys{keyOf("SPInstanceID", "0_0")};
  return keys;
}

const routineInfo& entryOf(const char* method) {
  static std::map<std::string, routineInfo> entries;
  auto found = entries.find(method);
  if (found != entries.end()) return found->second;
  RoutineTable table;
  initializeRoutineList(table);
  return entries.emplace(method, table.at(method)).first->second;
}

// One way of sending a setting: the value (0 or 1) it sets this time.
using Send = std::function<uint32_t(uint16_t value)>;

// A setting three ways: dispatched now, as dispatched before, and the
// change alone.
struct Setting {
  const char* name;
  Send readBack, wholeRead, alone;
};

// A method of the table: `argument` carries the value as `type`.
Setting methodSetting(const char* name, const CIMObjectPath& path, const char* argument, Primitive_DataType type,
                      uint16_t first) {
  const auto arguments = [=](uint16_t value) {
    CIMMethodParam in;
    if (type == PDT_BOOLEAN) {
      in.addArgument(CIMProperty(argument, CIMValue<bool>(value != 0, false, false), false, PDT_BOOLEAN, false));
    } else {
      in.addArgument(CIMProperty(argument, CIMValue<uint16_t>(static_cast<uint16_t>(first + value), false, false),
                                 false, PDT_UINT16, false));
    }
    return in;
  };
  const auto routine = [=](uint16_t value) {
    CIMMethodParam in = arguments(value);
    CIMMethodParam out;
    return static_cast<uint32_t>(entryOf(name).routine(path, in, out));
  };
  return {name,
          [=](uint16_t value) {
            CIMMethodParam in = arguments(value);
            CIMMethodParam out;
            return static_cast<uint32_t>(runRoutine(entryOf(name), nullptr, path, in, out));
          },
          [=](uint16_t value) {
            StorlibGuardLock guard;
            const uint32_t result = routine(value);
            if (result == REZIF_SUCCESS) rezifRereadConfiguration();
            return result;
          },
          [=](uint16_t value) {
            StorlibGuardLock guard;
            return routine(value);
          }};
}

// The pool's read cache by ModifyInstance (SPReadCacheMode 0 reads through
// the cache, 1 does not): the library call it makes is the change alone.
Setting poolReadCacheSetting() {
  const auto change = [](uint16_t value) {
    _vdiskIdf drive;
    STORLIB_NS::Ret ret;
    return rezifSetLDCache(drive, STORLIB_NS::EnumLogicalDriveCacheMode(value == 0 ? 2 : 1),
                           STORLIB_NS::EnumLogicalDriveCacheMode(4), ret);
  };
  return {"ModifyInstance SPReadCacheMode",
          [](uint16_t value) {
            std::vector<CIMProperty> changes{
                CIMProperty("SPReadCacheMode", CIMValue<uint16_t>(value, false, false), false, PDT_UINT16, false)};
            return runModification(QEL_OBJ_CONCRETE_POOL, nullptr, poolKeys(), changes);
          },
          [=](uint16_t value) {
            StorlibGuardLock guard;
            const uint32_t result = change(value);
            if (result == REZIF_SUCCESS) rezifRereadConfiguration();
            return result;
          },
          [=](uint16_t value) {
            StorlibGuardLock guard;
            return change(value);
          }};
}

const std::vector<Setting>& settings() {
  static const std::vector<Setting> all{
      methodSetting("SetAlarmState", controllerPath(), "AlarmState", PDT_UINT16, 1),
      methodSetting("SetPDWriteCacheMode", drivePath(), "bWBEnable", PDT_BOOLEAN, 0),
      poolReadCacheSetting(),
  };
  return all;
}

// One call timed and its commands counted.
void measure(Machine& machine, Figure& ms, Figure& commands, uint32_t& failures, const std::function<uint32_t()>& call) {
  const uint64_t before = machine.commandsSent();
  uint32_t result = 0;
  ms.add(wallMs([&] { result = call(); }));
  commands.add(static_cast<double>(machine.commandsSent() - before));
  if (result != REZIF_SUCCESS) ++failures;
}

std::unique_ptr<Machine> current;
Shape currentShape;

// Each call sets the other value than the call before it, so that each
// changes the setting.
void BM_SettingCall(benchmark::State& state) {
  const Setting& setting = settings().at(static_cast<size_t>(state.range(2)));
  const Shape shape(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
  if (!current || currentShape != shape) {
    current.reset();
    current = std::make_unique<Machine>(shape);
    currentShape = shape;
  }
  ShapeFigures& f = figures[setting.name][shape];
  uint16_t value = 0;
  for (auto _ : state) {
    value ^= 1;
    measure(*current, f.readBackMs, f.readBackCommands, f.failures, [&] { return setting.readBack(value); });
    value ^= 1;
    measure(*current, f.wholeReadMs, f.wholeReadCommands, f.failures, [&] { return setting.wholeRead(value); });
    value ^= 1;
    measure(*current, f.routineMs, f.routineCommands, f.failures, [&] { return setting.alone(value); });
    state.SetIterationTime((f.readBackMs.median() + f.wholeReadMs.median() + f.routineMs.median()) / 1000);
  }
}

void registerFor(uint32_t controllers, uint32_t drives) {
  for (size_t i = 0; i < settings().size(); ++i) {
    benchmark::RegisterBenchmark((std::string("BM_SettingCall/") + settings()[i].name).c_str(), BM_SettingCall)
        ->Args({controllers, drives, static_cast<int64_t>(i)})->Iterations(1)->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);
  }
}

void printFigures() {
  std::printf("\nFigures: median per call (lowest-highest, runs).\n");
  for (const auto& [name, byShape] : figures) {
    std::printf(" %s:\n", name.c_str());
    for (const auto& [shape, f] : byShape) {
      std::printf("  %u x %u drives:\n", shape.first, shape.second);
      std::printf("   read back alone (now):            %s ms, %s commands\n", f.readBackMs.text().c_str(),
                  f.readBackCommands.text().c_str());
      std::printf("   whole configuration re-read (before): %s ms, %s commands\n", f.wholeReadMs.text().c_str(),
                  f.wholeReadCommands.text().c_str());
      std::printf("   the change alone (no read):       %s ms, %s commands\n", f.routineMs.text().c_str(),
                  f.routineCommands.text().c_str());
      if (f.failures != 0) std::printf("   %u calls did not answer 0: the figures are not of the setting\n", f.failures);
    }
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
