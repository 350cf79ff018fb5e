// The controller's events as event XML and as StorEvent records: every writer
// and fallback against a table of exact lines, bounded texts and counts, the
// poll loop with its first-poll retry, failures that still hand over what
// was rendered, and the parse into records.

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidLib/Util/StorEventCollection.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "sim/machine/SimEventRecord.h"

namespace qeltest {
namespace {

constexpr time_t kHostTime = 1700000000;

// A host clock standing at kHostTime that notes every sleep of the thread
// that made it; sleeps pass at once.
class EventClock : public ClockSource {
 public:
  timeval wallTime() override { return timeval{kHostTime, 0}; }
  uint64_t monotonicMs() override { return elapsed_.load(); }
  void sleepMs(uint64_t ms) override {
    elapsed_ += ms;
    if (std::this_thread::get_id() == owner_) {
      std::lock_guard<std::mutex> guard(mutex_);
      ownSleeps_.push_back(ms);
    }
    usleep(50);
  }
  // The owner's sleeps of exactly ms milliseconds.
  size_t sleepsOf(uint64_t ms) {
    std::lock_guard<std::mutex> guard(mutex_);
    size_t n = 0;
    for (uint64_t s : ownSleeps_) n += s == ms ? 1 : 0;
    return n;
  }

 private:
  const std::thread::id owner_ = std::this_thread::get_id();
  std::atomic<uint64_t> elapsed_{0};
  std::mutex mutex_;
  std::vector<uint64_t> ownSleeps_;
};

class QelEventTest : public QelTest {
 protected:
  QelEventTest() {
    setSystemClock(&eventClock_);
    adapter_ = make(0);
  }
  void SetUp() override {
    ASSERT_NE(adapter_->getHandle(), nullptr) << "the simulated controller was not opened; the error log:\n"
                                              << errorLog();
  }
  ~QelEventTest() override {
    adapter_.reset();
    setSystemClock(&clock_);  // the fixture's clock outlives this one
  }

  // The element one record renders to, and the result it leaves.
  std::string render(const SimEventRecord& event, Ret& ret) {
    char* text = nullptr;
    XMLWriter writer(&text);
    adapter_->GetXmlFromRezEvent(event.record(), &writer, ret);
    return text != nullptr ? std::string(text) : std::string();
  }
  // Opens the handle's event slot (the first poll), so that events queued
  // from now on reach it.
  void openEventSlot() {
    std::string xml;
    ASSERT_EQ(adapter_->getEvents(0, xml).getReturn(), 0);
  }

  EventClock eventClock_;
  std::unique_ptr<QelAdapter> adapter_;
};

// One row of the table file: the record's fields and the grouping flag.
struct Row {
  SimEventRecord event{0};
  bool grouping = false;
  std::string expected;
  std::string source;
};

unsigned long number(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 0); }

std::vector<uint8_t> hexBytes(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(number("0x" + hex.substr(i, 2))));
  return bytes;
}

void applyField(Row& row, const std::string& token) {
  const size_t eq = token.find('=');
  if (token == "grouping") {
    row.grouping = true;
    return;
  }
  ASSERT_NE(eq, std::string::npos) << token;
  const std::string key = token.substr(0, eq);
  const std::string value = token.substr(eq + 1);
  if (key == "type") {
    row.event = SimEventRecord(static_cast<uint32_t>(number(value)));
    return;
  }
  if (key == "time") {
    row.event.time(static_cast<uint32_t>(number(value)));
    return;
  }
  if (key == "group") {
    std::vector<uint32_t> parts;
    std::stringstream in(value);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(static_cast<uint32_t>(number(part)));
    parts.resize(4, 0);
    row.event.group(parts[0], parts[1], parts[2], parts[3]);
    return;
  }
  ASSERT_EQ(key.size() > 2 && key[1] == ':', true) << token;
  const size_t offset = number(key.substr(2));
  switch (key[0]) {
    case 'w':
      row.event.word(offset, static_cast<uint32_t>(number(value)));
      return;
    case 'h':
      row.event.half(offset, static_cast<uint16_t>(number(value)));
      return;
    case 'b':
      row.event.byte(offset, static_cast<uint8_t>(number(value)));
      return;
    case 's':
      row.event.text(offset, value);
      return;
    case 'x':
      row.event.bytes(offset, hexBytes(value));
      return;
    default:
      FAIL() << "unknown field " << token;
  }
}

