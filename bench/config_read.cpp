// Reading back the configuration XML the library writes. Documents: the live
// configuration of the benchmark machine (8 controllers of 256 drives with 64
// logical drives each), as getSystemConfig hands it out, the largest the
// project makes; and one ten times larger, its controllers repeated ten times
// under the one System element. For each document, in the same run: the pull
// parser delivering every event, a DOM parser reading the same text in place
// (the reference), and the tree read (System::buildChildren into the model's
// classes). Only the work itself is timed: copying the text into the buffer
// that parsing terminates in place, and releasing the DOM or the tree, are
// not, and freed memory is kept for the next repetition. Each figure is the
// median of its repetitions with the spread, for the calling thread's CPU
// and for wall time; after the runs the goals are printed with their
// figures and references. The program asserts nothing.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "bench/DomReference.h"
#include "bench/Figures.h"
#include "bench/ReadOnlySystem.h"
#include "bench/ScratchRoot.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimBenchScenario.h"

using namespace STORLIB_NS;
using benchsupport::Figure;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 15;
constexpr int kLargerFactor = 10;

// The live configuration of the benchmark machine, read once through the
// library from the simulated controllers.
std::string liveConfiguration() {
  benchsupport::ScratchRoot root("/tmp/benchconfigread.XXXXXX");
  rezsim::SimBenchShape shape;
  shape.controllers = 8;
  shape.drives = 256;
  rezsim::ControllerSimulator sim(rezsim::simBenchMachine(shape));
  sim.install();
  sim.setFibLogging(false);
  std::string text;
  {
    QelLib lib;
    char* out = nullptr;
    const Ret ret = lib.getSystemConfig(&out);
    if (ret.getReturn() == 0 && out != nullptr) text = out;
    lib.freeBuffer(out);
  }
  sim.uninstall();
  if (text.empty()) {
    std::fprintf(stderr, "config_read: the simulated machine gave no configuration\n");
    std::exit(1);
  }
  return text;
}

// The document with its controllers' elements repeated `times` times.
std::string withControllersRepeated(const std::string& text, int times) {
  const size_t first = text.find("<Controller ");
  const std::string close = "</Controller>";
  const size_t last = text.rfind(close);
  if (first == std::string::npos || last == std::string::npos) return text;
  const size_t end = last + close.size();
  std::string out(text, 0, first);
  for (int i = 0; i < times; ++i) out.append(text, first, end - first);
  out.append(text, end, std::string::npos);
  return out;
}

struct Document {
  std::string name;
  std::string text;
};

std::vector<Document>& documents() {
  static std::vector<Document> all = [] {
    const std::string live = liveConfiguration();
    return std::vector<Document>{{"live 8 x 256 drives", live},
                                 {"ten times larger", withControllersRepeated(live, kLargerFactor)}};
  }();
  return all;
}

enum class Step { PullParse, DomParse, TreeRead };

struct StepFigures {
  Figure cpuMs, wallMs;
};
std::map<std::pair<size_t, Step>, StepFigures> figures;

