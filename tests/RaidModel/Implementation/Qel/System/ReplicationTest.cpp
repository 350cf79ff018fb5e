// Copies of a RAID tree: controllers with their channels and logical drives
// (nested ones flattened), independent of the source in every order of
// destruction.
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASChannel.h"
#include "RaidModel/Implementation/Qel/Channels/QelSCSIChannel.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/RaidModel/Implementation/Qel/System/LibraryFixture.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"

namespace qeltest {
namespace {

// Builds source trees, copies them with replicateSystem and checks what the copy holds and how
// long it stays usable. The first two tests assemble the source by hand: fill adds controllers
// through addController, then channels, then logical drives through addDrive, and childrenOfKind
// picks the copied objects out again. The last two take the source from a QelLib instead, so that
// the simulator's open counts show which tree closes the handles. A tree has to be filled before
// it is copied.
class ReplicationTest : public LibraryTest {
 protected:
  // A container record of that number without members.
  struct Record {
    // Zeroed, so every field that the constructor does not set reads as 0.
    unsigned char bytes[CI_MEMBERS + 4 * CI_MEMBER_SIZE] = {};
    explicit Record(uint32_t number) {
      setRecordU32(bytes, CI_NUMBER, number);
      setRecordU32(bytes, LDI_BLOCK_SIZE, 512);
    }
    const REZ_CONTAINER_INFO_EXTND* info() const { return reinterpret_cast<const REZ_CONTAINER_INFO_EXTND*>(bytes); }
  };