std::vector<Row> readTable() {
  const std::string path = std::string(QEL_TEST_DATA_DIR) + "/event_lines.txt";
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    const size_t arrow = line.find(" => ");
    if (line.empty() || line[0] == '#' || arrow == std::string::npos) continue;
    Row row;
    row.source = line.substr(0, arrow);
    row.expected = "\t" + line.substr(arrow + 4) + "\n";
    std::stringstream fields(row.source);
    for (std::string token; fields >> token;) applyField(row, token);
    rows.push_back(row);
  }
  return rows;
}

TEST_F(QelEventTest, EveryWriterAndFallbackRendersItsExactLine) {
  const std::vector<Row> rows = readTable();
  ASSERT_GT(rows.size(), 40u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    adapter_->setFeature(featAifNotificationGrouping, row.grouping ? 1 : 0);
    Ret ret;
    EXPECT_EQ(render(row.event, ret), row.expected);
    // Only a type the event table does not list fails, and its element stays.
    const bool unlisted = row.expected.find("eventType=\"UNKNOWN\"") != std::string::npos;
    EXPECT_EQ(ret.getReturn(), unlisted ? -5 : 0);
    EXPECT_EQ(ret.getAPIReturn(), 0);
  }
  EXPECT_NE(errorLog().find("*** REZ API Error: UNKNOWN event rezStatus=0 ***"), std::string::npos);
}

TEST_F(QelEventTest, TextsAndParameterCountsStayInsideTheDetailsArea) {
  // An adapter text without its NUL ends with the details area (320 bytes),
  // before the time stamp that follows it.
  SimEventRecord text(REZ_EM_ADAPTER_TEXT);
  text.text(0x008, std::string(320, 'A')).time(0x42424242);
  Ret ret;
  std::string line = render(text, ret);
  EXPECT_NE(line.find("adapterText=\"" + std::string(320, 'A') + "\""), std::string::npos);
  EXPECT_EQ(line.find("AB"), std::string::npos);

  // The firmware text at 0x028 runs to the end of the area at most.
  SimEventRecord firmware(REZ_EM_EXPANDED_EVENT);
  firmware.word(0x00C, 1).word(0x010, 1).text(0x028, std::string(0x148 - 0x028, 'F'));
  line = render(firmware, ret);
  EXPECT_NE(line.find("text=\"" + std::string(0x148 - 0x028, 'F') + "\""), std::string::npos);

  // A parameter count past what the record holds gives the 79 words there.
  SimEventRecord params(REZ_EM_UNRECOGNIZED_FW_EVENT);
  params.word(0x008, 100000).word(0x00C + 4 * 78, 7).word(0x148, 9);
  line = render(params, ret);
  EXPECT_NE(line.find(" fwParam78=\"7\" controllerID=\"0\"/>"), std::string::npos);
  EXPECT_EQ(line.find("fwParam79"), std::string::npos);
  EXPECT_EQ(ret.getReturn(), 0);
}

TEST_F(QelEventTest, TheFirstPollOfANewObjectWaitsOneSecondOnce) {
  std::string xml = "old";
  Ret ret = adapter_->getEvents(0, xml);
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(xml, "<eventlog>\n</eventlog>\n");
  EXPECT_EQ(eventClock_.sleepsOf(1000), 1u);
  EXPECT_FALSE(adapter_->firstEventPoll);

  ret = adapter_->getEvents(0, xml);
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(xml, "<eventlog>\n</eventlog>\n");
  EXPECT_EQ(eventClock_.sleepsOf(1000), 1u);
}

