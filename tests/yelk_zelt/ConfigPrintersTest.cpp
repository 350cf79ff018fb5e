// The configuration printers over a tree read from the simulated driver.
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "tests/yelk_zelt/PrinterFixture.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Harnoke/ZeltServiceStatus.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Tiering/VirtualPool.h"
#include "RaidModel/Interface/Tiering/VirtualVolume.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ProgressWait.h"
#include "yelk_zelt/ConfigPrinters.h"

using namespace zelt;

namespace {

// Builds a collection over the tree below root and narrows it to one kind, so callers can pick
// objects by index. The caller owns the collection. elementAt hands back a general object, which
// is why the tests downcast it with dynamic_cast before printing.
std::unique_ptr<FilterCollection> kindOf(RaidObject* root, const char* kind) {
  auto objects = std::make_unique<FilterCollection>(root);
  objects->apply(kind, false);
  return objects;
}

// Builds one RAID record. Each strncpy stops at its field's size and zero-fills the rest, so a
// text shorter than its field ends in a zero, while one that fills the field would have no
// terminator. That second case is built by hand in the test of full fields.
TVX_LogicalValues raidRecord(const char* serial, int level, const char* name, const char* vendor,
                             const char* model, unsigned controller) {
  TVX_LogicalValues record{};
  std::strncpy(record.serialNumber, serial, sizeof record.serialNumber);
  record.raidLevel = static_cast<uint32_t>(level);
  std::strncpy(record.ldName, name, sizeof record.ldName);
  std::strncpy(record.controllerVendor, vendor, sizeof record.controllerVendor);
  std::strncpy(record.controllerName, model, sizeof record.controllerName);
  record.controllerID = controller;
  return record;
}

// An empty part counts as found, since find returns 0 for it, so callers pass a complete expected
// piece. Joining several label lines into one part also checks that they follow one another
// directly.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(PrinterTest, PoolBlockWithMembersAndNothingForTheInternalPool) {
  ZeltAdapter* adapter = seededAdapter();
  ASSERT_NE(adapter, nullptr);
  auto pools = kindOf(adapter, "VirtualPool");
  // The internal pool is part of the filtered collection, at index 2. Leaving it out is the
  // printer's work and not the filter's.
  ASSERT_EQ(pools->size(), 3u);
  std::string fast = printed([&] { printVirtualPool(dynamic_cast<VirtualPool*>(pools->elementAt(0))); });
  const std::string rule = "   --------------------------------------------------------\n";
  // The whole block is compared, so order, spacing and the closing empty line are all fixed here.
  // Members are numbered from 0, and their ranges are in LBAs with an inclusive end: 0 to 1048575
  // covers 1048576 blocks.
  EXPECT_EQ(fast, "Virtual Pool Number 0 \n" + labelLine("ID", "0") + labelLine("Name", "fast") +
                      labelLine("Description", "Tier 0") + labelLine("Total Size", "1.00 GB") +
                      labelLine("Used Size", "0.50 GB") + labelLine("Free Size", "0.50 GB") +
                      labelLine("Chunk Size", "256 KB") + labelLine("Tier Level", "0") +
                      labelLine("Health Status", "Online") + rule + "   Virtual Pool Member Information\n" + rule +
                      labelLine("Logical Device 0", "sdb") + labelLine("  Start Range (LBA)", "0") +
                      labelLine("  End Range   (LBA)", "1048575") + labelLine("Logical Device 1", "sdc") +
                      labelLine("  Start Range (LBA)", "2048") + labelLine("  End Range   (LBA)", "4194303") + "\n");
  std::string slow = printed([&] { printVirtualPool(dynamic_cast<VirtualPool*>(pools->elementAt(1))); });
  EXPECT_TRUE(contains(slow, labelLine("Tier Level", "1"))) << slow;
  EXPECT_TRUE(contains(slow, labelLine("Health Status", "Offline"))) << slow;
  EXPECT_TRUE(contains(slow, "Member Information\n" + rule + "\n")) << "no members: the block ends after the rule";
  // The internal pool prints nothing at all, not even its heading. A null pool gives the same
  // empty result.
  EXPECT_EQ(printed([&] { printVirtualPool(dynamic_cast<VirtualPool*>(pools->elementAt(2))); }), "");
  EXPECT_EQ(printed([] { printVirtualPool(nullptr); }), "");
}

