// The simulated tiering driver refuses, with a driver's status, the pool and
// volume requests a tiering driver refuses, and changes nothing for them.
// Requests are built by hand and sent straight to jov_ioctl, below the
// library, so a regression in the library's own checks cannot hide a lenient
// driver.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"
#include "sim/jov/JovSimControl.h"
#include "support/TempDir.h"

extern "C" short jov_ioctl(void* request);

namespace {

using zelt::recordU32;
using zelt::setRecordText;
using zelt::setRecordU16;
using zelt::setRecordU32;
using zelt::setRecordU64;
using zelt::setRecordU8;

constexpr uint64_t kGigabyte = 2097152;  // sectors

// A 100 GB and a 300 GB pool over devices 1 and 2; devices 3 and 4 free.
constexpr const char* kTwoPools =
    "info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 chunks=0x888 "
    "levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=1\n"
    "device number=1 name=\"sdb\" serial=\"SSD-1\" capacity=209715200 props=1 status=1\n"
    "device number=2 name=\"sdc\" serial=\"HDD-2\" capacity=629145600 props=1 status=1\n"
    "device number=3 name=\"sdd\" serial=\"HDD-3\" capacity=209715200 props=0 status=1\n"
    "device number=4 name=\"sde\" serial=\"HDD-4\" capacity=209715200 props=0 status=1\n"
    "pool id=10 name=\"ssd\" capacity=209715200 chunk=2048 level=1\n"
    "member pool=10 serial=\"SSD-1\" first=0 last=209715199 ranges=1\n"
    "pool id=11 name=\"hdd\" capacity=629145600 chunk=2048 level=3\n"
    "member pool=11 serial=\"HDD-2\" first=0 last=629145599 ranges=1\n"
    "next id=20\n";

struct Request {
  std::vector<uint8_t> bytes;
  Request(uint32_t code, size_t size, uint32_t declared, uint32_t object = 0) : bytes(size, 0) {
    memcpy(bytes.data(), "Zelt", 4);
    setRecordU32(bytes.data(), 0x08, code);
    setRecordU32(bytes.data(), 0x10, object);
    setRecordU32(bytes.data(), 0x14, declared);
  }
  uint8_t* at(size_t offset) { return bytes.data() + offset; }
  // The status word, or -1 when the call itself failed.
  int64_t send() { return jov_ioctl(bytes.data()) == 0 ? recordU32(bytes.data(), 0x0C) : -1; }
};

struct PoolRequest {
  std::string name = "new";
  std::vector<uint16_t> devices = {3};
  uint64_t capacity = 100 * kGigabyte;
  uint64_t chunk = 2048;
  uint8_t level = 3;
  Request build() const {
    Request r(0x1006, 467, 411);
    setRecordText(r.bytes.data(), 0x38, 32, name.c_str());
    for (size_t i = 0; i < devices.size(); ++i) setRecordU16(r.at(0x98 + 36 * i), 0, devices[i]);
    setRecordU8(r.bytes.data(), 0x1B8, static_cast<uint8_t>(devices.size()));
    setRecordU64(r.bytes.data(), 0x1B9, capacity);
    setRecordU64(r.bytes.data(), 0x1C1, chunk);
    setRecordU8(r.bytes.data(), 0x1C9, level);
    return r;
  }
};

Request volumeRequest(const std::vector<std::pair<uint32_t, uint64_t>>& members) {
  Request r(0x1009, 336, 336);
  setRecordText(r.bytes.data(), 0x38, 32, "vol");
  uint64_t capacity = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    setRecordU32(r.at(0xA0 + 48 * i), 0x00, members[i].first);
    setRecordU64(r.at(0xA0 + 48 * i), 0x24, members[i].second);
    capacity += members[i].second;
  }
  setRecordU64(r.bytes.data(), 0x98, capacity);
  setRecordU8(r.bytes.data(), 0x100, static_cast<uint8_t>(members.size()));
  setRecordText(r.bytes.data(), 0x101, 64, "tier");
  return r;
}

Request renamePool(uint32_t poolId, const char* name) {
  Request r(0x100E, 154, 98, poolId);
  setRecordText(r.bytes.data(), 0x39, 32, name);
  setRecordU8(r.bytes.data(), 0x99, 3);
  return r;
}

class JovSimRefusalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(jovsim_set_directory(dir_.path().c_str()), 0); }
  void TearDown() override { jovsim_set_directory(""); }

  void seed(const char* text) {
    ASSERT_EQ(jovsim_reset(), 0);
    char error[256] = "";
    ASSERT_EQ(jovsim_seed_text(text, error, sizeof error), 0) << error;
  }
  std::string state() const {
    std::ifstream file(dir_.file("jovsim.state"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  JovSimJournalEntry lastRow() const {
    JovSimJournalEntry row{};
    EXPECT_EQ(jovsim_journal_entry(static_cast<size_t>(jovsim_journal_count() - 1), &row, nullptr, 0), 0);
    return row;
  }

  testsupport::TempDir dir_;
};

TEST_F(JovSimRefusalTest, PoolAndVolumeRequestsADriverRefusesGetItsStatusAndChangeNothing) {
  auto pool = [](std::function<void(PoolRequest&)> change) {
    return [change] {
      PoolRequest p;
      change(p);
      return p.build();
    };
  };
  struct Row {
    const char* what;
    std::function<Request()> request;
    int64_t status;
  };
  const Row rows[] = {
      {"a pool over a device already in a pool", pool([](PoolRequest& p) { p.devices = {1}; }), 1},
      {"a pool naming the same device twice", pool([](PoolRequest& p) { p.devices = {3, 3}; }), 3},
      {"a pool with no device and a huge capacity",
       pool([](PoolRequest& p) {
         p.devices = {};
         p.capacity = 1000000000000000ull;
       }),
       3},
      {"a pool larger than its devices", pool([](PoolRequest& p) { p.capacity = 100 * kGigabyte + 1; }), 3},
      {"a 3-sector chunk", pool([](PoolRequest& p) { p.chunk = 3; }), 3},
      {"a chunk size outside the driver's table (2 MB)", pool([](PoolRequest& p) { p.chunk = 4096; }), 3},
      {"a pool with another pool's name", pool([](PoolRequest& p) { p.name = "ssd"; }), 1},
      {"renaming a pool to another pool's name", [] { return renamePool(11, "ssd"); }, 1},
      {"a volume taking 10^15 sectors from a 100 GB and a 300 GB pool",
       [] { return volumeRequest({{10, 1000000000000000ull}, {11, 1000000000000000ull}}); }, 1},
      {"a volume taking more than one pool has left",
       [] { return volumeRequest({{10, 100 * kGigabyte + 1}}); }, 1},
      {"a volume over the same pool twice", [] { return volumeRequest({{10, kGigabyte}, {10, kGigabyte}}); }, 3},
      {"a volume with no pool", [] { return volumeRequest({}); }, 3},
      {"a volume taking nothing from a pool", [] { return volumeRequest({{10, 0}}); }, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    seed(kTwoPools);
    const std::string before = state();
    Request request = row.request();
    const uint32_t object = recordU32(request.bytes.data(), 0x10);
    EXPECT_EQ(request.send(), row.status);
    EXPECT_EQ(recordU32(request.bytes.data(), 0x10), object) << "a refusal hands back no new id";
    EXPECT_EQ(state(), before);
    EXPECT_EQ(lastRow().status, static_cast<uint32_t>(row.status)) << "the journal keeps the refusal";
  }
}

TEST_F(JovSimRefusalTest, RequestsWithinTheRulesAreStillTaken) {
  seed(kTwoPools);
  PoolRequest whole;
  whole.chunk = 0;  // the driver's default
  EXPECT_EQ(whole.build().send(), 0);
  PoolRequest second;
  second.name = "other";
  second.devices = {4};
  second.chunk = 128;
  EXPECT_EQ(second.build().send(), 0);
  EXPECT_EQ(renamePool(11, "slow").send(), 0);
  // The whole of one pool and part of the other.
  EXPECT_EQ(volumeRequest({{10, 100 * kGigabyte}, {11, kGigabyte}}).send(), 0);
  EXPECT_EQ(volumeRequest({{10, 1}}).send(), 1) << "the first volume took all of the fast pool";
}

}  // namespace