TEST_F(QelEventTest, PolledEventsAreConsumedAndAnUnlistedTypeEndsTheCall) {
  openEventSlot();
  queueEvent(sim_, 0, SimEventRecord(REZ_EM_CONTAINER_ADD).word(0x008, 2));
  queueEvent(sim_, 0, SimEventRecord(0x123));
  queueEvent(sim_, 0, SimEventRecord(REZ_EM_DISK_FAILURE).word(0x010, 0).word(0x014, 3));

  std::string xml;
  Ret ret = adapter_->getEvents(0, xml);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 0);
  const std::string head = "\t<event eventGroupType=\"REZ_EVENT_GROUP_NONE\" eventGroupCode=\"0x0\" Date=\"1700000000\" ";
  EXPECT_EQ(xml, "<eventlog>\n" + head +
                     "eventType=\"REZ_EM_CONTAINER_ADD\" eventCode=\"0x20000\" controllerID=\"0\" logicalDriveID=\"2\"/>\n" +
                     head + "eventType=\"UNKNOWN\" eventCode=\"0x123\" controllerID=\"0\"/>\n</eventlog>\n");
  // The unlisted event is consumed: its element goes to the error log too.
  EXPECT_NE(errorLog().find("eventType=\"UNKNOWN\" eventCode=\"0x123\""), std::string::npos);

  ret = adapter_->getEvents(0, xml);
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(xml, "<eventlog>\n" + head +
                     "eventType=\"REZ_EM_DISK_FAILURE\" eventCode=\"0x8\" controllerID=\"0\" channelID=\"0\" "
                     "deviceID=\"3\"/>\n</eventlog>\n");
  ret = adapter_->getEvents(0, xml);
  EXPECT_EQ(xml, "<eventlog>\n</eventlog>\n");
}

TEST_F(QelEventTest, AFailedPollGivesMinusFiveWithAClosedText) {
  openEventSlot();
  // The driver no longer knows the handle's slot: the poll reopens it and
  // reports so. The controller's event thread polls the driver too, without
  // real sleeps on this clock, and on a busy machine can use up any number of
  // failures before this poll runs: the driver fails until the poll is done.
  sim_.failIoctl(REZCTL_GET_NEXT_ADAPTER_FIB, EINVAL, -1);
  std::string xml;
  Ret ret = adapter_->getEvents(0, xml);
  sim_.locked([this] { sim_.faults().clear(); });
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), static_cast<int>(REZ_STS_EVENT_CHANNEL_REOPENED));
  EXPECT_EQ(xml, "<eventlog>\n</eventlog>\n");
  EXPECT_NE(errorLog().find("*** REZ API Error: RezPollForEvent(x,x,x) rezStatus=611 ***"), std::string::npos);
}

TEST_F(QelEventTest, EventsBecomeRecordsWithTypedFieldsAndEveryAttribute) {
  openEventSlot();
  queueEvent(sim_, 0,
             SimEventRecord(REZ_EM_JOB_PROGRESS).word(0x008, 9).word(0x00C, 8).word(0x010, 1).word(0x044, 3));
  queueEvent(sim_, 0, SimEventRecord(REZ_EM_ENHANCED_BATTERY_CHANGE).word(0x014, 0x40));

  StorEventCollection events(0, 4, 0);
  Ret ret = adapter_->getEvents(events);
  ASSERT_EQ(ret.getReturn(), 0);
  ASSERT_EQ(events.events.NumEntries(), 2u);
  const StorEvent& job = events.events[0L];
  EXPECT_EQ(job.eventCode, 0x8000u);
  EXPECT_STREQ(job.eventType, "REZ_EM_JOB_PROGRESS");
  EXPECT_EQ(job.eventGroupCode, 0u);
  EXPECT_STREQ(job.eventGroupType, "REZ_EVENT_GROUP_NONE");
  EXPECT_EQ(job.date, static_cast<unsigned long>(kHostTime));
  EXPECT_EQ(job.subCode, 8u);
  EXPECT_STREQ(job.subCodeName, "REZ_TF_CTR_R5REBUILD");
  EXPECT_EQ(job.address.getAdapterID(), 0u);
  EXPECT_EQ(job.address.getLogicalDriveID(), 3u);
  EXPECT_EQ(job.address.getChannelID(), STORID_UNSET);
  EXPECT_STREQ(job.attributes.GetValue("taskID"), "9");
  EXPECT_EQ(job.attributes.NumEntries(), 14u);
  EXPECT_STREQ(job.attributes.GetName(0), "eventGroupType");

  const StorEvent& battery = events.events[1L];
  EXPECT_EQ(battery.eventCode, 0x8000000u);
  EXPECT_EQ(battery.subCode, 0x40u);
  EXPECT_STREQ(battery.subCodeName, "status.status_bits");
  EXPECT_EQ(battery.address.getLogicalDriveID(), STORID_UNSET);
}

