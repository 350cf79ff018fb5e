// Configuration XML throughput: writing a generated tree of tens of thousands
// of elements with 20-60 attributes each (about 20 MB of text) and reading it
// back with the in-place pull parser; a DOM parser reads the same text for
// reference (DomReference.h), the parse timed as the reference is: without
// the copy of the text into the buffer it terminates in place. Figures are
// bytes of XML text per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Tree/RaidObject.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "bench/DomReference.h"

using namespace STORLIB_NS;

namespace {

const benchsupport::WarmHeap warmHeap;

// A node whose attributes look like a device's: numbers, flags, texts and a
// few values that need escaping.
class BenchNode : public RaidObject {
 public:
  BenchNode(const char* element, int attributes, unsigned long id) : element_(element), attributes_(attributes) {
    addr2.storlibType = STORLIB_QEL;
    addr2.adapterID = 0;
    addr2.deviceID = id;
  }
  const char* serializedName() const override { return element_; }
  const char* typeName() const override { return element_; }

  void writeTo(Writer* w) const override {
    RaidObject::writeTo(w);
    const std::vector<std::string>& names = attributeNames();
    for (int i = 0; i < attributes_; ++i) {
      const char* name = names[i].c_str();
      switch (i % 5) {
        case 0: w->writeULong(name, addr2.deviceID * 7 + i); break;
        case 1: w->writeString(name, i % 15 == 1 ? "Vendor & Sons <X>" : "ST4000NM0035-1V4107"); break;
        case 2: w->writeBool(name, (i & 2) != 0); break;
        case 3: w->writeU64(name, 7814037168ULL + i); break;
        default: w->writeUIntHex(name, 0xdead0000u + i); break;
      }
    }
  }

 private:
  // Attribute names as the model's classes have them: fixed texts.
  static const std::vector<std::string>& attributeNames() {
    static const std::vector<std::string> names = [] {
      static const char* const kNames[] = {"vendor", "model", "serialNumber", "firmwareLevel", "state",
                                           "size", "blockSize", "enclosureID", "slotID", "speed"};
      std::vector<std::string> all;
      for (int i = 0; i < 60; ++i) all.push_back(kNames[i % 10] + std::to_string(i));
      return all;
    }();
    return names;
  }

  const char* element_;
  int attributes_;
};

// System > 8 controllers > 8 channels each > 140 drives each (with 2 chunks
// each): about 27,000 elements and 20 MB of text.
struct Document {
  Document() {
    root = std::make_unique<BenchNode>("System", 2, 0);
    unsigned long id = 0;
    for (int c = 0; c < 8; ++c) {
      auto* controller = new BenchNode("Controller", 60, id++);
      root->addChild(controller);
      for (int ch = 0; ch < 8; ++ch) {
        auto* channel = new BenchNode("Channel", 20, id++);
        controller->addChild(channel);
        for (int d = 0; d < 140; ++d) {
          const int attributes = 20 + static_cast<int>(id % 41);
          auto* drive = new BenchNode("HardDrive", attributes, id++);
          channel->addChild(drive);
          for (int k = 0; k < 2; ++k) drive->addChild(new BenchNode("Chunk", 20, id++));
        }
      }
    }
    char* out = nullptr;
    XMLWriter w(&out);
    w.writeTree(root.get());
    text.assign(out, w.getStrSize());
    elements = id;
  }
  ~Document() { root->deleteAllChildren(); }

  std::unique_ptr<BenchNode> root;
  std::string text;
  unsigned long elements = 0;
};

Document& document() {
  static Document doc;
  return doc;
}

void BM_XmlWriterWriteTree(benchmark::State& state) {
  Document& doc = document();
  for (auto _ : state) {
    char* out = nullptr;
    XMLWriter w(&out);
    w.writeTree(doc.root.get());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.text.size()));
  state.counters["elements"] = static_cast<double>(doc.elements);
  state.counters["MB"] = static_cast<double>(doc.text.size()) / 1e6;
}

void BM_SimpleXmlParserAllEvents(benchmark::State& state) {
  Document& doc = document();
  std::vector<char> scratch(doc.text.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(scratch.data(), doc.text.data(), doc.text.size());  // parsing terminates in place
    state.ResumeTiming();
    SimpleXmlParser parser(scratch.data(), scratch.size());
    unsigned long attributes = 0;
    while (parser.parseNext()) attributes += parser.attrName != nullptr;
    benchmark::DoNotOptimize(attributes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.text.size()));
}

void BM_ReferenceDomParseInPlace(benchmark::State& state) { benchsupport::timeDomParse(state, document().text); }

}  // namespace

// Each parse warms up before it is timed (the first pass over 20 MB pays
// for the heap's growth) and runs long enough for several iterations even
// when one takes half a second on a loaded machine.
BENCHMARK(BM_XmlWriterWriteTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleXmlParserAllEvents)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2.0);
BENCHMARK(BM_ReferenceDomParseInPlace)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2.0);

namespace {

// The fewest iterations of the reference that its mean is read from.
constexpr benchmark::IterationCount kFewestReferenceIterations = 5;

// The console's table, and each run's iterations and mean CPU per
// iteration kept by its benchmark's name.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  struct Measured {
    benchmark::IterationCount iterations = 0;
    double cpuMsPerIteration = 0;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      measured_[run.run_name.function_name] = {run.iterations,
                                         run.cpu_accumulated_time * 1000 / static_cast<double>(run.iterations)};
    }
  }
  const Measured* find(const std::string& name) const {
    const auto found = measured_.find(name);
    return found == measured_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, Measured> measured_;
};

void printParseRatio(const RecordingReporter& reporter) {
  const char* what = "pull parse x the DOM parse (CPU)";
  const RecordingReporter::Measured* pull = reporter.find("BM_SimpleXmlParserAllEvents");
  const RecordingReporter::Measured* dom = reporter.find("BM_ReferenceDomParseInPlace");
  if (pull == nullptr || dom == nullptr) {
    std::printf("  %-36s not judged: %s was not measured in this run\n", what,
                pull == nullptr ? "the pull parse" : "the DOM reference");
    return;
  }
  if (dom->iterations < kFewestReferenceIterations) {
    std::printf("  %-36s not judged: the DOM reference ran %lld iteration(s) (%.1f ms each), fewer than the %lld a "
                "mean is read from; run again on a quieter machine\n",
                what, static_cast<long long>(dom->iterations), dom->cpuMsPerIteration,
                static_cast<long long>(kFewestReferenceIterations));
    return;
  }
  std::printf("  %-36s %5.2f (%.1f ms over %lld iterations against %.1f ms over %lld)\n", what,
              pull->cpuMsPerIteration / dom->cpuMsPerIteration, pull->cpuMsPerIteration,
              static_cast<long long>(pull->iterations), dom->cpuMsPerIteration,
              static_cast<long long>(dom->iterations));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (ran == 0) return 1;
  std::printf("\n");
  printParseRatio(reporter);
  return 0;
}
