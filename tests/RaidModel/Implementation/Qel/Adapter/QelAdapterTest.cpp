// The controller object made from each simulated controller's enumeration
// record: its name, vendor and model, seeded and read state, the read-only
// handle and its take-over by a newer object, and the open's failures.

#include <cstring>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidModel/Implementation/Qel/Logical/RezWriteHandleGrabber.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"

namespace qeltest {
namespace {

// Each pass runs the same checks on one of the two simulated controllers. The open counts are
// taken before make(), so the comparisons at the end measure only what this one object opened and
// closed.
TEST_F(QelTest, ObjectsOfBothControllerKindsOpenAndReadTheirState) {
  struct Expected {
    const char* name;
    const char* vendor;
    const char* model;
  };
  const Expected expected[] = {{"kes0", "SIM-9800", "SAS"}, {"kes1", "KV-2100", "SCSI"}};
  ASSERT_EQ(records_.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const SimOpenCounts before = sim_.openCounts(i);
    Ret ret;
    auto adapter = make(i, &ret);
    EXPECT_EQ(ret.getReturn(), 0);
    EXPECT_STREQ(adapter->getAdapterName(), expected[i].name);
    EXPECT_STREQ(adapter->deviceVendor, expected[i].vendor);
    EXPECT_STREQ(adapter->deviceName, expected[i].model);
    EXPECT_EQ(adapter->getAddr2().getAdapterID(), static_cast<STORID_T>(i));
    EXPECT_EQ(adapter->getAdapterType(), EnumAdapterType(1280));
    EXPECT_EQ(static_cast<int>(adapter->getControllerStatus()), 0);
    EXPECT_NE(adapter->getHandle(), nullptr);
    EXPECT_EQ(adapter->versionMatchStatus, 2);
    // The general information read from the controller replaced the seed.
    const REZ_GENERAL_INFO2& gi = adapter->getRezGeneralInfo();
    // The serial must agree in three places: the information read through the handle, the object's
    // own field and the enumeration record. The record holds it too, so this match alone cannot
    // tell a read value from a seeded one; the build number below adds that evidence.
    EXPECT_EQ(gi.serialNumber(0), recordU32(records_[i].bytes, ENUM_INFO_SERIAL_NUMBER));
    EXPECT_EQ(adapter->serialWord0, recordU32(records_[i].bytes, ENUM_INFO_SERIAL_NUMBER));
    EXPECT_NE(gi.apiBuild(), 0u);
    const SimFlash& flash = sim_.controller(i).spec().firmware.flash;
    // The expected ids come from the simulated flash, not from the enumeration record. They are
    // fetched by a separate request, which AFailingPciIdReadIsReportedAndTheObjectKeepsItsHandle
    // refuses.
    EXPECT_EQ(adapter->pciVendorID, flash.vendorId);
    EXPECT_EQ(adapter->pciDeviceID, flash.deviceId);
    EXPECT_EQ(adapter->pciSubVendorID, flash.subVendorId);
    EXPECT_EQ(adapter->pciSubDeviceID, flash.subDeviceId);
    EXPECT_EQ(adapter->reservedInBeginning, 128u);
    EXPECT_EQ(adapter->reservedInEnd, 2048u);
    EXPECT_TRUE(adapter->firstEventPoll);
    // One read-only open, nothing read-write.
    const SimOpenCounts after = sim_.openCounts(i);
    EXPECT_EQ(after.readOnlyOpens, before.readOnlyOpens + 1);
    EXPECT_EQ(after.readWriteOpens, before.readWriteOpens);
    // open() is the number of handles still open, while the opens counters only grow. Plus one in
    // both means one open whose handle is still held.
    EXPECT_EQ(after.open(), before.open() + 1);
    adapter.reset();
    EXPECT_EQ(sim_.openCounts(i).open(), before.open());
  }
}

TEST_F(QelTest, AnObjectGivenAnothersHandleSendsNoOpenAndOutlivesTheGiver) {
  Ret opened;
  auto giver = make(0, &opened);
  void* handle = giver->getHandle();
  // Fatal, because the rest of the test passes this pointer on and calls the API with it.
  ASSERT_NE(handle, nullptr) << opened.getReturn() << " " << opened.getAPIReturn() << "\n" << errorLog();
  const SimOpenCounts before = sim_.openCounts(0);
  // The hand-over returns the same pointer and leaves the giver with null, so the giver's
  // destructor has nothing to close.
  EXPECT_EQ(handle, giver->handOverHandle());
  EXPECT_EQ(nullptr, giver->getHandle()) << "one owner per handle";
  Ret ret;
  // A handle as third argument is adopted in place of an open, which the unchanged opens() below
  // confirms.
  auto taker = make(0, &ret, handle);
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(taker->getHandle(), handle);
  EXPECT_EQ(static_cast<int>(taker->getControllerStatus()), 0);
  EXPECT_EQ(sim_.openCounts(0).opens(), before.opens());

  // The giver goes first on purpose: no close may be counted, and the API must still answer on the
  // handle (status 1) while only the taker holds it.
  giver.reset();
  EXPECT_EQ(sim_.openCounts(0).closes(), before.closes());
  REZ_GENERAL_INFO2 info;
  EXPECT_EQ(RezGetGeneralInformation2Ex(handle, 0, &info, 0), 1u);

  // The taker is now the owner, so its destruction accounts for the single close.
  taker.reset();
  EXPECT_EQ(sim_.openCounts(0).closes(), before.closes() + 1);
  EXPECT_EQ(sim_.openCounts(0).open(), before.open() - 1);
}

TEST_F(QelTest, AvailabilityFourMakesNoOpenAndNoError) {
  // The record must be changed before make(), which builds the object from it.
  setRecordU32(records_[1].bytes, ENUM_INFO_AVAILABILITY, 4);
  const SimOpenCounts before = sim_.openCounts(1);
  Ret ret;
  auto adapter = make(1, &ret);
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(adapter->getHandle(), nullptr);
  // No handle and no error, yet not the 0 of an opened controller: status 8 sets this case apart
  // from the 5 of a failed open.
  EXPECT_EQ(static_cast<int>(adapter->getControllerStatus()), 8);
  EXPECT_EQ(sim_.openCounts(1).opens(), before.opens());
  EXPECT_FALSE(adapter->isRezOpen(nullptr));
}

TEST_F(QelTest, APausedControllerIsTriedFiveTimesASecondApart) {
  sim_.controller(1).spec().firmware.paused = true;
  const uint64_t started = clock_.monotonicMs();
  Ret ret;
  auto adapter = make(1, &ret);
  // Five tries with a wait of 1000 ms after each one, the last included, give 5 * 1000 = 5000;
  // waits only between the tries would give 4000.
  EXPECT_EQ(clock_.monotonicMs() - started, 5000u);
  // The two codes are separate: -5 is the object's own result, 301 the status the API call
  // returned, which also appears in the log line.
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 301);
  EXPECT_EQ(adapter->getHandle(), nullptr);
  EXPECT_EQ(static_cast<int>(adapter->getControllerStatus()), 5);
  EXPECT_NE(errorLog().find("*** REZ API Error: RezOpenAdapter2A() rezStatus=301 ***"), std::string::npos);
  EXPECT_EQ(sim_.openCounts(1).open(), 0u);