// Times `work` on a fresh copy of the document's text; `release` runs after
// the timing.
template <class Work>
void timed(benchmark::State& state, size_t document, Step step, Work work) {
  const std::string& text = documents().at(document).text;
  std::vector<char> scratch(text.size() + 1);
  for (auto _ : state) {
    std::memcpy(scratch.data(), text.data(), text.size());  // parsing terminates names in place
    scratch[text.size()] = '\0';
    const double cpuBefore = benchsupport::threadCpuSeconds();
    const Clock::time_point start = Clock::now();
    auto result = work(scratch.data(), text.size());
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = benchsupport::threadCpuSeconds() - cpuBefore;
    benchmark::DoNotOptimize(result);
    state.SetIterationTime(wall);
    StepFigures& f = figures[{document, step}];
    f.cpuMs.add(cpu * 1000);
    f.wallMs.add(wall * 1000);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_PullParse(benchmark::State& state, size_t document) {
  timed(state, document, Step::PullParse, [](char* text, size_t size) {
    SimpleXmlParser parser(text, size);
    unsigned long attributes = 0;
    while (parser.parseNext()) attributes += parser.attrName != nullptr;
    return attributes;
  });
}

void BM_DomParse(benchmark::State& state, size_t document) {
  timed(state, document, Step::DomParse, benchsupport::domParseInPlace);
}

void BM_TreeRead(benchmark::State& state, size_t document) {
  timed(state, document, Step::TreeRead, [](char* text, size_t size) {
    auto system = std::make_unique<benchsupport::ReadOnlySystem>();
    SimpleXmlParser parser(text, size);
    system->buildChildren(parser);
    return system;
  });
}

void registerFor(size_t document) {
  const std::string suffix = "/" + std::to_string(document);
  auto add = [&](const char* name, void (*fn)(benchmark::State&, size_t)) {
    benchmark::RegisterBenchmark((name + suffix).c_str(), fn, document)
        ->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  add("BM_PullParse", BM_PullParse);
  add("BM_DomParse", BM_DomParse);
  add("BM_TreeRead", BM_TreeRead);
}

void printStep(const char* what, const StepFigures& f) {
  std::printf("   %-10s CPU %s ms, wall %s ms\n", what, f.cpuMs.text().c_str(), f.wallMs.text().c_str());
}

// A ratio against its goal: of the medians, CPU and wall, which the verdict
// takes; and of the lowest CPU figures, the runs the machine's load disturbed
// least, for the reader to judge how far load moved the medians.
void ratioGoal(const std::string& what, const StepFigures& step, const StepFigures& dom, double limit) {
  if (!benchsupport::judgeable(what, step.cpuMs.median(), dom.cpuMs.median())) return;
  const double cpu = step.cpuMs.median() / dom.cpuMs.median();
  const double wall = step.wallMs.median() / dom.wallMs.median();
  const double lowest = step.cpuMs.lowest() / dom.cpuMs.lowest();
  std::printf("  %-32s x the DOM parse: CPU %5.2f, wall %5.2f (lowest CPU %5.2f)  goal <= %.2f: %s\n", what.c_str(),
              cpu, wall, lowest, limit, benchsupport::verdict(cpu <= limit && wall <= limit));
}

void printGoals() {
  std::printf("\nFigures: median (lowest-highest, runs) per read of the whole document.\n");
  for (size_t d = 0; d < documents().size(); ++d) {
    if (figures.count({d, Step::TreeRead}) == 0 || figures.count({d, Step::DomParse}) == 0) continue;
    std::printf(" %s: %.1f MB\n", documents()[d].name.c_str(), static_cast<double>(documents()[d].text.size()) / 1e6);
    printStep("pull parse", figures[{d, Step::PullParse}]);
    printStep("DOM parse", figures[{d, Step::DomParse}]);
    printStep("tree read", figures[{d, Step::TreeRead}]);
  }
  std::printf("\nGoals (ratios of medians from this run):\n");
  for (size_t d = 0; d < documents().size(); ++d) {
    if (figures.count({d, Step::DomParse}) == 0) continue;
    const StepFigures& dom = figures[{d, Step::DomParse}];
    if (figures.count({d, Step::PullParse}) != 0)
      ratioGoal(documents()[d].name + ": parse", figures[{d, Step::PullParse}], dom, 0.67);
    if (figures.count({d, Step::TreeRead}) != 0)
      ratioGoal(documents()[d].name + ": tree read", figures[{d, Step::TreeRead}], dom, 2.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays with the process, so that each repetition reads into
  // a warm heap: the DOM parse and the tree read then pay for their work and
  // not for the page faults of memory handed back to the system after the
  // repetition before (on this kind of virtual machine a fault costs more
  // than parsing the bytes it maps).
  const benchsupport::WarmHeap warmHeap;
  // The repetitions of every step run in random order among each other, so
  // that a change of the machine's load during the run falls on each step
  // alike and the ratios compare like with like. A later flag overrides it.
  std::vector<char*> args(argv, argv + argc);
  char interleaved[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleaved);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  for (size_t d = 0; d < 2; ++d) registerFor(d);
  documents();
  const size_t ran = benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (ran == 0) return 1;
  printGoals();
  return 0;
}