TEST_F(QelEventTest, ExpandedEventsGiveGroupAndSubtypeCodes) {
  openEventSlot();
  queueEvent(sim_, 0,
             SimEventRecord(REZ_EM_EXPANDED_EVENT).word(0x00C, 2).word(0x010, 4).word(0x014, 1).word(0x018, 6));
  StorEventCollection events(0, 4, 0);
  ASSERT_EQ(adapter_->getEvents(events).getReturn(), 0);
  ASSERT_EQ(events.events.NumEntries(), 1u);
  const StorEvent& scsi = events.events[0L];
  EXPECT_EQ(scsi.subCode, 2u);
  EXPECT_STREQ(scsi.subCodeName, "REZ_EXE_SCSI_GROUP");
  EXPECT_EQ(scsi.subTypeCode, 4u);
  EXPECT_EQ(scsi.address.getChannelID(), 1u);
  EXPECT_EQ(scsi.address.getDeviceID(), 6u);
}

TEST_F(QelEventTest, ALaterLongerTextGrowsTheBufferAndReplacesTheRecords) {
  openEventSlot();
  StorEventCollection events(0, 4, 0);
  queueEvent(sim_, 0, SimEventRecord(REZ_EM_ADAPTER_PAUSED));
  ASSERT_EQ(adapter_->getEvents(events).getReturn(), 0);
  ASSERT_EQ(events.events.NumEntries(), 1u);
  const unsigned long firstSize = events.text.size;

  for (int i = 0; i < 3; ++i) queueEvent(sim_, 0, SimEventRecord(REZ_EM_CONTAINER_ADD).word(0x008, i));
  ASSERT_EQ(adapter_->getEvents(events).getReturn(), 0);
  ASSERT_EQ(events.events.NumEntries(), 3u);
  EXPECT_GT(events.text.size, firstSize);
  for (long i = 0; i < 3; ++i) EXPECT_EQ(events.events[i].address.getLogicalDriveID(), static_cast<STORID_T>(i));
}

TEST_F(QelEventTest, RecordsRenderedBeforeAnUnlistedTypeAreHandedOverWithTheFailure) {
  openEventSlot();
  queueEvent(sim_, 0, SimEventRecord(REZ_EM_CONTAINER_DELETE).word(0x008, 4));
  queueEvent(sim_, 0, SimEventRecord(0x7777));
  queueEvent(sim_, 0, SimEventRecord(REZ_EM_ADAPTER_RESUMED));
  StorEventCollection events(0, 4, 0);
  Ret ret = adapter_->getEvents(events);
  EXPECT_EQ(ret.getReturn(), -5);
  ASSERT_EQ(events.events.NumEntries(), 2u);
  EXPECT_EQ(events.events[0L].eventCode, 0x40000u);
  EXPECT_EQ(events.events[0L].address.getLogicalDriveID(), 4u);
  EXPECT_EQ(events.events[1L].eventCode, 0x7777u);
  EXPECT_STREQ(events.events[1L].eventType, "UNKNOWN");
  // The event after it waits for the next call.
  ASSERT_EQ(adapter_->getEvents(events).getReturn(), 0);
  ASSERT_EQ(events.events.NumEntries(), 1u);
  EXPECT_EQ(events.events[0L].eventCode, 0x800u);
}

}  // namespace
}  // namespace qeltest