  // Once resumed, isRezOpen opens; without a Ret nothing is recorded.
  sim_.controller(1).spec().firmware.paused = false;
  EXPECT_TRUE(adapter->isRezOpen(nullptr));
  EXPECT_EQ(static_cast<int>(adapter->getControllerStatus()), 0);
}

TEST_F(QelTest, AFailingPciIdReadIsReportedAndTheObjectKeepsItsHandle) {
  // The PCI ids come with the flash sub-command, refused here (745).
  sim_.controller(0).spec().firmware.deviceReplies[82] = {5, 9};
  Ret ret;
  auto adapter = make(0, &ret);
  // The failure is reported through Ret, but it does not undo the open: the handle stays and the
  // controller status is still 0.
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 745);
  EXPECT_NE(adapter->getHandle(), nullptr);
  EXPECT_EQ(static_cast<int>(adapter->getControllerStatus()), 0);
  EXPECT_NE(errorLog().find("*** REZ API Error: RezGetPCIIds() rezStatus=745 ***"), std::string::npos);
  const unsigned openBefore = sim_.openCounts(0).open();
  adapter.reset();
  EXPECT_EQ(sim_.openCounts(0).open(), openBefore - 1);
}

TEST_F(QelTest, TheSavedWriteHandleIsOneHolderUntilClosed) {
  auto adapter = make(0);
  const SimOpenCounts before = sim_.openCounts(0);
  EXPECT_EQ(adapter->getSavedWriteHandle(), nullptr);
  adapter->openSavedWriteHandle();
  void* first = adapter->getSavedWriteHandle();
  EXPECT_NE(first, nullptr);
  // Opening again while a handle is saved replaces it: two opens and one close in total, so one
  // read-write handle remains.
  adapter->openSavedWriteHandle();
  EXPECT_NE(adapter->getSavedWriteHandle(), nullptr);
  SimOpenCounts now = sim_.openCounts(0);
  EXPECT_EQ(now.readWriteOpens, before.readWriteOpens + 2);
  EXPECT_EQ(now.readWriteCloses, before.readWriteCloses + 1);
  adapter->closeSavedWriteHandle();
  EXPECT_EQ(adapter->getSavedWriteHandle(), nullptr);
  now = sim_.openCounts(0);
  // Equal totals mean that no read-write handle is left open on this controller.
  EXPECT_EQ(now.readWriteOpens, now.readWriteCloses);
  // Destroying an object with a saved handle closes it too.
  adapter->openSavedWriteHandle();
  adapter.reset();
  now = sim_.openCounts(0);
  EXPECT_EQ(now.readWriteOpens, now.readWriteCloses);
}

