// Drive sets and the SSD-cache pool on the controller object, against the
// simulated controller: what the controller does with the set, the drives it
// refuses coming back in the caller's collection, the checks made before
// anything is sent, and the missing write handle reported as the API's
// invalid handle.

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

#include "RaidLib/Util/Addr.h"
#include "rezapi/commands/containers/CtVandrellCommands.h"

namespace qeltest {
namespace {

// The first bit goes into supplementFeatures. The other two share one supplement word, at index
// kOptions3Word, where together they make 0x60.
constexpr uint32_t kSetInitialiseBit = 1u << 10, kSetProtectBit = 1u << 5, kFirstGenerationPool = 1u << 6;
constexpr size_t kOptions3Word = 144;
// Both are compared with ctCode, and only in records whose command is 500.
constexpr uint32_t kDriveSetCommand = 251, kDriveRecordCommand = 6;

// drives_[i] sits at bus 0, target i, and stands for slice i in the simulator. The tests rely on
// this when they pass addresses({0, 2}) and then expect slices 0 and 2 to have changed.
class DriveSetTest : public QelDeviceTest {
 protected:
  DriveSetTest() {
    sim_.locked([&] {
      SimControllerSpec& spec = sim_.controller(0).spec();
      // The bits are added with |=, so whatever else the simulated controller already reports
      // stays in force.
      spec.identity.supplementFeatures |= kSetInitialiseBit;
      spec.firmware.supplementWords[kOptions3Word] |= kSetProtectBit | kFirstGenerationPool;
      // Three drives on bus 0 (slices 0-2) without containers.
      spec.drives.at(2).bus = 0;
      // The existing containers go first, so that the three slices laid out next belong to none.
      spec.containers.containers.clear();
      bareSlices(spec.containers, 3);
    });
    for (uint32_t i = 0; i < 3; ++i) drives_[i] = drive(scsi_, DeviceRecord().at(0, i), i);
  }
  // Builds a new collection on each call, which matters because the set operations change the one
  // they are given. The numbers index drives_ unchecked, so only 0 to 2 are valid.
  AddrCollection addresses(std::initializer_list<int> which) {
    AddrCollection c;
    for (int i : which) c.addAddr(Addr(drives_[i]->getAddr2()));
    return c;
  }
  // Looks up by slice number, not by position in the list. ADD_FAILURE marks the test failed but
  // does not stop it, so the static object gives the reference something to refer to.
  SimSlice& simSlice(uint32_t n) {
    for (SimSlice& s : sim_.controller(0).spec().containers.slices) {
      if (s.slice == n) return s;
    }
    ADD_FAILURE() << "no slice " << n;
    static SimSlice none;
    return none;
  }
  // The container commands sent, in order, among the ones a test follows.
  std::vector<uint32_t> sentCommands(std::initializer_list<uint32_t> followed) {
    std::vector<uint32_t> out;
    // Going through the log in order keeps the sending order and any repeats, so callers can check
    // that one command came before another.
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command != 500) continue;
      for (uint32_t code : followed) {
        if (r.ctCode == code) out.push_back(code);
      }
    }
    return out;
  }
  SimSsdPool& pool() { return sim_.controller(0).spec().containers.ssdPool; }

  QelHardDrive* drives_[3] = {};
};

