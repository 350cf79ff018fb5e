// Controller events reach a client both ways: one poll per AIF from the
// handle's own slot, and the general callback on the AIF thread, with the
// same type and details; broadcasts come back to every receiver.

#include <utility>

#include "tests/rezapi/exports/EventFixture.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

namespace adaptertest {
namespace {

// Feeds raw controller notifications into the simulator and checks what a client receives. Each
// injected AIF can be taken in two ways: by polling the handle's own slot, which answers 336 when
// it is empty, or through the registered general callback, which runs on the AIF thread and is
// noted by a recorder. Polling gives its result at once, while callback results must be waited for
// with eventually before the recorder is read. Further tests cover the callback mask, the
// configuration change hook and broadcasts sent by the client itself.
constexpr uint32_t kContainer = 3;
// knowUid files this uid under kContainer, so event details can name the container without a query
// to the controller.
constexpr uint32_t kUid = 0xC0DE0003;
constexpr uint32_t kGroupingCapability = 1u << 29;

// When reported is false, the type and the detail words are not looked at: the poll must find
// nothing and no callback is expected.
struct NotificationCase {
  const char* name;
  std::vector<uint8_t> body;
  bool reported;
  uint32_t type;
  std::vector<std::pair<size_t, uint32_t>> detailWords;  // offset in the details, value
};

// The serial number is passed in because many details contain it. Details carry translated values,
// not the raw ones: container sub-code 19 becomes 13, and enclosure code 29 becomes 22 or, when
// its fourth word is set, 21. Codes without a translation come out as an unrecognised event that
// keeps the notification type and the raw code, such as 7 and 25.
std::vector<NotificationCase> notificationCases(uint32_t serial) {
  return {
      {"container event with an unknown sub-code", notification(7, {kContainer, 25}), true,
       REZ_EM_UNRECOGNIZED_FW_EVENT, {{0, 2}, {4, 7}, {8, 25}, {12, 0}}},
      {"container event with a known sub-code", notification(7, {kContainer, 19}), true, REZ_EM_CONTAINER_EVENT,
       {{0, kContainer}, {4, kUid}, {8, serial}, {12, 13}}},
      {"enclosure code 29 without word 4", notification(13, {4, 1, 29, 0}), true, REZ_EM_ENCLOSURE_MANAGEMENT,
       {{0, 4}, {4, 1}, {8, 22}, {12, serial}}},
      {"enclosure code 29 with word 4", notification(13, {4, 1, 29, 5}), true, REZ_EM_ENCLOSURE_MANAGEMENT,
       {{8, 21}}},
      {"enclosure code 22 is a SMART report", notification(13, {4, 0x10000, 22}), true, REZ_EM_SMART,
       {{52, 1}, {48, serial}}},
      {"enclosure code 27 is unrecognised", notification(13, {4, 1, 27}), true, REZ_EM_UNRECOGNIZED_FW_EVENT,
       {{0, 2}, {4, 13}, {8, 27}}},
      {"battery low after dead", notification(14, {0, 1, 0}), true, REZ_EM_BATTERY_CHANGE,
       {{0, 0}, {4, 2}, {8, 2}, {12, serial}}},
      {"battery in an unknown state", notification(14, {0, 9, 3}), true, REZ_EM_BATTERY_CHANGE,
       {{0, 3}, {4, 0}, {8, 0}}},
      {"global spare deleted", notification(55, {0x10000, 0, 0x80000000u}), true, REZ_CONFIG_HOT_SPARE_CHANGE,
       {{0, 0}, {4, 0}, {12, 2}, {20 + 48, serial}}},
      {"dedicated spare deleted", notification(55, {0x10000, 0, kContainer}), true, REZ_CONFIG_HOT_SPARE_CHANGE,
       {{0, kContainer}, {4, kUid}, {12, 4}}},
      {"failover change above the highest container", notification(11, {0xFFFF}), false, 0, {}},
      {"failover change", notification(11, {kContainer}), true, REZ_EM_FAILOVER_CHANGE, {{0, kContainer}}},
      {"consistency check started", notification(29, {kContainer, 0x10001}), true, REZ_EM_CONTAINER_EVENT,
       {{12, 30}}},
      {"consistency check ended", notification(29, {kContainer, 0x10000}), true, REZ_EM_CONTAINER_EVENT,
       {{12, 31}}},
      {"cluster word 2", notification(19, {2}), true, REZ_EM_CLUSTER, {{0, 1}}},
      {"notification 2 is unknown", notification(2), true, REZ_EM_UNRECOGNIZED_FW_EVENT, {{0, 1}, {4, 2}}},
      {"notification 206 is unknown", notification(206), true, REZ_EM_UNRECOGNIZED_FW_EVENT, {{0, 1}, {4, 206}}},
      {"container SCSI event of another kind", notification(21, {kContainer, 40, 0x10000}), true,
       REZ_EM_UNRECOGNIZED_FW_EVENT, {{0, 2}, {4, 21}, {8, 40}}},
      {"DDR state", notification(49, {2}), true, REZ_CONTROLLER_DDR_STATE_CHANGE, {{0, 1}}},
  };
}

void expectDetails(const NotificationCase& c, const uint8_t* details) {
  // Only the listed words are compared, so a case names just those that matter to it.
  for (const auto& word : c.detailWords) {
    EXPECT_EQ(word.second, recordU32(details, word.first)) << c.name << ", details byte " << word.first;
  }
}

TEST_F(EventTest, EachNotificationIsPolledAndCalledBackWithTheSameTypeAndDetails) {
  knowUid(kContainer, kUid);
  // Makes 63 the highest container, so the failover case with 0xFFFF lies above it and is dropped,
  // while container 3 is accepted.
  ctx_->generalInfo.setMaxContainerNumber(63);
  // Acknowledge is left out of the mask because registering with it calls back at once, which
  // would put the count of calls one ahead.
  ASSERT_EQ(1u, RezRegisterGeneralCallback(handle_, 0xFFFFFFFFu & ~REZ_EM_ACKNOWLEDGE, EventRecorder::callback,
                                           &recorder_));
  // Drops the FIBs sent so far, so that the check at the end sees only what handling the events
  // sent.
  sim_.clearFibLog();
  const auto cases = notificationCases(ctx_->generalInfo.serialNumber(0));
  size_t expectedCalls = 0;
  for (const auto& c : cases) {
    inject(c.body);
    tag_REZ_EVENT event;
    if (!c.reported) {
      // Nothing is added to expectedCalls here, so a callback made by mistake would upset the
      // exact count awaited by the next reported case.
      EXPECT_EQ(336u, poll(&event)) << c.name;
      continue;
    }
    ASSERT_EQ(1u, poll(&event)) << c.name;
    EXPECT_EQ(c.type, recordU32(event.bytes, 0)) << c.name;
    EXPECT_EQ(0u, recordU32(event.bytes, 328)) << c.name;
    EXPECT_EQ(REZ_EVENT_GROUP_NONE, recordU32(event.bytes, REZ_EVENT_GROUP_OFFSET)) << c.name;
    expectDetails(c, event.bytes + REZ_EVENT_DETAILS_OFFSET);

    ++expectedCalls;
    // The callback comes from another thread, so its record may not exist yet when the poll
    // returns.
    ASSERT_TRUE(eventually(
        {std::to_string(expectedCalls) + " callback calls", "callback calls recorded"},
        [&] { return recorder_.size() == expectedCalls; }, [&] { return recorder_.size(); }))
        << c.name;
    // The newest record belongs to this case, since each reported case adds exactly one.
    SeenEvent seen = recorder_.at(expectedCalls - 1);
    EXPECT_EQ(c.type, seen.type) << c.name;
    ASSERT_EQ(REZ_EVENT_DETAILS_SIZE, seen.details.size());
    expectDetails(c, seen.details.data());
  }
  // Every container reference came from the uid table.
  for (const auto& fib : sim_.fibLog()) EXPECT_NE(500, fib.command) << "container command " << fib.ctCode;
}

// A type-23 notification whose expanded body (after the type word) holds the
// given words at the given byte offsets.
std::vector<uint8_t> expanded(uint32_t code, uint32_t severity, std::vector<std::pair<size_t, uint32_t>> words = {}) {
  std::vector<uint8_t> body = notification(23);
  setRecordU32(body.data(), 4, code);
  setRecordU32(body.data(), 8, severity);
  // Offsets count from the byte after the type word: the code is at 0 and the severity at 4, so a
  // word given at 8 lands at body byte 12.
  for (const auto& word : words) setRecordU32(body.data(), 4 + word.first, word.second);
  return body;
}

TEST_F(EventTest, ExpandedEventsAreDecodedByGroupAndSubType) {
  knowUid(kContainer, kUid);
  const uint32_t serial = ctx_->generalInfo.serialNumber(0);
  // The upper half of the code selects the group and the lower half the sub-type, and for the
  // known ones both appear in the details raised by one: 0x00020001 gives group 3 and sub-type 2.
  // The generic text code 0x70000000 is an exception and gives 6 and 1. An unknown sub-type gives
  // 0 with the raw code after it; an unknown group gives 0 for both. Packed device addresses are
  // split from the lowest byte up, so 0x00030201 becomes 1, 2, 3.
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    std::vector<std::pair<size_t, uint32_t>> detailWords;
  } cases[] = {
      {"unknown device sub-type", expanded(0x00010006, 2), {{0, 2}, {4, 2}, {8, 0}, {12, 0x00010006}}},
      {"medium error", expanded(0x00010004, 4, {{8, 0x00030201}, {12, 100}, {16, 200}}),
       {{0, 4}, {4, 2}, {8, 5}, {12, 1}, {16, 2}, {20, 3}, {52, serial}, {56, 1}, {60, 100}, {64, 200}}},
      {"scrub error with its reason", expanded(0x00020001, 1, {{8, kContainer}, {12, 9}, {16, 0x64240005}}),
       {{4, 3}, {8, 2}, {12, kContainer}, {16, kUid}, {20, serial}, {24, 9}, {28, 5}}},
      {"scrub error without a reason", expanded(0x00020001, 1, {{8, kContainer}, {16, 7}}), {{28, 3}}},
      {"spare replaced, not dedicated", expanded(0x00020003, 3, {{8, 1}, {12, 0x050403}}),
       {{8, 4}, {12, 1}, {16, 3}, {20, 4}, {24, 5}, {56, serial}, {60, 0}, {72, 0}}},
      {"spare replaced for a container that is gone", expanded(0x00020003, 3, {{8, 1}, {16, 0xBAD}}),
       {{12, 1}, {60, 0}, {64, 0}, {72, 1}}},
      {"firmware sub-type 3", expanded(0x00000002, 3, {{8, 2}, {12, 10}}), {{4, 1}, {8, 3}, {12, 3}, {16, 11}}},
      {"severity 7", expanded(0x00000003, 7, {{8, 55}}), {{0, 0}, {4, 1}, {8, 4}, {12, 55}}},
      {"unknown group", expanded(0x00050000, 2, {{8, 55}}), {{0, 2}, {4, 0}, {8, 0}, {12, 0}}},
      {"generic text", expanded(0x70000000, 1, {{8, 0x74786574}}), {{4, 6}, {8, 1}, {12, 0x74786574}}},
  };
  for (const auto& c : cases) {
    inject(c.body);
    tag_REZ_EVENT event;
    // Severities in the cases pass through as they are, except 7, which is reported as 0.
    ASSERT_EQ(1u, poll(&event)) << c.name;
    EXPECT_EQ(REZ_EM_EXPANDED_EVENT, recordU32(event.bytes, 0)) << c.name;
    for (const auto& word : c.detailWords) {
      EXPECT_EQ(word.second, recordU32(event.bytes + REZ_EVENT_DETAILS_OFFSET, word.first))
          << c.name << ", details byte " << word.first;
    }
  }
}

TEST_F(EventTest, TheGroupRecordNeedsTheGroupingCapability) {
  knowUid(kContainer, kUid);
  struct Case {
    bool capable;
    uint32_t code;
    uint32_t group;
    uint32_t objectWord;  // at group byte 4
  } cases[] = {{false, 3, REZ_EVENT_GROUP_NONE, 0},      {true, 0, REZ_EVENT_GROUP_NONE, 0},
               {true, 1, REZ_EVENT_GROUP_ADAPTER, 77},   {true, 3, REZ_EVENT_GROUP_LOGICALDRIVE, 77},
               {true, 255, REZ_EVENT_GROUP_SYSTEM, 0},   {true, 9, REZ_EVENT_GROUP_UNRECOGNISED, 0}};
  // Kept so that each case starts from the controller's own options and sets the grouping bit only
  // when it needs it.
  const uint32_t options = ctx_->generalInfo.supportedOptions3();
  for (const auto& c : cases) {
    ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS3, c.capable ? options | kGroupingCapability : options);
    // 77 is the object's number and the code its kind. Only the adapter and logical drive cases
    // hand the number on; for the system and for an unrecognised code the object word is 0,
    // although 77 was sent.
    inject(notification(3, {}, 77, c.code));
    tag_REZ_EVENT event;
    ASSERT_EQ(1u, poll(&event));
    EXPECT_EQ(REZ_EM_CONFIG_CHANGE, recordU32(event.bytes, 0));
    EXPECT_EQ(c.group, recordU32(event.bytes, REZ_EVENT_GROUP_OFFSET)) << c.code;
    EXPECT_EQ(c.objectWord, recordU32(event.bytes, REZ_EVENT_GROUP_OFFSET + 4)) << c.code;
  }
}

