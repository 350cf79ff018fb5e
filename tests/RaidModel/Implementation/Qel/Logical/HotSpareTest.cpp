// A hard drive's spare roles on the simulated controller: the controller
// commands each operation sends, in order (drive record, assign, clear, and
// the software-sector write that carries the candidate mark and follows each
// assignment), what the controller's spare tables hold afterwards, and the
// checks that end an operation before anything is sent.

#include "tests/RaidModel/Implementation/Qel/Logical/LogicalDriveFixture.h"

#include <algorithm>

#include "RaidLib/Util/Addr.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"

namespace qeltest {
namespace {

// The command codes that sentCommands() looks for; a command outside these four never shows up in
// an expected list.
constexpr uint32_t kRecordWrite = 6, kSpareAssign = 41, kSpareClear = 42, kSoftwareSectorWrite = 209;
constexpr uint32_t kSoftwareSectorsBit = 1u << 3, kGlobalWordBit = 1u << 4;
// The spare tables and the drive list name a drive by its slice, so this value must match the
// third drive, which the fixture takes as the spare.
constexpr uint32_t kSpareSlice = 2;

class HotSpareTest : public LogicalDriveTest {
 protected:
  // Mirrors 0 and 3 on the first two drives; the third drive (moved to bus
  // 0, target 2, slice 2) is free to stand by.
  HotSpareTest() {
    // The feature bits and the drive's new bus are set before the containers and the object tree
    // are built, since treeDrive(0, 2) below looks the spare up at its new place.
    sim_.locked([&] {
      SimControllerSpec& spec = sim_.controller(0).spec();
      spec.identity.supplementFeatures |= kSoftwareSectorsBit | kGlobalWordBit;
      spec.drives.at(2).bus = 0;
    });
    // Each mirror has one partition on each of the first two drives. On a drive the first
    // partition covers 128 up to 1000 (128 + 872) and the second starts at 1100, so they do not
    // overlap, and the third drive holds none.
    simContainers({simPartition(0, 128, 872).primary(2, 0, 2, 0), simPartition(1, 128, 872).primary(2, 0, 2, 1),
                   simPartition(0, 1100, 872).primary(2, 3, 2, 0), simPartition(1, 1100, 872).primary(2, 3, 2, 1)},
                  {simContainer(0, 2), simContainer(3, 2)});
    mirror0_ = build(controllerRecord(0), 1);
    mirror3_ = build(controllerRecord(3), 1);
    spare_ = treeDrive(0, 2);
    withUsage(1);
  }
  // The spare's attachment, made anew with this device usage.
  void withUsage(uint32_t usage, uint32_t target = 2) {
    // The record is built from scratch on each call, so a candidate mark set by an earlier
    // candidateMark(true) does not carry over into the next row.
    const REZ_STORAGE_DEVICE_INFO record = DeviceRecord().at(0, target).u32(PDA_USAGE, usage).info;
    // Only the first call, from the constructor, creates the attachment; later calls swap the
    // record inside it, so the drive keeps one attachment throughout a test.
    if (spare_->attachment() != nullptr) {
      spare_->attachment()->deviceRecord = record;
      return;
    }
    new QelPhysicalDeviceAttach(spare_->getChannel(), spare_, &record, nullptr);
  }
  // Needs the attachment that the constructor made. The usage stays at 1, so the mark is the only
  // thing that differs from withUsage(1).
  void candidateMark(bool on) {
    spare_->attachment()->deviceRecord =
        DeviceRecord().at(0, 2).u32(PDA_USAGE, 1).u32(PDA_CANDIDATE_SPARE, on ? 1 : 0).info;
  }
  // Reduces the simulator's log to the four spare-related codes in the order they were sent.
  // Preparing a drive and making it a global spare gives {6, 41, 209}. The log also holds whatever
  // a row's setup sent, so callers clear it just before the call under test.
  std::vector<uint32_t> sentCommands() {
    std::vector<uint32_t> out;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command != 500) continue;
      for (uint32_t code : {kRecordWrite, kSpareAssign, kSpareClear, kSoftwareSectorWrite}) {
        if (r.ctCode == code) out.push_back(code);
      }
    }
    return out;
  }
  // Takes any RaidObject, not just logical drives, which lets a test slip a channel into a list of
  // logical drives.
  static AddrCollection addressesOf(std::initializer_list<const RaidObject*> objects) {
    AddrCollection c;
    for (const RaidObject* o : objects) c.addAddr(Addr(o->getAddr2()));
    return c;
  }
  // Returns the live tables, not a copy; a test that compares before and after has to copy them
  // first.
  SimFailoverSets& spares() { return sim_.controller(0).spec().failover; }
  bool dedicatedTo(uint32_t container) {
    // The table is keyed by 0x100 plus the container number, so mirror 3 is found under 0x103.
    // Using find() rather than the index operator keeps a mere question from adding an empty entry
    // to the table.
    const auto it = spares().dedicated.find(0x100 + container);
    return it != spares().dedicated.end() &&
           std::find(it->second.begin(), it->second.end(), kSpareSlice) != it->second.end();
  }
  bool isGlobal() { return spares().isGlobal(kSpareSlice); }