TEST_F(PrinterTest, VolumeBlocksShowTypeCacheModeAndTheInternalPoolAsMember) {
  ZeltAdapter* adapter = seededAdapter();
  ASSERT_NE(adapter, nullptr);
  auto volumes = kindOf(adapter, "VirtualVolume");
  ASSERT_EQ(volumes->size(), 2u);
  std::string tiered = printed([&] { printVirtualVolume(dynamic_cast<VirtualVolume*>(volumes->elementAt(0))); });
  EXPECT_TRUE(contains(tiered, "Virtual Volume Number 0 \n" + labelLine("ID", "20"))) << tiered;
  EXPECT_TRUE(contains(tiered, labelLine("Size", "1.50 GB") + labelLine("Device Number", "0"))) << tiered;
  EXPECT_TRUE(contains(tiered, labelLine("Type", "Tiered") + labelLine("Fetch/Flush Mode", "Normal"))) << tiered;
  // The cache mode line belongs to cached volumes only. For a tiered one the fetch/flush mode
  // follows the type directly, as the check above requires.
  EXPECT_FALSE(contains(tiered, "Cache Mode")) << tiered;
  // Members of a volume are numbered from 1, although the volume itself is number 0. The heading
  // has no value column, only 32 spaces of padding before the line break, and those spaces are
  // part of the expected text.
  std::string firstMember = "   Virtual Pool 1" + std::string(32, ' ') + "\n" + labelLine("  Name", "fast") +
                            labelLine("  Tier Level", "0") + labelLine("  Allocated Size", "0.50 GB") +
                            labelLine("  Health Status", "Online");
  EXPECT_TRUE(contains(tiered, firstMember)) << tiered;
  EXPECT_TRUE(contains(tiered, "   Virtual Pool 2" + std::string(32, ' ') + "\n" + labelLine("  Name", "slow"))) << tiered;
  // Two line breaks at the end: the last member's own, then the empty line that closes the block.
  EXPECT_EQ(tiered.substr(tiered.size() - 2), "\n\n");

  std::string cached = printed([&] { printVirtualVolume(dynamic_cast<VirtualVolume*>(volumes->elementAt(1))); });
  EXPECT_TRUE(contains(cached, labelLine("Health Status", "SubOptimal"))) << cached;
  EXPECT_TRUE(contains(cached, labelLine("Type", "Cached LD") + labelLine("Cache Mode", "Write Through") +
                                   labelLine("Fetch/Flush Mode", "Aggressive")))
      << cached;
  // The internal pool prints no block of its own, yet as a member of a volume it is listed by name
  // with its allocated size.
  EXPECT_TRUE(contains(cached, "Virtual Pool 1" + std::string(32, ' ') + "\n" + labelLine("  Name", "InternalPool0") +
                                   labelLine("  Tier Level", "0") + labelLine("  Allocated Size", "4.00 GB")))
      << cached;
  // The first member shows 4.00 GB, so this line has to come from a later one: a member with
  // nothing allocated is still printed.
  EXPECT_TRUE(contains(cached, labelLine("  Allocated Size", "0.00 GB"))) << cached;
}

TEST_F(PrinterTest, SummariesLeaveTheInternalPoolUncounted) {
  ZeltAdapter* adapter = seededAdapter();
  ASSERT_NE(adapter, nullptr);
  // Each value starts with the total. Pools read 2/1/1 although the tree holds three, because the
  // internal one is skipped. Devices read 4/2/1: two online and one offline leave one over, the
  // SubOptimal device, which counts in the total but has no column of its own.
  EXPECT_EQ(printed([&] { printResourcesSummary(adapter); }),
            labelLine("Virtual Volumes /Online/Suboptimal/Offline", "2/1/1/0") +
                labelLine("Virtual Pools /Online/Offline", "2/1/1") +
                labelLine("Logical Devices /Online/Offline", "4/2/1"));
  EXPECT_EQ(printed([] { printResourcesSummary(nullptr); }), "");
}

