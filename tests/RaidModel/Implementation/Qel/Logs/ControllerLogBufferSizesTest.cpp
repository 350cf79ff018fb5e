// The two-part controller log through the library object, into the caller's
// own XML and CSV buffers of every small size and of sizes around each
// part's full length: nothing is written past either buffer, and an answer
// of 0 hands back parts that end with their terminator at their sizes.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/drives/SimDriveLogRecords.h"
#include "tests/RaidModel/Implementation/Qel/System/LibraryFixture.h"

namespace qeltest {
namespace {

constexpr size_t kCanary = 16;
constexpr char kMark = '\x5A';
constexpr unsigned long kRoomy = 64 * 1024;

// One caller's buffer of `capacity` bytes with a canary behind it.
struct GuardedBuffer {
  explicit GuardedBuffer(unsigned long capacity) : capacity(capacity), bytes(capacity + kCanary, kMark) {
    if (capacity != 0) bytes[0] = '\0';
  }
  bool canaryIntact() const {
    for (size_t i = capacity; i < bytes.size(); ++i) {
      if (bytes[i] != kMark) return false;
    }
    return true;
  }
  // The part ends with its terminator at its reported size.
  bool terminatedAt(unsigned long size) const {
    return size < capacity && bytes[size] == '\0' && std::strlen(bytes.data()) == size;
  }
  unsigned long capacity;
  std::vector<char> bytes;
};

struct Sizes {
  unsigned long xml, csv;
};

class ControllerLogBufferSizesTest : public LibraryTest {
 protected:
  ControllerLogBufferSizesTest() {
    SimControllerSpec& c = sim_.controller(0).spec();
    c.identity.adapterOptions |= 1u << 26;  // keeps statistics
    SimEventLogRecord event;
    event.timeStamp = 1234;
    event.notification.assign(136, 0);
    setRecordU32(event.notification.data(), 0, 3);
    c.firmware.logs.events = {event};
    SimSmartHistory& history = c.firmware.logs.history;
    history.sources[0] = {SimHistoryModule{6, {"drive %d failed"}}};
    history.clockFrequency = 1000000;
    SimHistoryRecord record;
    record.module = 6;
    record.params = {2};
    history.data = simHistoryBytes({record});
  }
  void SetUp() override { ASSERT_EQ(lib_.getSystemConfig().getReturn(), 0) << errorLog(); }

  // One request; checks the canaries and, on an answer of 0, each part
  // given; the sizes handed back in `out`.
  int request(int type, const Sizes& in, Sizes& out) {
    GuardedBuffer xml(in.xml), csv(in.csv);
    out = in;
    const int answer =
        lib_.getControllerLog(controller_, EnumLogTypeRequest(type), xml.bytes.data(), out.xml, csv.bytes.data(),
                              out.csv, false)
            .getReturn();
    EXPECT_TRUE(xml.canaryIntact()) << "written past the XML buffer";
    EXPECT_TRUE(csv.canaryIntact()) << "written past the CSV buffer";
    if (answer == 0 && in.xml != 0) {
      EXPECT_TRUE(xml.terminatedAt(out.xml)) << "XML part of size " << out.xml;
    }
    if (answer == 0 && in.csv != 0) {
      EXPECT_TRUE(csv.terminatedAt(out.csv)) << "CSV part of size " << out.csv;
    }
    return answer;
  }

  QelLib lib_;
  const Addr controller_{0};
};

// Small sizes, and the sizes from just under each part's full length (with
// the buffer's reserve) to a few bytes over it.
std::set<unsigned long> sizesAround(unsigned long length) {
  std::set<unsigned long> sizes;
  for (unsigned long s = 0; s <= 6; ++s) sizes.insert(s);
  for (unsigned long s = length > 2 ? length - 2 : 0; s <= length + 8; ++s) sizes.insert(s);
  return sizes;
}

TEST_F(ControllerLogBufferSizesTest, NoSizeMakesEitherPartRunPastItsBuffer) {
  Adapter* adapter = lib_.getAdapter(0);
  ASSERT_NE(adapter, nullptr);
  adapter->StatisticDataCollectionEnabled = true;
  struct Kind {
    int type;
    bool smartHistory;
  };
  const Kind kinds[] = {{0, false}, {5, false}, {6, false}, {7, false}, {8, false},
                        {8, true},  {9, false}, {14, false}, {15, false}};
  for (const Kind& kind : kinds) {
    adapter->setFeature(featSmartHistoryLog, kind.smartHistory ? 1 : 0);
    Sizes full{};
    const int whole = request(kind.type, {kRoomy, kRoomy}, full);
    const bool accepted = kind.type == 0 || (kind.type >= 5 && kind.type <= 9);
    if (!accepted) {
      EXPECT_EQ(whole, -2) << "type " << kind.type;
      full = {0, 0};
    }
    const std::set<unsigned long> xmlSizes = sizesAround(full.xml), csvSizes = sizesAround(full.csv);
    std::vector<Sizes> cases;
    for (unsigned long x : xmlSizes) {
      for (unsigned long c : csvSizes) {
        if (x <= 6 || c <= 6) cases.push_back({x, c});
      }
      cases.push_back({x, kRoomy});
    }
    for (unsigned long c : csvSizes) cases.push_back({kRoomy, c});
    for (const Sizes& in : cases) {
      SCOPED_TRACE(testing::Message() << "type " << kind.type << (kind.smartHistory ? " (SMART history)" : "")
                                      << ", XML buffer " << in.xml << ", CSV buffer " << in.csv);
      Sizes out{};
      const int answer = request(kind.type, in, out);
      if (in.xml == 0 && in.csv == 0) {
        EXPECT_EQ(answer, -2);
      }
    }
  }
}

}  // namespace
}  // namespace qeltest