TEST_F(EventTest, PollingKeepsTheEventForAShortBufferAndReopensAForgottenSlot) {
  tag_REZ_EVENT event;
  EXPECT_EQ(336u, poll(&event));
  EXPECT_EQ(7u, RezPollForEvent(handle_, REZ_EVENT_SIZE, nullptr));
  inject(notification(9));
  // A buffer one byte short gives 5 and the event stays queued: the next poll returns it, and the
  // one after that finds the slot empty.
  EXPECT_EQ(5u, poll(&event, REZ_EVENT_SIZE - 1));
  ASSERT_EQ(1u, poll(&event));
  EXPECT_EQ(REZ_EM_ADAPTER_PAUSED, recordU32(event.bytes, 0));
  EXPECT_EQ(336u, poll(&event));

  sim_.forgetAifRegistrations(0);
  // After the controller has forgotten the slot, one poll reports 611 and registers again. The
  // next one finds an empty slot, and events injected from then on arrive as before.
  EXPECT_EQ(611u, poll(&event));
  EXPECT_EQ(336u, poll(&event));
  inject(notification(10));
  ASSERT_EQ(1u, poll(&event));
  EXPECT_EQ(REZ_EM_ADAPTER_RESUMED, recordU32(event.bytes, 0));
}

TEST_F(EventTest, AJobProgressAifIsPolledOnceButCalledBackPerReport) {
  ASSERT_EQ(1u, RezRegisterGeneralCallback(handle_, REZ_EM_JOB_PROGRESS, EventRecorder::callback, &recorder_));
  // Three reports lie one after another in a single AIF, each AIF_REPORT_SIZE bytes long and zero
  // where nothing is set.
  std::vector<uint8_t> reports(3 * AIF_REPORT_SIZE, 0);
  for (uint32_t i = 0; i < 3; ++i) {
    unsigned char* r = reports.data() + i * AIF_REPORT_SIZE;
    setRecordU32(r, 0, 0x200 + i);  // job id
    setRecordU32(r, 4, 400);        // adapter verification
    setRecordU32(r, 16, 102);       // running
    // The total is 3 and the amount done is i, so the progress in tenths of a percent is 0, 333
    // and 666 by integer division.
    setRecordU64(r, 24, 3);
    setRecordU64(r, 32, i);
  }
  sim_.injectAif(0, AifCmdJobProgress, 40 + 3 * AIF_REPORT_SIZE, reports);
  tag_REZ_EVENT event;
  ASSERT_EQ(1u, poll(&event));
  EXPECT_EQ(REZ_EM_JOB_PROGRESS, recordU32(event.bytes, 0));
  // Polling yields only the first report, job 0x200. The slot is then empty, so the other two
  // reach the client through the callback alone.
  EXPECT_EQ(0x200u, recordU32(event.bytes, REZ_EVENT_DETAILS_OFFSET + TD_TASK_ID));
  EXPECT_EQ(336u, poll(&event));
  ASSERT_TRUE(eventually(
      {"3 callback calls", "callback calls recorded"}, [&] { return recorder_.size() == 3; },
      [&] { return recorder_.size(); }));
  for (uint32_t i = 0; i < 3; ++i) {
    SeenEvent seen = recorder_.at(i);
    EXPECT_EQ(REZ_EM_JOB_PROGRESS, seen.type);
    EXPECT_EQ(0x200 + i, recordU32(seen.details.data(), TD_TASK_ID));
    EXPECT_EQ(REZ_TF_ADAPTER_VERIFY, recordU32(seen.details.data(), TD_FUNCTION));
    EXPECT_EQ(i * 1000 / 3, recordU32(seen.details.data(), TI_TENTHS));
  }
}