// The rows build on each other: "unprotect" undoes "protect", and "give back" replaces the Cookie
// that "initialise" left. Drive 1 stays out of the set, and the protect row would fail if its
// slice were touched, because it compares the whole set with {0, 2}.
TEST_F(DriveSetTest, SetsReachTheControllerAndComeBackEmpty) {
  struct Row {
    const char* what;
    std::function<Ret(AddrCollection&)> call;
    std::function<bool()> done;
  } rows[] = {
      {"initialise", [&](AddrCollection& c) { return adapter_->initializeHardDriveSet(c, false); },
       [&] { return simSlice(0).mbr == SimMbr::Cookie && simSlice(2).mbr == SimMbr::Cookie; }},
      {"protect", [&](AddrCollection& c) { return adapter_->protectHardDriveSet(c, false, true); },
       [&] { return sim_.controller(0).spec().containers.driveOperations.protectedSlices == std::set<uint32_t>{0, 2}; }},
      {"unprotect", [&](AddrCollection& c) { return adapter_->protectHardDriveSet(c, false, false); },
       [&] { return sim_.controller(0).spec().containers.driveOperations.protectedSlices.empty(); }},
      {"give back", [&](AddrCollection& c) { return adapter_->uninitializeHardDriveSet(c); },
       [&] { return simSlice(0).mbr == SimMbr::NoCookie && simSlice(2).mbr == SimMbr::NoCookie; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AddrCollection set = addresses({0, 2});
    const Ret ret = row.call(set);
    EXPECT_EQ(ret.getReturn(), 0) << errorLog();
    // The collection comes back holding the drives that failed, so full success leaves it empty.
    EXPECT_EQ(set.getAddrCount(), 0u);
    EXPECT_TRUE(row.done());
  }
}

TEST_F(DriveSetTest, RefusedDrivesStayInTheCollection) {
  // Of the three drives passed below, the controller accepts 0 and refuses 1 and 2. The call then
  // fails as a whole with -5 and API status 1, and the caller reads from the collection which
  // drives to deal with.
  sim_.controller(0).spec().containers.driveOperations.refused = {1, 2};
  struct Row {
    const char* what;
    std::function<Ret(AddrCollection&)> call;
    const char* line;
  } rows[] = {
      {"initialise", [&](AddrCollection& c) { return adapter_->initializeHardDriveSet(c, false); },
       "RezInitStorageDeviceSetForRez() failedDrives.getAddrCount() rezStatus=1"},
      {"protect", [&](AddrCollection& c) { return adapter_->protectHardDriveSet(c, false, true); },
       "RezProtectStorageDeviceSet() rezStatus=1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AddrCollection set = addresses({0, 1, 2});
    const Ret ret = row.call(set);
    EXPECT_EQ(ret.getReturn(), -5);
    EXPECT_EQ(ret.getAPIReturn(), 1);
    EXPECT_TRUE(set == addresses({1, 2}));
    EXPECT_NE(errorLog().find(row.line), std::string::npos);
  }
}

TEST_F(DriveSetTest, BadRequestsSendNothing) {
  auto* bare = new QelHardDrive(adapter_.get(), scsi_, 5, 0);
  scsi_->addChild(bare);
  // Captured by reference and used by two rows that both expect the value 1, so the first refusal
  // must leave the wrong address in place.
  AddrCollection withWrongAddress = addresses({0});
  // Keeps the adapter's own id, so it is the rest of the address that matches no drive.
  withWrongAddress.addAddr(Addr(adapter_->getAddr2().getAdapterID(), 0x7FFFFFFF, 0x7FFFFFFF, 0, 9, 0, 0, 0));
  AddrCollection withBareDrive = addresses({0, 1});
  withBareDrive.addAddr(Addr(bare->getAddr2()));
  struct Row {
    const char* what;
    std::function<Ret()> call;
    int code;
    // For a bad entry, this equals its zero-based position: 1 in {0, wrong} and 2 in {0, 1, bare}.
    // The good entries ahead of it must not be sent either.
    int signedValue;
    const char* line;
  } rows[] = {
      {"all drives (initialise)", [&] { AddrCollection c = addresses({0}); return adapter_->initializeHardDriveSet(c, true); },
       -2, 0, "True option is not supported for bAllDrives"},
      {"all drives (protect)", [&] { AddrCollection c = addresses({0}); return adapter_->protectHardDriveSet(c, true, true); },
       -2, 0, "True option is not supported for bAllDrives"},
      {"wrong address", [&] { return adapter_->uninitializeHardDriveSet(withWrongAddress); }, -2, 1,
       "One or more addresses are wrong, paramValue=1"},
      {"drive without attachment", [&] { return adapter_->initializeHardDriveSet(withBareDrive, false); }, -2, 2,
       "One or more Hard-drive objects had no attachment, paramValue=2"},
      {"two drives for the pool", [&] { AddrCollection c = addresses({0, 1}); return adapter_->addDriveToVandrellPool(c); },
       -1, 0, "Adding more than one drive to Vandrell Pool in a single API call is not supported"},
      {"bad pool address", [&] { return adapter_->removeDriveFromVandrellPool(withWrongAddress); }, -2, 1,
       "One or more addresses are wrong"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim_.clearFibLog();
    const Ret ret = row.call();
    EXPECT_EQ(ret.getReturn(), row.code);
    EXPECT_EQ(ret.getSignedReturn(), row.signedValue);
    EXPECT_NE(errorLog().find(row.line), std::string::npos);
    // Following the set, record and pool commands together also catches a request that did part of
    // its work before being refused.
    EXPECT_TRUE(sentCommands({kDriveSetCommand, kDriveRecordCommand, CT_WEM_SUPPORT_RRC_POOL}).empty());
  }
}

// The pause that makes clearATASecurePassword() return -6 shows up here as -5 with API status 9:
// these methods go on to the API call and pass its refusal back.
TEST_F(DriveSetTest, WithoutAWriteHandleTheApiRefusesTheNullHandle) {
  sim_.controller(0).spec().firmware.paused = true;
  struct Row {
    const char* what;
    std::function<Ret()> call;
  } rows[] = {
      {"initialise", [&] { AddrCollection c = addresses({0}); return adapter_->initializeHardDriveSet(c, false); }},
      {"protect", [&] { AddrCollection c = addresses({0}); return adapter_->protectHardDriveSet(c, false, true); }},
      {"pool add", [&] { AddrCollection c = addresses({0}); return adapter_->addDriveToVandrellPool(c); }},
      {"pool remove", [&] { AddrCollection c = addresses({0}); return adapter_->removeDriveFromVandrellPool(c); }},
      {"pool clear", [&] { return adapter_->clearVandrellPool(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Ret ret = row.call();
    EXPECT_EQ(ret.getReturn(), -5);
    EXPECT_EQ(ret.getAPIReturn(), 9);
  }
  // The EXPECT checks above don't leave the test, so the pause is lifted even when a row fails.
  sim_.controller(0).spec().firmware.paused = false;
}

// Usage 1 goes straight into the pool. Usages 0, 2 and 4 need a drive record written first, and
// usage 3 is refused with -2 before either command is sent.
TEST_F(DriveSetTest, PoolMembersArePreparedWhenTheirUsageAsks) {
  struct Row {
    uint32_t usage;
    int code;
    std::vector<uint32_t> commands;  // record write, pool command
    std::vector<uint32_t> members;
  } rows[] = {
      {1, 0, {CT_WEM_SUPPORT_RRC_POOL}, {0}},
      {0, 0, {kDriveRecordCommand, CT_WEM_SUPPORT_RRC_POOL}, {0}},
      {2, 0, {kDriveRecordCommand, CT_WEM_SUPPORT_RRC_POOL}, {0}},
      {4, 0, {kDriveRecordCommand, CT_WEM_SUPPORT_RRC_POOL}, {0}},
      {3, -2, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.usage);
    // Emptied for each row; otherwise drive 0 would still be a member from the row before and the
    // membership check would prove nothing.
    pool().members.clear();
    // The usage is changed in the record attached to the drive object, not in the simulator, so
    // the decision being tested rests on that attached copy.
    attachOf(drives_[0]).deviceRecord = DeviceRecord().at(0, 0).u32(PDA_USAGE, row.usage).info;
    sim_.clearFibLog();
    AddrCollection one = addresses({0});
    const Ret ret = adapter_->addDriveToVandrellPool(one);
    EXPECT_EQ(ret.getReturn(), row.code) << errorLog();
    // Comparing vectors checks the order too: the record write has to precede the pool command.
    EXPECT_EQ(sentCommands({kDriveRecordCommand, CT_WEM_SUPPORT_RRC_POOL}), row.commands);
    EXPECT_EQ(pool().members, row.members);
  }
  EXPECT_NE(errorLog().find("invalid member state"), std::string::npos);

  // No drive: nothing to do.
  sim_.clearFibLog();
  AddrCollection none;
  EXPECT_EQ(adapter_->addDriveToVandrellPool(none).getReturn(), 0);
  EXPECT_TRUE(sentCommands({CT_WEM_SUPPORT_RRC_POOL}).empty());
}

TEST_F(DriveSetTest, PoolRemovalAndClearing) {
  pool().members = {0, 2};
  // Removal takes several drives in one call, while adding is limited to one.
  AddrCollection two = addresses({0, 2});
  EXPECT_EQ(adapter_->removeDriveFromVandrellPool(two).getReturn(), 0) << errorLog();
  EXPECT_TRUE(pool().members.empty());

  // An empty collection still goes to the controller, which refuses it.
  sim_.clearFibLog();
  AddrCollection none;
  // Unlike addDriveToVandrellPool(), which returns 0 for an empty collection without sending a
  // pool command.
  const Ret empty = adapter_->removeDriveFromVandrellPool(none);
  EXPECT_EQ(empty.getReturn(), -5);
  EXPECT_EQ(empty.getAPIReturn(), 7);
  EXPECT_NE(errorLog().find("removeDriveFromVandrellPool() rezStatus=7"), std::string::npos);

  // The removal above left the pool empty, so a member is put back to give the clearing something
  // to do.
  pool().members = {1};
  EXPECT_EQ(adapter_->clearVandrellPool().getReturn(), 0) << errorLog();
  EXPECT_TRUE(pool().members.empty());
}

}  // namespace
}  // namespace qeltest