TEST_F(PrinterTest, LogicalDevicesWithAndWithoutRaidValues) {
  ZeltAdapter* adapter = seededAdapter();
  ASSERT_NE(adapter, nullptr);
  auto devices = kindOf(adapter, "LogicalDevice");
  ASSERT_EQ(devices->size(), 4u);
  // Only the second and third records carry the serial of device 1. The expected block shows
  // "Data", so the first record that matches wins. The second also tests the texts: blanks and
  // tabs around vendor and model are trimmed, and the two are joined by one space into "Vendor
  // Model 9".
  std::vector<TVX_LogicalValues> values = {
      raidRecord("0a1b2c3e", 5, "lower case", "V", "M", 1),  // not byte for byte the device's serial
      raidRecord("0A1B2C3D", 16, "Data", " \tVendor\t ", "  Model 9  ", 2),
      raidRecord("0A1B2C3D", 1, "second match", "V", "M", 3)};
  std::string withValues = printed([&] { printLogicalDevices(devices.get(), values, true); });
  // With a matching record, four lines (name, RAID level, controller ID, controller model) come
  // between the heading and the device's own lines. Level 16 is shown as "6 XOR".
  const std::string firstBlock = "Logical Device Number 1\n" + labelLine("Name", "Data") +
                                 labelLine("RAID level", "6 XOR") + labelLine("Controller ID", "2") +
                                 labelLine("Controller Model", "Vendor Model 9") + labelLine("Device Name", "sdb") +
                                 labelLine("Serial Number", "0A1B2C3D") + labelLine("WWID", "5000c5") +
                                 labelLine("Vendor", "VEND") + labelLine("Model", "MODEL-1") +
                                 labelLine("Size", "1.00 GB") + labelLine("Health Status", "Online") +
                                 labelLine("Usage Status", "In Use") + "\n";
  EXPECT_EQ(withValues.substr(0, firstBlock.size()), firstBlock);
  // What remains after the first block is three blocks of ten lines: a heading, eight label lines
  // and an empty line. One stray RAID line in any of them would raise the count above 30.
  EXPECT_EQ(std::count(withValues.begin(), withValues.end(), '\n') - std::count(firstBlock.begin(), firstBlock.end(), '\n'),
            3 * 10) << "the other three blocks carry no RAID lines";
  // The heading shows a 7 although there are only four devices, so the number is not the position
  // in the list.
  EXPECT_TRUE(contains(withValues, "Logical Device Number 7\n" + labelLine("Device Name", "sdd") +
                                       labelLine("Serial Number", "")))
      << withValues;
  EXPECT_TRUE(contains(withValues, labelLine("Size", "0.00 GB") + labelLine("Health Status", "Offline") +
                                       labelLine("Usage Status", "Bootable")))
      << withValues;
  EXPECT_TRUE(contains(withValues, labelLine("Health Status", "SubOptimal") + labelLine("Usage Status", "In Use")))
      << withValues;
  EXPECT_TRUE(contains(withValues, labelLine("Usage Status", "Bootable"))) << withValues;

  // The same matching records are passed, but with the last argument false they are ignored and
  // the block begins with the device's own lines. The 24 characters compared below are the heading
  // with its line break.
  std::string notFound = printed([&] { printLogicalDevices(devices.get(), values, false); });
  EXPECT_FALSE(contains(notFound, "RAID level")) << notFound;
  EXPECT_EQ(notFound.substr(0, 24), "Logical Device Number 1\n" );
  EXPECT_EQ(printed([] { printLogicalDevices(nullptr, {}, true); }), "");
}

TEST_F(PrinterTest, RaidValueTextsThatFillTheirFieldsAreReadToTheFieldEnd) {
  ZeltAdapter* adapter = seededAdapter();
  ASSERT_NE(adapter, nullptr);
  auto devices = kindOf(adapter, "LogicalDevice");
  TVX_LogicalValues record{};
  // Copies eight characters without a terminator. The record was zeroed above, so what is left of
  // the field stays zero and the serial still matches the device.
  std::memcpy(record.serialNumber, "0A1B2C3D", 8);
  // These three fields are filled to their last byte, with no zero to stop at. A reader that
  // relied on a terminator would run on into the next field, so the printer has to stop at the
  // field's size.
  std::memset(record.ldName, 'N', sizeof record.ldName);
  std::memset(record.controllerVendor, 'V', sizeof record.controllerVendor);
  std::memset(record.controllerName, 'C', sizeof record.controllerName);
  // A level outside the known ones must come out as "Unknown" instead of being looked up.
  record.raidLevel = 0x7fffffff;
  std::string out = printed([&] { printLogicalDevices(devices.get(), {record}, true); });
  // Exactly 17 characters are expected from each field. One more would mean a neighbouring field
  // was read, one fewer that the last byte was taken for a terminator.
  EXPECT_TRUE(contains(out, labelLine("Name", std::string(17, 'N')) + labelLine("RAID level", "Unknown"))) << out;
  EXPECT_TRUE(contains(out, labelLine("Controller Model", std::string(17, 'V') + " " + std::string(17, 'C')))) << out;
}

class AdapterPrinterTest : public PrinterTest {
 protected:
  // Seeds first, because getSystemConfig reads whatever the simulated driver holds at that moment.
  // Each call uses a fresh library object, so nothing read from an earlier tree carries over.
  std::string adapterBlock(const char* tree) {
    seed(tree);
    ZeltLib lib;
    lib.getSystemConfig();
    return printed([&] { printAdapter(&lib); });
  }
  // Can be called again within a test: mkdir on an existing directory just fails and is ignored,
  // and opening the stream truncates the old script.
  void installServiceScript(int exitStatus) {
    mkdir(rooted("/etc").c_str(), 0700);
    mkdir(rooted("/etc/init.d").c_str(), 0700);
    std::string path = rooted("/etc/init.d/kyv_wem_service");
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before it is made executable.
    std::ofstream(path) << "#!/bin/sh\nexit " << exitStatus << "\n";
    chmod(path.c_str(), 0700);
  }
};