TEST_F(EventTest, ACallbackAnsweringZeroLosesOnlyThatType) {
  // The recorder answers zero for these two types, which withdraws them from the mask one at a
  // time as they occur.
  recorder_.refuse = REZ_EM_ACKNOWLEDGE | REZ_EM_CONTAINER_EVENT;
  ASSERT_EQ(1u, RezRegisterGeneralCallback(handle_, REZ_EM_ACKNOWLEDGE | REZ_EM_CONTAINER_EVENT | REZ_EM_ADAPTER_PAUSED,
                                           EventRecorder::callback, &recorder_));
  // No wait is needed: the acknowledge call is made before the registration returns. Its refusal
  // has already removed that bit from the mask checked below.
  ASSERT_EQ(1u, recorder_.size());
  EXPECT_EQ(REZ_EM_ACKNOWLEDGE, recorder_.at(0).type);
  EXPECT_TRUE(recorder_.at(0).details.empty());
  EXPECT_EQ(REZ_EM_CONTAINER_EVENT | REZ_EM_ADAPTER_PAUSED, ctx_->generalCallbackMask);

  knowUid(kContainer, kUid);
  inject(notification(12, {kContainer}));
  // The second container event must stay silent, because the first was refused. The total is
  // therefore 3: acknowledge, one container event and the pause.
  inject(notification(12, {kContainer}));
  // Sent last as an end marker. Once the pause has been called back, the container events before
  // it have been dealt with.
  inject(notification(9));
  ASSERT_TRUE(eventually(
      {"3 callback calls", "callback calls recorded"}, [&] { return recorder_.size() == 3; },
      [&] { return recorder_.size(); }));
  EXPECT_EQ(REZ_EM_CONTAINER_EVENT, recorder_.at(1).type);
  EXPECT_EQ(REZ_EM_ADAPTER_PAUSED, recorder_.at(2).type);
  // The container bit is gone and the pause bit remains, as its call was not refused.
  EXPECT_EQ(REZ_EM_ADAPTER_PAUSED, ctx_->generalCallbackMask);
}