TEST_F(QelTest, ACopyCarriesLimitsTextsAndFeaturesButNoHandle) {
  auto adapter = make(0);
  // The fields are given distinct values by hand, so a field the copy left out or mixed up with
  // another would show.
  adapter->maxConfiguredDrives = 96;
  adapter->installedMemory = 512;
  adapter->cacheMemory = 256;
  adapter->maxRaid6Members = 32;
  std::strcpy(adapter->vpdFruPn, "FRU-1");
  adapter->setFeature(featCopyBack, 1);
  // The last valid index guards the end of the feature table against a copy that stops one short,
  // and 7 shows that the value is kept as a number, not reduced to 0 or 1.
  adapter->setFeature(FeatureEnum(featMaxIndex - 1), 7);
  const SimOpenCounts before = sim_.openCounts(0);
  {
    // The inner scope destroys the copy before the counts are compared, so they cover its
    // construction and its destructor: neither may open or close anything.
    QelAdapter copy(*adapter);
    EXPECT_EQ(copy.getHandle(), nullptr);
    EXPECT_STREQ(copy.getAdapterName(), "");
    // Limit(9) reads back the maxConfiguredDrives set to 96 above.
    EXPECT_EQ(copy.getLimit(Limit(9)), 96);
    EXPECT_EQ(copy.getInstalledMemory(), 512u);
    EXPECT_EQ(copy.getCacheMemory(), 256u);
    EXPECT_EQ(copy.maxRaid6Members, 32u);
    EXPECT_STREQ(copy.vpdFruPn, "FRU-1");
    EXPECT_EQ(copy.serialWord0, adapter->serialWord0);
    EXPECT_EQ(copy.getFeature(featCopyBack), 1);
    EXPECT_EQ(copy.getFeature(FeatureEnum(featMaxIndex - 1)), 7);
    EXPECT_TRUE(copy.attrNameMap.empty());
  }
  EXPECT_EQ(sim_.openCounts(0).opens(), before.opens());
  EXPECT_EQ(sim_.openCounts(0).closes(), before.closes());
}

}  // namespace
}  // namespace qeltest