TEST_F(AdapterPrinterTest, ProductBlockFeaturesAndPolicyEngine) {
  installServiceScript(0);
  EXPECT_EQ(adapterBlock(kPrinterTree), labelLine("Name", "tiering driver") + labelLine("Version", "2.3 (44)") +
                                            labelLine("Maximum Tier Levels", "2") +
                                            labelLine("Features", "Caching, Tiering") +
                                            labelLine("Policy Engine", "Running"));
  // By the convention for init scripts, exit status 3 from a status query means that the service
  // is not running. It replaces the script with status 0 that gave "Running" above.
  installServiceScript(3);
  const struct {
    const char* features;
    const char* text;
  } cases[] = {{"0x100", "Tiering"}, {"0x200", "Caching"}, {"0x40", ""}};
  // Each feature bit is tried by itself: 0x100 gives "Tiering", 0x200 "Caching", and 0x40 names
  // neither, so the line stays with an empty value. The script exits with 3 in all three rounds.
  for (const auto& c : cases) {
    std::string tree = std::string("info name=\"d\" major=1 minor=0 build=7 levels=2 enabled=1 features=") +
                       c.features + "\nnext id=1\n";
    std::string block = adapterBlock(tree.c_str());
    EXPECT_TRUE(contains(block, labelLine("Features", c.text))) << block;
    EXPECT_TRUE(contains(block, labelLine("Policy Engine", "Stopped"))) << block;
  }
  EXPECT_EQ(printed([] { printAdapter(nullptr); }), "");
}

// A service script that never answers holds the report up for the bound
// only (the library's clock): then it is ended with the sleep it started,
// and the engine is reported as not answering.
TEST_F(AdapterPrinterTest, AHungServiceScriptIsEndedAtItsBound) {
  seed(kPrinterTree);
  ZeltLib lib;
  lib.getSystemConfig();
  mkdir(rooted("/etc").c_str(), 0700);
  mkdir(rooted("/etc/init.d").c_str(), 0700);
  const std::string pids = rooted("/etc/pids");
  // The script writes its own process id and that of the sleep it started in the background, then
  // waits for the sleep. This gives the test both ids to follow.
  std::ofstream(rooted("/etc/init.d/kyv_wem_service"))
      << "#!/bin/sh\nsleep 100 &\necho $$ $! > \"" << pids << "\"\nwait\n";
  chmod(rooted("/etc/init.d/kyv_wem_service").c_str(), 0700);
  ManualClock clock;
  // Installed before the reporter thread starts, so that the whole report is timed by the manual
  // clock and passes its bound only when the test advances it.
  setSystemClock(&clock);
  // Atomic because this thread polls it while the reporter runs. The block and engineRead are
  // plain variables and are read only after the join.
  std::atomic<bool> answered{false};
  std::string block;
  // Starts as true, so the check for false below can only hold if printAdapter returned false.
  bool engineRead = true;
  std::thread reporter([&] {
    block = printed([&] { engineRead = printAdapter(&lib); });
    answered = true;
  });
  pid_t scriptId = 0, sleepId = 0;
  // The file exists before its content does, so the condition holds only once both ids can be
  // read. Time is moved after that, when the script is known to be running.
  EXPECT_TRUE(testsupport::waitUntil([&] { return static_cast<bool>(std::ifstream(pids) >> scriptId >> sleepId); }));
  // One millisecond short of the bound there must be no answer yet. The single step that follows
  // reaches it.
  clock.advanceMs(kServiceScriptBoundMs - 1);
  EXPECT_FALSE(answered.load());
  clock.advanceMs(1);
  // The bound ends the script, and the report follows.
  const bool ended = testsupport::waitForProgress(
      {"the report", "the script's process state"}, [&] { return answered.load(); },
      [&] { return testsupport::processState(scriptId); });
  // Keeps a failed test from hanging in the join. The negative id addresses the script's process
  // group, so the sleep is killed as well. The check for a positive id matters, because kill with
  // 0 would signal the test's own group.
  if (!ended && scriptId > 0) kill(-scriptId, SIGKILL);
  reporter.join();
  // Only after the join, since the reporter may still be using the clock, and before the local
  // clock goes out of scope.
  setSystemClock(nullptr);
  // Told apart from a stopped engine: the state is not known.
  EXPECT_TRUE(contains(block, labelLine("Policy Engine", "Not answering"))) << block;
  EXPECT_FALSE(engineRead);
  // Both processes must disappear. Ending the shell alone would leave its sleep running.
  for (pid_t started : {scriptId, sleepId}) {
    EXPECT_TRUE(testsupport::waitForProgress(
        "process " + std::to_string(started) + " to end", [&] { return testsupport::processState(started) == "gone"; },
        [&] { return testsupport::processState(started); }));
  }
  unlink(pids.c_str());
}

}  // namespace
