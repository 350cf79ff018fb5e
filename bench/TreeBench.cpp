// The configuration tree on a large machine: 8 controllers, each with one SAS
// channel of 256 hard drives and 64 logical drives of 4 to 16 chunks (every
// chunk present below its drive and below its logical drive). Steps: writing
// the tree with writeTree, reading the text back into a new tree, a kind
// filter over all hard drives of the read tree, and a DOM parse of the same
// text for reference (DomReference.h); the copy of the text a read parses in
// place and the release of what it built are not timed. Figures: MB/s of XML text, nodes/s, and the heap bytes
// per node of a read tree. The read and its reference run again on a small
// machine (one controller, 64 drives). A further family (one controller, 256
// to 2,048 drives) shows how the read scales with the number of drives.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/BasicLogicalDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Tree/System.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "bench/DomReference.h"
#include "bench/ReadOnlySystem.h"

using namespace STORLIB_NS;

namespace {

const benchsupport::WarmHeap warmHeap;

using BenchSystem = benchsupport::ReadOnlySystem;

const unsigned long long kDriveSectors = 7814037168ULL;
const unsigned long long kChunkSectors = 1ULL << 24;

// A controller with its drives and logical drives; each logical drive takes
// 4 to 16 chunks from consecutive drives.
Adapter* makeController(unsigned long id, int drives, int logicalDrives) {
  char bios[] = "7.5-0 (32033)";
  char firmware[] = "7.5-0 (32033)";
  char driver[] = "1.2-1 (40700)";
  auto* adapter =
      new Adapter(1280, id, EnumControllerStatus(0), bios, firmware, driver, 3, false, 64, 64, 16, 2, 256, 16, 16);
  auto* channel = new SASChannel(adapter, 0, EnumSpeed(12));
  adapter->addChild(channel);
  std::vector<HardDrive*> disks;
  std::vector<unsigned long long> nextSector(drives, 2048);
  for (int d = 0; d < drives; ++d) {
    const std::string serial = "Z1Z" + std::to_string(id * 10000 + d);
    auto* disk =
        new HardDrive(adapter, channel, d, kDriveSectors, EnumPhysicalDeviceState(0), "SEAGATE", "ST4000NM0035-1V4107",
                      serial.c_str(), "TN04", false, EnumHardDriveCacheMode(1), true, true, false, "", true);
    channel->addChild(disk);
    disks.push_back(disk);
  }
  int drive = 0;
  for (int l = 0; l < logicalDrives; ++l) {
    const int chunks = 4 + l % 13;
    auto* logical =
        new BasicLogicalDrive(adapter, nullptr, l, EnumLogicalDeviceState(0), RAID5, kChunkSectors * (chunks - 1),
                              kChunkSectors, false, EnumLogicalDriveCacheMode(1), false, false);
    adapter->addChild(logical);
    for (int k = 0; k < chunks; ++k, drive = (drive + 1) % drives) {
      HardDrive* disk = disks[drive];
      const unsigned long long start = nextSector[drive];
      nextSector[drive] += kChunkSectors;
      disk->addChild(new Chunk(disk, logical, start, kChunkSectors, EnumChunkType(1), 0, EnumChunkState(0), k, chunks));
      logical->addChild(
          new Chunk(disk, logical, start, kChunkSectors, EnumChunkType(1), 0, EnumChunkState(0), k, chunks));
    }
  }
  return adapter;
}

unsigned long countNodes(const RaidObject* node) {
  unsigned long n = 1;
  for (const RaidObject* child : node->children) n += countNodes(child);
  return n;
}

struct Configuration {
  Configuration(int controllers, int drives, int logicalDrives) {
    for (int c = 0; c < controllers; ++c) system.addChild(makeController(c, drives, logicalDrives));
    nodes = countNodes(&system);
    char* out = nullptr;
    XMLWriter writer(&out);
    writer.writeTree(&system);
    text.assign(out, writer.getStrSize());
  }
  BenchSystem system;
  std::string text;
  unsigned long nodes = 0;
};

Configuration& machine() {
  static Configuration config(8, 256, 64);
  return config;
}

void report(benchmark::State& state, const Configuration& config) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * config.text.size()));
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(config.nodes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["nodes"] = static_cast<double>(config.nodes);
  state.counters["MB"] = static_cast<double>(config.text.size()) / 1e6;
}