// Counts the partition cache's invalidations through the configuration
// change hook it runs.
std::atomic<int> invalidations{0};
void countInvalidation(void*) { ++invalidations; }

TEST_F(EventTest, ConfigurationEventsMarkThePartitionCacheStaleWithOrWithoutACallback) {
  knowUid(kContainer, kUid);
  // The hook and its flag are set directly in the context, and no general callback is registered,
  // so the count depends on the hook alone.
  ctx_->fnConfigChange = countInvalidation;
  ctx_->bConfigChangeCallback = 1;
  invalidations = 0;
  struct Case {
    std::vector<uint8_t> body;
    bool invalidates;
  } cases[] = {{notification(12, {kContainer}), true},      // RAID 5 rebuild done
               {notification(24, {kContainer}), true},      // RAID 6 rebuild done
               {notification(7, {kContainer, 5}), false},   // mirror without space
               {notification(7, {kContainer, 16}), true},   // rebuild start
               {notification(15, {kContainer}), true},      // container added
               {notification(9), false}};
  int expected = 0;
  // Taken as a starting value because AIFs may have been handed out before this point.
  size_t delivered = sim_.aifDelivered(0);
  for (auto& c : cases) {
    inject(c.body);
    if (c.invalidates) ++expected;
    // The poll slot and the thread slot each take one copy.
    delivered += 1;
    // For a case that invalidates nothing, the count already matches before the event is handled.
    // Waiting for the delivery first makes sure that the controller has at least handed the AIF
    // out.
    ASSERT_TRUE(eventually(
        {std::to_string(delivered) + " AIFs handed out", "AIFs the controller handed out"},
        [&] { return sim_.aifDelivered(0) >= delivered; }, [&] { return sim_.aifDelivered(0); }));
    ASSERT_TRUE(eventually(
        {std::to_string(expected) + " invalidations", "cache invalidations"},
        [&] { return invalidations.load() == expected; }, [&] { return invalidations.load(); }));
  }
}

