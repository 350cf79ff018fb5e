// Configuration XML throughput: writing a generated tree of tens of thousands
// of elements with 20-60 attributes each (about 20 MB of text) and reading it
// back with the in-place pull parser; a DOM parser reads the same text for
// reference (DomReference.h), the parse timed as the reference is: without
// the copy of the text into the buffer it terminates in place. Figures are
// bytes of XML text per second.
#include <benchmark/benchmark.h>

#include <cstring>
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

BENCHMARK(BM_XmlWriterWriteTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleXmlParserAllEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceDomParseInPlace)->Unit(benchmark::kMillisecond);