void BM_TreeWrite(benchmark::State& state) {
  Configuration& config = machine();
  for (auto _ : state) {
    char* out = nullptr;
    XMLWriter writer(&out);
    writer.writeTree(&config.system);
    benchmark::DoNotOptimize(out);
  }
  report(state, config);
}

// The heap bytes a read tree holds per node, from one read outside the timing.
size_t heapPerNode(const Configuration& config) {
  std::vector<char> scratch(config.text.begin(), config.text.end());
  const size_t before = mallinfo2().uordblks;
  BenchSystem system;
  SimpleXmlParser parser(scratch.data(), scratch.size());
  system.buildChildren(parser);
  return (mallinfo2().uordblks - before) / countNodes(&system);
}

// Reads the configuration's text into a new tree, timing only the read.
void readTree(benchmark::State& state, const Configuration& config) {
  std::vector<char> scratch(config.text.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(scratch.data(), config.text.data(), config.text.size());  // the parser works in place
    state.ResumeTiming();
    auto system = std::make_unique<BenchSystem>();
    SimpleXmlParser parser(scratch.data(), scratch.size());
    system->buildChildren(parser);
    state.PauseTiming();
    system.reset();
    state.ResumeTiming();
  }
  report(state, config);
  state.counters["heap bytes/node"] = static_cast<double>(heapPerNode(config));
}

// Parses the same text into a DOM: the reference for the read.
void parseDom(benchmark::State& state, const Configuration& config) {
  benchsupport::timeDomParse(state, config.text);
  report(state, config);
}

// One controller of 64 drives and 16 logical drives.
Configuration& smallMachine() {
  static Configuration config(1, 64, 16);
  return config;
}

void BM_TreeRead(benchmark::State& state) { readTree(state, machine()); }
void BM_ReferenceDomParse(benchmark::State& state) { parseDom(state, machine()); }
void BM_TreeRead1x64(benchmark::State& state) { readTree(state, smallMachine()); }
void BM_ReferenceDomParse1x64(benchmark::State& state) { parseDom(state, smallMachine()); }

void BM_FilterAllHardDrives(benchmark::State& state) {
  Configuration& config = machine();
  std::vector<char> scratch(config.text.begin(), config.text.end());
  BenchSystem system;
  SimpleXmlParser parser(scratch.data(), scratch.size());
  system.buildChildren(parser);
  unsigned long found = 0;
  for (auto _ : state) {
    FilterCollection view(&system);
    view.apply("HardDrive", true);
    found = view.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["drives"] = static_cast<double>(found);
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(countNodes(&system)), benchmark::Counter::kIsIterationInvariantRate);
}

// Reading one controller of n drives: time per drive should stay flat.
void BM_TreeReadScaling(benchmark::State& state) {
  const int drives = static_cast<int>(state.range(0));
  Configuration config(1, drives, drives / 4);
  std::vector<char> scratch(config.text.size());
  for (auto _ : state) {
    std::memcpy(scratch.data(), config.text.data(), config.text.size());
    auto system = std::make_unique<BenchSystem>();
    SimpleXmlParser parser(scratch.data(), scratch.size());
    system->buildChildren(parser);
    benchmark::DoNotOptimize(system->getNumAdapters());
    state.PauseTiming();
    system.reset();
    state.ResumeTiming();
  }
  report(state, config);
  state.counters["drives"] = drives;
}

// Releasing a read tree of one controller of n drives: each deleted node
// leaves the index lists of its ancestors.
void BM_TreeDeleteScaling(benchmark::State& state) {
  const int drives = static_cast<int>(state.range(0));
  Configuration config(1, drives, drives / 4);
  std::vector<char> scratch(config.text.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(scratch.data(), config.text.data(), config.text.size());
    auto system = std::make_unique<BenchSystem>();
    SimpleXmlParser parser(scratch.data(), scratch.size());
    system->buildChildren(parser);
    state.ResumeTiming();
    system.reset();
  }
  report(state, config);
  state.counters["drives"] = drives;
}

}  // namespace

BENCHMARK(BM_TreeWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceDomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRead1x64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceDomParse1x64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterAllHardDrives)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeReadScaling)->RangeMultiplier(2)->Range(256, 2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeDeleteScaling)->RangeMultiplier(2)->Range(256, 2048)->Unit(benchmark::kMillisecond);