TEST_F(EventTest, AFileSystemChangeIsBroadcastToEveryReceiver) {
  knowUid(kContainer, kUid);
  ASSERT_EQ(1u, RezRegisterGeneralCallback(handle_, REZ_EM_FILE_SYSTEM_CHANGE, EventRecorder::callback, &recorder_));
  // The sender is a receiver too: its own broadcast comes back from the controller, and the
  // callback sees it with container, uid and serial number filled in.
  ASSERT_EQ(1u, FtaNotifyAppFilesysChanged(handle_, kContainer));
  ASSERT_TRUE(eventually(
      {"1 callback call", "callback calls recorded"}, [&] { return recorder_.size() == 1; },
      [&] { return recorder_.size(); }));
  SeenEvent seen = recorder_.at(0);
  EXPECT_EQ(REZ_EM_FILE_SYSTEM_CHANGE, seen.type);
  EXPECT_EQ(kContainer, recordU32(seen.details.data(), 0));
  EXPECT_EQ(kUid, recordU32(seen.details.data(), 4));
  EXPECT_EQ(ctx_->generalInfo.serialNumber(0), recordU32(seen.details.data(), 8));

  // Only the first 52 bytes of the details travel in the 68-byte request.
  REZ_EVENT_DETAILS details;
  // Fills the details well past the part that travels, so the place where they are cut off can be
  // seen in the received copy.
  memset(details.bytes, 0x5A, sizeof details.bytes);
  AIF_SendEventToAllClients(ctx_, REZ_EM_FILE_SYSTEM_CHANGE, &details);
  tag_REZ_EVENT event;
  ASSERT_EQ(1u, poll(&event));  // the first broadcast
  ASSERT_EQ(1u, poll(&event));
  EXPECT_EQ(REZ_EM_FILE_SYSTEM_CHANGE, recordU32(event.bytes, 0));
  // Byte 51 is the last one to arrive as 0x5A; byte 52 was filled as well but reads 0 on the
  // receiving side.
  EXPECT_EQ(0x5Au, event.bytes[REZ_EVENT_DETAILS_OFFSET + 51]);
  EXPECT_EQ(0u, event.bytes[REZ_EVENT_DETAILS_OFFSET + 52]);
}

// While the context is paused, an empty poll still answers 336 as usual, but a new callback is
// refused with 129. The flag is cleared again before the fixture is taken down.
TEST_F(EventTest, APausedControllerStillPollsButTakesNoRegistration) {
  ctx_->bPaused = 1;
  tag_REZ_EVENT event;
  EXPECT_EQ(336u, poll(&event));
  EXPECT_EQ(129u, RezRegisterGeneralCallback(handle_, REZ_EM_CONTAINER_EVENT, EventRecorder::callback, &recorder_));
  ctx_->bPaused = 0;
}

}  // namespace
}  // namespace adaptertest
