// The RAID values lookup through a stand-in RAID library loaded by path:
// which serial numbers are passed, and which answers count as found.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/yelk_zelt/PrinterFixture.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "tests/support/TempDir.h"
#include "yelk_zelt/LogicalValuesFromQel.h"

using namespace zelt;

namespace {

const std::string kFakeLibrary = std::string(FAKE_QEL_DIR) + "/libQELForZELT.so";
const std::string kFakeWithoutFunction = std::string(FAKE_QEL_NOSYMBOL_DIR) + "/libQELForZELT.so";

// Forty devices with serials "SER00000" to "SER00039", except device 3,
// which has none.
std::string fortyDevices() {
  std::string text = "info name=\"d\" enabled=1\n";
  for (int i = 0; i < 40; ++i) {
    char line[160];
    // The padding makes every serial eight characters long: device 7 gives "SER000" + "0" + "7".
    // The temporary string behind c_str() lives until snprintf has returned.
    std::snprintf(line, sizeof line, "device number=%d name=\"sd%d\" serial=\"%s\" capacity=2097152 status=1\n", i, i,
                  i == 3 ? "" : ("SER000" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str());
    text += line;
  }
  return text + "next id=1\n";
}

class LogicalValuesLookupTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    calls_ = callsDir_.path() + "/calls";
    setenv("FAKE_QEL_CALLS", calls_.c_str(), 1);
  }
  // Also clears the mode that single tests set; a leftover mode would change the answers in later
  // tests.
  void TearDown() override {
    unsetenv("FAKE_QEL_CALLS");
    unsetenv("FAKE_QEL_MODE");
    PrinterTest::TearDown();
  }

  // Seeds the driver with the tree and collects its logical devices, which is the list that both
  // the lookup and the printer take.
  std::unique_ptr<FilterCollection> devices(const std::string& tree) {
    ZeltAdapter* adapter = seededAdapter(tree.c_str());
    auto collection = std::make_unique<FilterCollection>(adapter);
    collection->apply("LogicalDevice", false);
    return collection;
  }

  std::string calls() const { return tieringFileText(calls_); }

  testsupport::TempDir callsDir_;
  std::string calls_;
};

TEST_F(LogicalValuesLookupTest, OnlyTheFirstThirtyTwoDevicesAreLookedUp) {
  auto list = devices(fortyDevices());
  ASSERT_EQ(list->size(), 40u);
  std::vector<TVX_LogicalValues> values;
  ASSERT_TRUE(getLogicalValuesFromLibrary(kFakeLibrary.c_str(), list.get(), values));
  // The limit counts devices, not serials. Device 3 has no serial and is left out, but its place
  // is not given to device 32, so 31 serials are passed.
  std::string expected = "31";
  for (int i = 0; i < 32; ++i) {
    if (i != 3) expected += " SER000" + std::string(i < 10 ? "0" : "") + std::to_string(i);
  }
  EXPECT_EQ(calls(), expected + "\n");
  ASSERT_EQ(values.size(), 31u);
  EXPECT_STREQ(values.front().serialNumber, "SER00000");
  EXPECT_STREQ(values.back().serialNumber, "SER00031");

  std::string out = printed([&] { printLogicalDevices(list.get(), values, true); });
  // A device with RAID values starts with their Name line. Devices 32 and 3, one past the limit
  // and one without a serial, start with Device Name instead. The line end keeps "Number 3" from
  // matching "Number 31".
  EXPECT_NE(out.find("Logical Device Number 31\n" + labelLine("Name", "LD-SER00031")), std::string::npos);
  EXPECT_NE(out.find("Logical Device Number 32\n" + labelLine("Device Name", "sd32")), std::string::npos);
  EXPECT_NE(out.find("Logical Device Number 3\n" + labelLine("Device Name", "sd3")), std::string::npos);
}

// An answer counts as found when the call succeeds with at least one record. A count above the
// number asked for is cut to the three records passed, and serials in lower case still count,
// because comparing them is left to the printer.
TEST_F(LogicalValuesLookupTest, AnswersThatCountAsNothingFound) {
  auto list = devices(kPrinterTree);
  const struct {
    const char* mode;
    std::string library;
    bool found;
    size_t records;
  } cases[] = {{"records", kFakeLibrary, true, 3},
               {"more", kFakeLibrary, true, 3},
               {"lower", kFakeLibrary, true, 3},
               {"false", kFakeLibrary, false, 0},
               {"none", kFakeLibrary, false, 0},
               {"records", kFakeWithoutFunction, false, 0},
               {"records", callsDir_.path() + "/missing.so", false, 0}};
  for (const auto& c : cases) {
    setenv("FAKE_QEL_MODE", c.mode, 1);
    // A new vector for each row, so the size below comes from this call alone.
    std::vector<TVX_LogicalValues> values;
    EXPECT_EQ(getLogicalValuesFromLibrary(c.library.c_str(), list.get(), values), c.found) << c.mode << " " << c.library;
    EXPECT_EQ(values.size(), c.records) << c.mode << " " << c.library;
  }
  std::vector<TVX_LogicalValues> values;
  // A missing list is answered with false, even though the library itself could be loaded.
  EXPECT_FALSE(getLogicalValuesFromLibrary(kFakeLibrary.c_str(), nullptr, values));
}

TEST_F(LogicalValuesLookupTest, LowerCaseSerialsInTheAnswerPrintNoRaidLines) {
  auto list = devices(kPrinterTree);
  setenv("FAKE_QEL_MODE", "lower", 1);
  std::vector<TVX_LogicalValues> values;
  // The lookup itself succeeds, so the missing lines below are due to the printer, which matches
  // serials with regard to letter case.
  ASSERT_TRUE(getLogicalValuesFromLibrary(kFakeLibrary.c_str(), list.get(), values));
  std::string out = printed([&] { printLogicalDevices(list.get(), values, true); });
  EXPECT_EQ(out.find("RAID level"), std::string::npos) << out;
}

}  // namespace