  // Controller i of the simulator as controller `id` of the source tree.
  QelAdapter* addController(QelSystem& system, int i, unsigned long id) {
    // The position i and the number id are separate so that a test can give the second controller
    // a number other than 1. An i outside the simulator's records throws from at().
    auto* adapter = new QelAdapter(&records_.at(static_cast<size_t>(i)), &system, id, nullptr, nullptr);
    system.addChild(adapter);
    return adapter;
  }
  static _tagREZ_CHANNEL_ENUM_INFO channelRecord(uint32_t bus) {
    _tagREZ_CHANNEL_ENUM_INFO r{};
    r.bus = bus;
    r.highestTarget = 15;
    return r;
  }
  // A logical drive of that container under parent, its record kept by the
  // controller.
  QelBasicLogicalDrive* addDrive(QelAdapter* adapter, RaidObject* parent, uint32_t number) {
    // This buffer ends with the call while info stays in ldInfoList, so info must not go on
    // pointing into it.
    const Record record(number);
    auto* info = new QelLogicalDriveInfo(record.bytes, sizeof record.bytes);
    adapter->ldInfoList.push_back(info);
    auto* drive = new QelBasicLogicalDrive(info, adapter, number, EnumRaidLevel(1), 2048, 0,
                                           EnumLogicalDeviceState(2), false);
    parent->addChild(drive);
    return drive;
  }
  // kes0 with a SAS and a SCSI channel, a logical drive with another nested
  // below it and a plain one; kes1 bare.
  void fill(QelSystem& source) {
    QelAdapter* first = addController(source, 0, 0);
    const _tagREZ_CHANNEL_ENUM_INFO sas = channelRecord(0), scsi = channelRecord(1);
    first->addChild(new QelSASChannel(first, &sas, EnumSpeed(402)));
    first->addChild(new QelSCSIChannel(first, &scsi, EnumSpeed(402)));
    // Kept as the parent of 11. The controller thus has two direct logical drives, 10 and 12, and
    // three in all.
    QelBasicLogicalDrive* top = addDrive(first, first, 10);
    addDrive(first, top, 11);
    addDrive(first, first, 12);
    addController(source, 1, 1);
  }
  // Looks at direct children only, which is what makes nesting visible: the same three logical
  // drives count as 2 in the source and 3 in a flattened copy.
  static std::vector<RaidObject*> childrenOfKind(RaidObject* parent, const char* kind) {
    std::vector<RaidObject*> out;
    for (RaidObject* child : parent->getChildren()) {
      if (child->isInstanceOf(kind)) out.push_back(child);
    }
    return out;
  }
};

TEST_F(ReplicationTest, TheCopyHoldsControllersChannelsAndFlattenedLogicalDrives) {
  RefSystem source(new QelSystem());
  fill(static_cast<QelSystem&>(*source));
  RefSystem copyTree(new QelSystem());
  auto& copy = static_cast<QelSystem&>(*copyTree);
  // Twice: a system that already holds controllers is emptied first.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    copy.replicateSystem(source.GetSystem());
    // If the second round did not empty the copy first, this would be 4. It is an ASSERT because
    // the lines below dereference both controllers.
    ASSERT_EQ(copy.getNumAdapters(), 2u);
    ASSERT_EQ(copy.getNumQelAdapters(), 2u);
    EXPECT_EQ(copy.getChildCount(), 2u);
    QelAdapter* first = copy.getQelAdapter(0);
    // Both sides are cast to the common base so that the two lists are compared by object,
    // whatever pointer type each getter returns.
    EXPECT_EQ(static_cast<RaidObject*>(first), static_cast<RaidObject*>(copy.getAdapter(0)));
    EXPECT_NE(first, static_cast<QelSystem&>(*source).getQelAdapter(0));
    EXPECT_EQ(first->getHandle(), nullptr);
    EXPECT_EQ(first->getAddr2().getAdapterID(), 0u);
    EXPECT_EQ(copy.getQelAdapter(1)->getAddr2().getAdapterID(), 1u);

    EXPECT_EQ(childrenOfKind(first, "QelSASChannel").size(), 1u);
    EXPECT_EQ(childrenOfKind(first, "QelSCSIChannel").size(), 1u);
    const std::vector<RaidObject*> drives = childrenOfKind(first, "QelBasicLogicalDrive");
    // Both sizes are asserted before the loop, which uses one index for the two lists.
    ASSERT_EQ(drives.size(), 3u);
    ASSERT_EQ(first->ldInfoList.size(), 3u);
    std::vector<unsigned long> numbers;
    for (size_t i = 0; i < drives.size(); ++i) {
      auto* drive = static_cast<QelBasicLogicalDrive*>(drives[i]);
      EXPECT_EQ(drive->getChildCount(), 0u);
      // Each copied record belongs to the copied controller and speaks for
      // the copied drive.
      EXPECT_EQ(drive->getInfo(), first->ldInfoList[i]);
      EXPECT_EQ(drive->getInfo()->logicalDrive, drive);
      numbers.push_back(drive->getInfo()->containerNumber());
    }
    // The order in which flattening places the nested drive is left open; only the set of numbers
    // counts.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<unsigned long>{10, 11, 12}));
    EXPECT_TRUE(childrenOfKind(copy.getQelAdapter(1), "QelBasicLogicalDrive").empty());
  }
  // The source keeps its nesting.
  QelAdapter* sourceFirst = static_cast<QelSystem&>(*source).getQelAdapter(0);
  // Still 10 and 12 directly below the controller, with 11 under 10.
  EXPECT_EQ(childrenOfKind(sourceFirst, "QelBasicLogicalDrive").size(), 2u);
}

TEST_F(ReplicationTest, ControllerNumbersWithoutAnObjectAreSkipped) {
  RefSystem source(new QelSystem());
  auto& from = static_cast<QelSystem&>(*source);
  addController(from, 0, 0);
  // The source has two controllers, numbered 0 and 5. Number 1 has no object and 5 lies beyond the
  // count, so only controller 0 is expected in the copy.
  addController(from, 1, 5);
  RefSystem copyTree(new QelSystem());
  auto& copy = static_cast<QelSystem&>(*copyTree);
  copy.replicateSystem(&from);
  ASSERT_EQ(copy.getNumQelAdapters(), 1u);
  EXPECT_EQ(copy.getQelAdapter(0)->getAddr2().getAdapterID(), 0u);

  // An empty source must still clear the controller left from the copy above.
  RefSystem empty(new QelSystem());
  copy.replicateSystem(empty.GetSystem());
  EXPECT_EQ(copy.getChildCount(), 0u);
  EXPECT_EQ(copy.getNumAdapters(), 0u);
  EXPECT_EQ(copy.getNumQelAdapters(), 0u);
}

TEST_F(ReplicationTest, CopyAndSourceAreDestroyedInEitherOrderClosingEachHandleOnce) {
  for (bool sourceFirst : {true, false}) {
    SCOPED_TRACE(sourceFirst ? "source first" : "copy first");
    // The simulator's counts run on through both rounds, so each round is measured against its own
    // starting values.
    const SimOpenCounts before[] = {sim_.openCounts(0), sim_.openCounts(1)};
    // Held by pointer so that the library and its tree can be destroyed at a chosen point within
    // the round.
    auto lib = std::make_unique<QelLib>();
    ASSERT_EQ(lib->getSystemConfig().getReturn(), 0);
    RefSystem copy(new QelSystem());
    copy->replicateSystem(lib->getSystem());
    ASSERT_EQ(copy->getNumAdapters(), 2u);
    if (sourceFirst) {
      lib.reset();
      for (int i = 0; i < 2; ++i) EXPECT_EQ(sim_.openCounts(i).open(), 0u);
      char* text = nullptr;
      // Walks the whole copy after its source is gone, which would touch freed memory if the copy
      // still pointed into it.
      XMLWriter writer(&text);
      writer.writeTree(copy.GetSystem());
      EXPECT_NE(std::string(text).find("<Controller"), std::string::npos);
      copy.Release();
    } else {
      copy.Release();
      // The library's own handle on each controller must survive the release of the copy.
      for (int i = 0; i < 2; ++i) EXPECT_EQ(sim_.openCounts(i).open(), 1u);
      lib.reset();
    }
    for (int i = 0; i < 2; ++i) {
      const SimOpenCounts after = sim_.openCounts(i);
      EXPECT_EQ(after.open(), 0u);
      // Comparing differences allows for however many opens the enumeration made; a handle closed
      // twice would put the closes ahead.
      EXPECT_EQ(after.closes() - before[i].closes(), after.opens() - before[i].opens());
    }
  }
}

// The copy shares nothing with its source: one thread writes the source
// tree while another destroys the copy.
TEST_F(ReplicationTest, ACopyIsDestroyedWhileAnotherThreadWritesTheSource) {
  QelLib lib;
  ASSERT_EQ(lib.getSystemConfig().getReturn(), 0);
  RefSystem copy(new QelSystem());
  copy->replicateSystem(lib.getSystem());
  System* source = lib.getSystem();
  // Set after each complete write. The main thread waits for the first one, so the release below
  // happens while the other thread is already in its loop.
  std::atomic<bool> writing{false};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    // Read only between writes, so a write in progress is finished before the thread ends.
    while (!stop.load()) {
      char* text = nullptr;
      XMLWriter writer(&text);
      writer.writeTree(source);
      writing.store(true);
    }
  });
  while (!writing.load()) std::this_thread::yield();
  copy.Release();
  stop.store(true);
  // Has to come before the locals go out of scope: the thread uses them by reference, and
  // destroying a std::thread that is still joinable terminates the program.
  reader.join();
  EXPECT_EQ(lib.getNumAdapters(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(sim_.openCounts(i).open(), 1u);
}

}  // namespace
}  // namespace qeltest
