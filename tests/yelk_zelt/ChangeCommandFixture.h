#pragma once
// brannet's commands that change or read one pool, volume or logical device
// by its number, run end to end on the simulated driver: the driver's
// configuration they start from, the requests they leave in the driver's
// journal (the configuration reads of every start-up left out) and the
// closing text that the program adds to a command's own output.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/yelk_zelt/BrannetRunner.h"
#include "RaidLib/Util/ByteRecord.h"

namespace changetest {

// Devices: 1 and 2 make up pool "fast"; 3 is bootable, 4 offline, 5 free;
// 6 still carries a pool's metadata that no pool lists any more.
// Pools in list order: 0 "slow" (id 11, Tier 1, no volume), 1 "fast" (id 10,
// Tier 0, used by both volumes), 2 "extra" (id 12, Tier 0, no volume).
// Volumes in list order: 0 "vol" (id 20, tiered, mode 2), 1 "cachevol"
// (id 21, cached, mode 1).
constexpr const char* kDriverInfo =
    "info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 chunks=0x888 "
    "levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=1\n";
constexpr const char* kDevices =
    "device number=1 name=\"sdb\" serial=\"SER-1\" capacity=2097152 props=1 status=1\n"
    "device number=2 name=\"sdc\" serial=\"SER-2\" capacity=4194304 props=1 status=1\n"
    "device number=3 name=\"sdd\" serial=\"SER-3\" capacity=4194304 props=2 status=1\n"
    "device number=4 name=\"sde\" serial=\"SER-4\" capacity=4194304 props=0 status=0\n"
    "device number=5 name=\"sdf\" serial=\"SER-5\" capacity=4194304 props=0 status=1\n"
    "device number=6 name=\"sdg\" serial=\"SER-6\" capacity=4194304 props=1 status=1\n";
constexpr const char* kPools =
    "pool id=11 name=\"slow\" description=\"\" status=1 capacity=4194304 chunk=2048 level=3 flags=0\n"
    "pool id=10 name=\"fast\" description=\"ssd pool\" status=1 capacity=6291456 chunk=2048 level=1 flags=0\n"
    "member pool=10 serial=\"SER-1\" first=0 last=2097151 ranges=1\n"
    "member pool=10 serial=\"SER-2\" first=0 last=4194303 ranges=1\n"
    "pool id=12 name=\"extra\" description=\"\" status=1 capacity=4194304 chunk=2048 level=1 flags=0\n";
constexpr const char* kVolumes =
    "volume id=20 name=\"vol\" description=\"tiered\" capacity=1048576 features=0x100 maxmove=5 threshold=6 "
    "stats=7 pools=2 state=1 knob=2 counters=512,0,0,0,11,12,13,14,15,16,2048,512\n"
    "source volume=20 pool=10 maxchunks=512 used=1048576\n"
    "volume id=21 name=\"cachevol\" description=\"\" capacity=1048576 features=0x220 state=1 knob=1 "
    "counters=512,0,0,0,21,22,23,24,25,26,2048,512\n"
    "source volume=21 pool=10 maxchunks=512 used=1048576\n";
constexpr const char* kNextId = "next id=30\n";

inline std::string fullDriver() { return std::string(kDriverInfo) + kDevices + kPools + kVolumes + kNextId; }
// The same pools with no volume over them.
inline std::string driverWithoutVolumes() { return std::string(kDriverInfo) + kDevices + kPools + kNextId; }

// A request that changed or read one object: its code and the object's id.
struct ObjectRequest {
  uint32_t code;
  uint32_t object;
  bool operator==(const ObjectRequest& other) const { return code == other.code && object == other.object; }
};

inline std::ostream& operator<<(std::ostream& out, const ObjectRequest& request) {
  return out << std::hex << "0x" << request.code << "(" << std::dec << request.object << ")";
}

// What the program prints after a command's own output, by the result.
inline std::string closingText(int status) {
  switch (status) {
    case 0: return "\nCommand completed successfully.\n";
    case 1: return "\nCommand failed.\n";
    case 2: return "\nCommand aborted.\n";
    default: return "";
  }
}

// One command line and what it must leave behind.
struct CommandRow {
  const char* name;
  std::vector<std::string> args;  // argv[1..]
  int status;
  std::string out;  // the command's own standard output
  std::string err;
  std::vector<ObjectRequest> requests;
};

class ChangeCommandTest : public yelktest::BrannetTest {
 protected:
  // Starts the driver afresh from `driver`, runs the row's line without a
  // terminal and checks its status, both streams and its requests.
  void checkRow(const std::string& driver, const CommandRow& row) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(jovsim_reset(), 0);
    seed(driver);
    yelktest::BrannetRun run = brannet(row.args);
    EXPECT_EQ(run.status, row.status);
    expectOutput(run, row.out);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(objectRequests(), row.requests);
  }

  // The journal's requests after the start-up reads of the configuration.
  std::vector<ObjectRequest> objectRequests() const {
    std::vector<ObjectRequest> requests;
    for (long i = 0; i < journalRows(); ++i) {
      JovSimJournalEntry row{};
      if (jovsim_journal_entry(static_cast<size_t>(i), &row, nullptr, 0) != 0) continue;
      if (isConfigurationRead(row.code)) continue;
      requests.push_back({row.code, row.objectId});
    }
    return requests;
  }

  // The bytes of the last request of that code, as the driver received it.
  std::vector<uint8_t> lastRequestOf(uint32_t code) const {
    std::vector<uint8_t> bytes;
    for (long i = 0; i < journalRows(); ++i) {
      JovSimJournalEntry row{};
      if (jovsim_journal_entry(static_cast<size_t>(i), &row, nullptr, 0) != 0 || row.code != code) continue;
      bytes.resize(row.length);
      jovsim_journal_entry(static_cast<size_t>(i), &row, bytes.data(), bytes.size());
    }
    return bytes;
  }

  // A command's whole standard output: its own text, then the closing text;
  // for invalid arguments the start of what the command table prints.
  static void expectOutput(const yelktest::BrannetRun& run, const std::string& commandOutput) {
    if (run.status == 3) {
      EXPECT_EQ(run.out.rfind(commandOutput + "Invalid arguments.\n", 0), 0u) << run.out;
      return;
    }
    EXPECT_EQ(run.out, commandOutput + closingText(run.status));
  }

 private:
  static bool isConfigurationRead(uint32_t code) {
    return code == 0x1011 || code == 0x1002 || code == 0x100C || code == 0x100D;
  }
};

}  // namespace changetest
