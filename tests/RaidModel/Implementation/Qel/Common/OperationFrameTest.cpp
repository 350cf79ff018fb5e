// The frame of the controller's write operations: the feature check, the
// read-write handle for the length of one operation, the translation of the
// call's outcome, and the owning-controller lookup of the handle holder.

#include <stdexcept>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Logical/RezWriteHandleGrabber.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"

namespace qeltest {
namespace {

// Drives the write-operation frame and the write-handle holder against the fixture's simulated
// controllers. The frame test sends one call description through success, a missing feature, a
// refused open, a failing call and an exception; the holder test passes different kinds of object.
// Both read the simulator's open and close counts before and after each use, so that a handle left
// open shows as an open without its close. The password callback is checked by itself.
const QelWriteCall kTerminateTask{"QelAdapter::frameUnderTest()", featCopyBack, "!getFeature(FeatCopyBack)",
                                  "RezTask()"};

// What the operation's lambda does once the frame calls it. In rows where the frame stops earlier,
// the value has no effect.
enum class CallKind { Succeeds, Fails, Throws };

TEST_F(QelTest, TheFrameTranslatesEachOutcomeAndAlwaysClosesTheWriteHandle) {
  struct Case {
    const char* what;
    bool featureOn;
    bool paused;
    CallKind call;
    int code;
    // The API's own status, kept apart from the library's code: 301 from the refused open, 100
    // from the failing call. It stays 0 where the API reported no failure, which includes the
    // exception.
    int apiStatus;
    unsigned writeOpens;  // read-write opens of the node (a refused open opens
                          // and closes it)
    bool called;
    const char* logLine;
  };
  const Case cases[] = {
      {"success", true, false, CallKind::Succeeds, 0, 0, 1, true, nullptr},
      {"feature off", false, false, CallKind::Succeeds, -1, 0, 0, false,
       "*** Not Supported: !getFeature(FeatCopyBack), value=0 ***"},
      {"open refused", true, true, CallKind::Succeeds, -6, 301, 1, false,
       "*** Busy: Failed to obtain REZ API adapter write handle ***"},
      {"failing call", true, false, CallKind::Fails, -5, 100, 1, true,
       "*** REZ API Error: RezTask() rezStatus=100 ***"},
      {"throwing call", true, false, CallKind::Throws, -13, 0, 1, true, "*** Exception Caught ***"},
  };
  auto adapter = make(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One adapter serves all rows, so each row sets the feature again; otherwise the "feature off"
    // row would stop the rows after it.
    adapter->setFeature(featCopyBack, c.featureOn ? 1 : 0);
    // A paused firmware refuses the read-write open with status 301. The frame then never reaches
    // the lambda and answers busy, -6.
    sim_.locked([&] { sim_.controller(0).spec().firmware.paused = c.paused; });
    const SimOpenCounts before = sim_.openCounts(0);
    // The error log grows over the whole test, so only the text after this offset belongs to the
    // current row.
    const size_t logBefore = errorLog().size();
    bool called = false;
    Ret ret = qelWriteOperation(*adapter, kTerminateTask, [&](void* handle) -> unsigned int {
      called = true;
      // The operation must get a handle of its own, not the one the adapter keeps open.
      EXPECT_NE(handle, adapter->getHandle());
      // The exception must not leave the frame: it comes back as code -13, and the handle is still
      // closed.
      if (c.call == CallKind::Throws) throw std::runtime_error("inside the call");
      if (c.call == CallKind::Fails) return RezTask(handle, 0xDEAD, 2);
      return 1;
    });
    sim_.locked([&] { sim_.controller(0).spec().firmware.paused = false; });
    EXPECT_EQ(called, c.called);
    EXPECT_EQ(ret.getReturn(), c.code);
    EXPECT_EQ(ret.getAPIReturn(), c.apiStatus);
    EXPECT_EQ(ret.getSignedReturn(), 0);
    const SimOpenCounts after = sim_.openCounts(0);
    EXPECT_EQ(after.readWriteOpens - before.readWriteOpens, c.writeOpens);
    EXPECT_EQ(after.readWriteCloses - before.readWriteCloses, c.writeOpens);
    EXPECT_EQ(after.readOnlyOpens, before.readOnlyOpens);
    const std::string log = errorLog().substr(logBefore);
    if (c.logLine != nullptr) {
      EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
  // The refused open wrote its own line before the busy one.
  EXPECT_NE(errorLog().find("*** REZ API Error: RezOpenAdapter2A(REZ_ACC_READ_WRITE) "
                            "rezStatus=301 ***"),
            std::string::npos);
}

TEST_F(QelTest, TheHolderOpensTheControllerOfChannelsAndDrivesOnly) {
  auto adapter = make(1);
  auto* channel = new Channel(adapter.get(), 0, CHANNEL_TYPE_SCSI, SPEED_UNSET);
  adapter->addChild(channel);
  auto* drive = new HardDrive(adapter.get(), channel, 3, 1000, EnumPhysicalDeviceState(0), "V", "M", "S", "F", false,
                              EnumHardDriveCacheMode(0), false, false, false, "", false);
  channel->addChild(drive);
  // Neither of these leads to a controller that can be opened: one is another kind of object, the
  // other only the base class.
  AdapterFeatures other;
  Adapter plain;

  struct Case {
    const char* what;
    const RaidObject* object;
    bool opens;
  };
  const Case cases[] = {{"controller", adapter.get(), true}, {"channel", channel, true},
                        {"hard drive", drive, true},         {"other kind", &other, false},
                        {"plain controller", &plain, false}, {"null", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SimOpenCounts before = sim_.openCounts(1);
    // The inner block ends the holder's life before the closes are counted, because the handle is
    // closed by its destructor.
    Ret ret(0);
    {
      RezWriteHandleGrabber grabber(c.object, &ret);
      EXPECT_EQ(grabber.handle != nullptr, c.opens);
      EXPECT_EQ(sim_.openCounts(1).readWriteOpens - before.readWriteOpens, c.opens ? 1u : 0u);
    }
    // An object without a handle is not reported through ret, so a caller has to test the handle
    // itself.
    EXPECT_EQ(ret.getReturn(), 0);
    EXPECT_EQ(sim_.openCounts(1).readWriteCloses - before.readWriteCloses, c.opens ? 1u : 0u);
  }
  adapter->deleteAllChildren();
}

TEST_F(QelTest, ThePasswordCallbackAnswersEmptyTexts) {
  // Both buffers start with text, so the empty results prove that the callback wrote to them.
  char user[8] = "someone";
  char password[8] = "secret";
  EXPECT_EQ(rezPasswordCallback(user, password, nullptr), 1u);
  EXPECT_STREQ(user, "");
  EXPECT_STREQ(password, "");
}

}  // namespace
}  // namespace qeltest