  QelBasicLogicalDrive* mirror0_ = nullptr;
  QelBasicLogicalDrive* mirror3_ = nullptr;
  QelHardDrive* spare_ = nullptr;
};

// The rows run in order on one spare and build on each other: the global role given in the first
// row is the one the third row deletes, and the dedications to mirrors 0 and 3 are the ones the
// release rows take away. Moving or removing a row changes what the later ones start from.
TEST_F(HotSpareTest, EachRoleSendsItsCommandsInOrder) {
  struct Row {
    const char* what;
    std::function<void()> setup;
    std::function<Ret()> call;
    int code;
    std::vector<uint32_t> commands;
    std::function<bool()> state;
  } rows[] = {
      {"global, usage 1", [&] { withUsage(1); }, [&] { return spare_->createGlobalHotSpare(); }, 0,
       {kSpareAssign, kSoftwareSectorWrite}, [&] { return isGlobal(); }},
      {"candidate", [&] { withUsage(1); }, [&] { return spare_->createCandidateHotSpare(); }, 0,
       {kSoftwareSectorWrite}, [] { return true; }},
      {"delete candidate and global, candidate first",
       [&] {
         // Both roles are present at once: the mark in the device record and the global role in
         // spareType. The expected order shows the mark being cleared before the controller is
         // told to drop the spare.
         candidateMark(true);
         spare_->spareType = EnumSpareType(1);
       },
       [&] { return spare_->deleteHotSpare(); }, 0, {kSoftwareSectorWrite, kSpareClear}, [&] { return !isGlobal(); }},
      {"global, usage 0 prepares the drive first",
       [&] {
         // Usage 0, unlike usage 1, makes the call write the drive record before it assigns; the
         // two global rows differ by just that command.
         withUsage(0);
         spare_->spareType = EnumSpareType(0);
       },
       [&] { return spare_->createGlobalHotSpare(); }, 0, {kRecordWrite, kSpareAssign, kSoftwareSectorWrite},
       [&] { return isGlobal(); }},
      {"delete global", [&] { spare_->spareType = EnumSpareType(1); }, [&] { return spare_->deleteHotSpare(); }, 0,
       {kSpareClear}, [&] { return !isGlobal(); }},
      {"dedicated to one drive", [&] { withUsage(1); },
       [&] { return spare_->createAssignedHotSpare(static_cast<LogicalDrive*>(mirror0_)); }, 0,
       {kSpareAssign, kSoftwareSectorWrite}, [&] { return dedicatedTo(0); }},
      {"dedicated to a list, usage 2", [&] { withUsage(2); },
       [&] { return spare_->createAssignedHotSpare(addressesOf({mirror3_})); }, 0,
       {kRecordWrite, kSpareAssign, kSoftwareSectorWrite}, [&] { return dedicatedTo(3); }},
      {"release one dedication",
       [&] {
         withUsage(1);
         spare_->spareType = EnumSpareType(2);
         // The two rows before this one gave the controller both dedications; the object's own
         // list is filled by hand to agree with it, because a release is refused for a logical
         // drive that is not in this list.
         spare_->assignedLogicalDrives = {mirror0_, mirror3_};
       },
       [&] { return spare_->deleteAssignedHotSpare(addressesOf({mirror3_})); }, 0, {kSpareClear},
       [&] { return dedicatedTo(0) && !dedicatedTo(3); }},
      {"delete every dedication", [&] { spare_->assignedLogicalDrives = {mirror0_}; },
       [&] { return spare_->deleteHotSpare(); }, 0, {kSpareClear}, [&] { return !dedicatedTo(0); }},
      {"a list whose second address is a channel", [&] { spare_->assignedLogicalDrives.clear(); },
       [&] { return spare_->createAssignedHotSpare(addressesOf({mirror0_, spare_->getChannel()})); }, -2, {},
       [&] { return !dedicatedTo(0); }},
      {"an empty list still prepares the drive", [&] { withUsage(2); },
       [&] { return spare_->createAssignedHotSpare(AddrCollection()); }, 0, {kRecordWrite}, [] { return true; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.setup();
    sim_.clearFibLog();
    const Ret ret = row.call();
    EXPECT_EQ(ret.getReturn(), row.code) << errorLog();
    EXPECT_EQ(sentCommands(), row.commands);
    EXPECT_TRUE(row.state());
  }
  // The row with the channel is the only one that fails. It sends nothing although mirror 0 comes
  // first in its list, so the addresses are all checked before the first assignment goes out.
  EXPECT_NE(errorLog().find("pQelLogical==NULL"), std::string::npos);
}

// A drive that holds a mirror's partition is in use: the controller refuses
// it as a spare of either kind, the call answers the refusal and the spare
// tables stay as they were.
TEST_F(HotSpareTest, TheControllerRefusesADriveInUseAsSpare) {
  constexpr int kSpareNotAssigned = 49;
  // This drive carries partitions of both mirrors. It gets its own attachment here, because
  // without one the call would end with -2 before the controller was asked; usage 1 keeps a record
  // write out of the expected commands.
  QelHardDrive* member = treeDrive(0, 0);
  const REZ_STORAGE_DEVICE_INFO record = DeviceRecord().at(0, 0).u32(PDA_USAGE, 1).info;
  new QelPhysicalDeviceAttach(member->getChannel(), member, &record, nullptr);
  // A copy, since spares() refers to the live tables that the calls could change.
  const SimFailoverSets before = spares();
  for (auto call : {std::function<Ret()>([&] { return member->createGlobalHotSpare(); }),
                    std::function<Ret()>([&] { return member->createAssignedHotSpare(static_cast<LogicalDrive*>(mirror3_)); })}) {
    sim_.clearFibLog();
    const Ret ret = call();
    // The library's own code is -5 for a refused command, while the controller's status travels
    // separately in getAPIReturn().
    EXPECT_EQ(ret.getReturn(), -5);
    EXPECT_EQ(ret.getAPIReturn(), kSpareNotAssigned);
    EXPECT_EQ(sentCommands(), std::vector<uint32_t>{kSpareAssign}) << "refused: no candidate mark follows";
  }
  EXPECT_EQ(spares().global, before.global);
  EXPECT_EQ(spares().dedicated, before.dedicated);
}

// A spare is of one kind at a time, and a JBOD is the host's: the
// controller refuses a dedicated role on a global spare, a global role on a
// dedicated one and either on a JBOD; each call answers the refusal and the
// drive keeps the role it had.
TEST_F(HotSpareTest, TheControllerRefusesASecondKindOfSpareAndAJbod) {
  constexpr int kSpareNotAssigned = 49;
  auto setJbod = [&](bool on) {
    sim_.locked([&] {
      for (SimDrive& d : sim_.controller(0).spec().drives) {
        if (d.slice == kSpareSlice) d.operations.jbod = on;
      }
    });
  };
  // These rows also form a chain: global, then dedicated to mirror 0, then no role but a JBOD, and
  // the last row uses the drive still marked as a JBOD.
  struct Row {
    const char* what;
    std::function<Ret()> arrange;
    std::function<Ret()> call;
    std::function<bool()> keptRole;
  } rows[] = {
      {"dedicated on a global spare", [&] { return spare_->createGlobalHotSpare(); },
       [&] { return spare_->createAssignedHotSpare(static_cast<LogicalDrive*>(mirror0_)); },
       [&] { return isGlobal() && !dedicatedTo(0); }},
      {"global on a dedicated spare",
       [&] {
         // deleteHotSpare() goes by the role stored in the object, so the test sets it to global
         // (1) here and to dedicated (2) in the next row to match what the controller holds.
         spare_->spareType = EnumSpareType(1);
         const Ret dropped = spare_->deleteHotSpare();
         return dropped.getReturn() != 0 ? dropped : spare_->createAssignedHotSpare(static_cast<LogicalDrive*>(mirror0_));
       },
       [&] { return spare_->createGlobalHotSpare(); }, [&] { return dedicatedTo(0) && !isGlobal(); }},
      {"global on a JBOD",
       [&] {
         spare_->spareType = EnumSpareType(2);
         spare_->assignedLogicalDrives = {mirror0_};
         const Ret dropped = spare_->deleteHotSpare();
         // The old role is released before the drive becomes a JBOD, so the JBOD state is the one
         // thing left for the controller to refuse.
         setJbod(true);
         return dropped;
       },
       [&] { return spare_->createGlobalHotSpare(); }, [&] { return !isGlobal() && !dedicatedTo(0); }},
      {"dedicated on a JBOD", [] { return Ret(0); },
       [&] { return spare_->createAssignedHotSpare(static_cast<LogicalDrive*>(mirror3_)); },
       [&] { return !isGlobal() && !dedicatedTo(3); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A failed arrangement ends the test, as each later row relies on the state this one leaves.
    // The log is cleared afterwards so that the arrangement's own commands are not counted.
    ASSERT_EQ(row.arrange().getReturn(), 0) << errorLog();
    sim_.clearFibLog();
    const Ret ret = row.call();
    EXPECT_EQ(ret.getReturn(), -5);
    EXPECT_EQ(ret.getAPIReturn(), kSpareNotAssigned);
    EXPECT_EQ(sentCommands(), std::vector<uint32_t>{kSpareAssign}) << "refused: no candidate mark follows";
    EXPECT_TRUE(row.keptRole());
  }
}

TEST_F(HotSpareTest, ChecksEndTheOperationBeforeAnythingIsSent) {
  // A plain base-class logical drive, used below to reach the check on the object's type.
  LogicalDrive plain(adapter_.get(), 9);
  struct Row {
    const char* what;
    std::function<void()> setup;
    std::function<Ret()> call;
    int code;
    // The offending parameter value where the check reports one: releasing from a global spare
    // gives 1, its spareType. The other rows expect 0.
    int signedValue;
    const char* line;
  } rows[] = {
      {"release from a global spare", [&] { spare_->spareType = EnumSpareType(1); },
       [&] { return spare_->deleteAssignedHotSpare(addressesOf({mirror0_})); }, -2, 1,
       "spareType != SPARE_DEDICATED, paramValue=1"},
      {"release a drive it does not protect, after a valid one",
       [&] {
         // The spare stays dedicated for the following release rows too, which must get past the
         // role check to reach their own. Here mirror 0 is valid and mirror 3 is not, and still no
         // clear is sent for mirror 0.
         spare_->spareType = EnumSpareType(2);
         spare_->assignedLogicalDrives = {mirror0_};
       },
       [&] { return spare_->deleteAssignedHotSpare(addressesOf({mirror0_, mirror3_})); }, -2, 0,
       "Logical drive not protected by spare"},
      {"release a channel", [] {},
       [&] { return spare_->deleteAssignedHotSpare(addressesOf({spare_->getChannel()})); }, -2, 0,
       "Invalid logical drive specified"},
      {"release with an empty dedicated list", [&] { spare_->assignedLogicalDrives.clear(); },
       [&] { return spare_->deleteAssignedHotSpare(addressesOf({mirror0_})); }, -2, 0,
       "Logical drive not protected by spare"},
      {"no logical drive", [] {}, [&] { return spare_->createAssignedHotSpare(static_cast<LogicalDrive*>(nullptr)); },
       -2, 0, "pLogicalDriveIN==NULL"},
      {"not the family's logical drive", [] {}, [&] { return spare_->createAssignedHotSpare(&plain); }, -2, 0,
       "pLogicalDriveIN parameter is not an QelBasicLogicalDrive"},
      {"preparation refused", [&] { withUsage(0, 9); }, [&] { return spare_->createGlobalHotSpare(); }, -5, 0,
       "RezInitStorageDeviceForRez()"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.setup();
    sim_.clearFibLog();
    const Ret ret = row.call();
    EXPECT_EQ(ret.getReturn(), row.code);
    EXPECT_EQ(ret.getSignedReturn(), row.signedValue);
    EXPECT_NE(errorLog().find(row.line), std::string::npos) << errorLog();
    // Holds for the refused preparation as well: its call fails with -5 and neither a record write
    // nor an assignment appears in the log.
    EXPECT_TRUE(sentCommands().empty());
  }
}

TEST_F(HotSpareTest, AttachmentAndHandleChecksComeInEachOperationsOrder) {
  // This drive has no attachment, and pausing the firmware makes the handle fail as well. With
  // both faults present, the answer tells which check runs first: -6 for the handle, -2 for the
  // attachment.
  QelHardDrive* bare = treeDrive(0, 5);
  sim_.controller(0).spec().firmware.paused = true;
  // The candidate asks for the handle first; the others for the attachment.
  EXPECT_EQ(bare->createCandidateHotSpare().getReturn(), -6);
  EXPECT_EQ(bare->createGlobalHotSpare().getReturn(), -2);
  EXPECT_EQ(bare->deleteHotSpare().getReturn(), -2);
  // The spare does have an attachment, so the same operation that gave -2 on the bare drive now
  // gets as far as the handle and answers -6.
  EXPECT_EQ(spare_->createGlobalHotSpare().getReturn(), -6);
  sim_.controller(0).spec().firmware.paused = false;
  // With the firmware running again the handle is obtained, and the candidate operation reaches
  // the attachment check it could not reach before.
  const Ret candidate = bare->createCandidateHotSpare();
  EXPECT_EQ(candidate.getReturn(), -2);
  EXPECT_NE(errorLog().find("HardDrive had no REZ attachment"), std::string::npos);
  EXPECT_NE(errorLog().find("Hard drive object had no attachment"), std::string::npos);
  // A drive without any role has nothing to release: refused without a
  // controller call.
  spare_->spareType = EnumSpareType(0);
  sim_.clearFibLog();
  EXPECT_EQ(spare_->deleteHotSpare().getReturn(), -2);
  EXPECT_TRUE(sentCommands().empty());
  EXPECT_NE(errorLog().find("HardDrive holds no hot spare role, paramValue=0"), std::string::npos);
}

}  // namespace
}  // namespace qeltest
