// Enclosure firmware download against the enclosure double: the pages sent,
// the quiesce calls, and the scripted download statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "tests/RaidModel/Interface/Enclosures/EnclosureFixtures.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "tests/RaidModel/Interface/Enclosures/TfiFiles.h"
#include "tests/support/StorTestRoot.h"
#include "tests/support/TempDir.h"

using namespace STORLIB_NS;
using namespace enclosuretest;

namespace {

// Runs the test on a clock whose sleeps take no real time.
struct TestClock {
  // The member is built before this body runs, so the installed pointer is valid. The object must
  // stay in scope for the whole download, and the destructor takes the clock out again before the
  // member goes.
  TestClock() { setSystemClock(&clock); }
  ~TestClock() { setSystemClock(nullptr); }
  ManualClock clock;
};

// The model name makes upgradeFirmware() choose the raw image path.
struct RawEnclosure : RecordingEnclosure {
  RawEnclosure() { setModel("WXJ212-A"); }
};

// Vendor, model and firmware level are what the TFI path holds against the file. The level 0150
// makes a file of version 0100 count as too old.
struct TfiEnclosure : RecordingEnclosure {
  TfiEnclosure() {
    setVendor("WOX");
    setModel("WoxJbod2024");
    setFirmwareLevel("0150");
  }
};

// The sizes 10, 300 and 600 differ, so the image length in a request tells which image it came
// from. The rule is given to all three images.
TfiSpec jbodImages(uint32_t rule = 0) {
  TfiSpec spec;
  spec.images = {{0x1010, rule, bytesOf(10, 1)}, {0x1011, rule, bytesOf(300, 2)}, {0x1012, rule, bytesOf(600, 3)}};
  return spec;
}

}  // namespace

// Looks up one subenclosure's status in a page. If no descriptor fits, the call returns -2 and
// sets the status to 0xff, except that a page with a single descriptor answers for any ID.
TEST(DownloadStatus, ChoosesTheSubenclosureDescriptor) {
  struct Case {
    Bytes page;
    int id;
    int code;
    int status;
  } cases[] = {
      {downloadStatusPage({{0, 0x00}, {1, 0x11}}), 1, 0, 0x11},
      {downloadStatusPage({{0, 0x12}, {1, 0x11}}), 0, 0, 0x12},
      {downloadStatusPage({{4, 0x02}}), 7, 0, 0x02},  // one subenclosure: taken for any id
      {downloadStatusPage({{0, 0x00}, {1, 0x11}}), 5, -2, 0xff},
      {Bytes{0x0A, 0, 0, 0}, 0, -2, 0xff},
  };
  for (const Case& c : cases) {
    RecordingEnclosure e;
    e.statusScript.push_back(c.page);
    // Starts at 0 so that an expected 0xff proves the call wrote it.
    unsigned char status = 0;
    unsigned char additional = 0;
    EXPECT_EQ(e.getDownloadMicrocodeStatus(c.id, status, additional).getReturn(), c.code);
    EXPECT_EQ(status, c.status);
  }
  // A count of descriptors past the page reads only those inside it.
  RecordingEnclosure e;
  Bytes page = downloadStatusPage({{0, 0x00}, {1, 0x11}});
  // Byte 1 holds the number of descriptors less one, so 9 announces ten where two are present. The
  // search for ID 8 has to end at the page's real length.
  page[1] = 9;
  e.statusScript.push_back(page);
  unsigned char status = 0;
  unsigned char additional = 0;
  EXPECT_EQ(e.getDownloadMicrocodeStatus(8, status, additional).getReturn(), -2);
  // An empty entry makes the double's page read fail with -4, and that code must come through
  // unchanged.
  e.statusScript = {Bytes()};
  EXPECT_EQ(e.getDownloadMicrocodeStatus(0, status, additional).getReturn(), -4);  // failing read
  SES2EnclosureDevice plain;
  EXPECT_EQ(plain.getDownloadMicrocodeStatus(0, status, additional).getReturn(), -1);
}

// The 1000 bytes go out as one full packet of 512 and a runt of 488 at offset 512.
TEST(RawDownload, SendsWholePacketsAndTheRuntThenWaits) {
  TestClock clock;
  testsupport::TempDir dir;
  writeFile(dir.file("fw.bin"), Bytes(1000, 'Z'));
  RawEnclosure e;
  // Statuses are used up in call order: 0x00 for the check before the start, 0x01 after each of
  // the two packets, 0x02 three times while waiting, and 0x10 to finish.
  e.scriptStatuses({0x00, 0x01, 0x01, 0x02, 0x02, 0x02, 0x10});
  testing::internal::CaptureStderr();
  const Ret ret = e.upgradeFirmware(dir.file("fw.bin").c_str(), false);
  const std::string progress = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ret.getReturn(), 0);
  ASSERT_EQ(e.requests.size(), 2u);
  EXPECT_EQ(e.requests[0].offset, 0u);
  EXPECT_EQ(e.requests[0].data.size(), 512u);
  EXPECT_EQ(e.requests[1].offset, 512u);
  EXPECT_EQ(e.requests[1].data.size(), 488u);
  for (const DownloadRequest& r : e.requests) {
    EXPECT_EQ(r.subEnclosure, 0);
    EXPECT_EQ(r.mode, 7);
    EXPECT_EQ(r.bufferID, 2);
    EXPECT_EQ(r.imageLength, 1000u);
  }
  // One quiesce and one release enclose the whole image, not the single packets.
  EXPECT_EQ(e.events, (std::vector<std::string>{"quiesce", "send", "send", "release"}));
  EXPECT_NE(progress.find("Bytes read from file = 1000\n"), std::string::npos);
  EXPECT_NE(progress.find("Runt packet data (488 bytes):\n"), std::string::npos);
  EXPECT_NE(progress.find("Download finished\n"), std::string::npos);
  EXPECT_EQ(progress.find("ZZZZ"), std::string::npos);  // image bytes stay off the terminal
}

TEST(RawDownload, ScriptedOutcomes) {
  TestClock clock;
  testsupport::TempDir dir;
  // 600 bytes make two packets, 512 and 88, so an undisturbed run shows two sends.
  writeFile(dir.file("fw.bin"), Bytes(600, 1));
  writeFile(dir.file("empty.bin"), Bytes());
  writeFile(dir.file("big.bin"), Bytes(1048576, 1));
  struct Case {
    const char* name;
    const char* file;
    std::vector<uint8_t> statuses;
    // Counts sends from 0, so 0 fails the first one; -1 fails none.
    long failSendAt;
    int quiesce;
    int release;
    int code;
    unsigned status;  // iunSignedReturnValue
    // Order of calls seen by the double. It is empty when the download is refused before the
    // quiesce, as for a busy enclosure, an oversized file or a missing one. Once the quiesce has
    // succeeded a release must follow, even after a failed send or an error status; a failed
    // quiesce is not released.
    std::vector<std::string> events;
  } cases[] = {
      {"empty", "empty.bin", {0x00, 0x00}, -1, 0, 0, 0, 0, {"quiesce", "release"}},
      {"error status", "fw.bin", {0x00, 0x81}, -1, 0, 0, -10, 0x81, {"quiesce", "send", "release"}},
      {"busy", "fw.bin", {0x01}, -1, 0, 0, -6, 0, {}},
      {"stuck busy", "fw.bin", {0x00, 0x01, 0x01, 0x02}, -1, 0, 0, -7, 0, {"quiesce", "send", "send", "release"}},
      {"failed send", "fw.bin", {0x00, 0x01}, 0, 0, 0, -5, 0, {"quiesce", "send", "release"}},
      {"failed quiesce", "fw.bin", {0x00}, -1, -4, 0, -4, 0, {"quiesce"}},
      {"failed release", "fw.bin", {0x00, 0x01, 0x01, 0x11}, -1, 0, -4, -4, 0,
       {"quiesce", "send", "send", "release"}},
      {"final error", "fw.bin", {0x00, 0x01, 0x01, 0x02, 0x83}, -1, 0, 0, -10, 0x83,
       {"quiesce", "send", "send", "release"}},
      {"too large", "big.bin", {0x00}, -1, 0, 0, -2, 0, {}},
      {"missing", "none.bin", {0x00}, -1, 0, 0, -2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawEnclosure e;
    e.scriptStatuses(c.statuses);
    e.failSendAt = c.failSendAt;
    e.quiesceResult = c.quiesce;
    e.releaseResult = c.release;
    testing::internal::CaptureStderr();
    const Ret ret = e.flashRawImage(dir.file(c.file).c_str(), false);
    // The text is dropped, but the capture has to be closed in every round, since GoogleTest
    // allows one stderr capture at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ret.getReturn(), c.code);
    EXPECT_EQ(ret.getUnsignedReturn(), c.status);
    EXPECT_EQ(e.events, c.events);
  }
}

TEST(RawDownload, StuckEnclosureIsPolledWithPausesUntilTheLimit) {
  TestClock clock;
  testsupport::TempDir dir;
  writeFile(dir.file("fw.bin"), Bytes(10, 1));
  RawEnclosure e;
  // The last entry repeats, so the enclosure answers 0x02 for as long as it is asked.
  e.scriptStatuses({0x00, 0x01, 0x02});
  const uint64_t start = clockMonotonicMs();
  testing::internal::CaptureStderr();
  EXPECT_EQ(e.flashRawImage(dir.file("fw.bin").c_str(), false).getReturn(), -7);
  testing::internal::GetCapturedStderr();
  EXPECT_GE(clockMonotonicMs() - start, SES2EnclosureDevice::kDownloadWaitLimitMs);
  // Two reads come before the wait, the first check and the one after the single packet. The wait
  // then polls once at once and again after each pause up to the limit.
  EXPECT_EQ(e.statusReads, 2 + static_cast<int>(SES2EnclosureDevice::kDownloadWaitLimitMs /
                                                SES2EnclosureDevice::kDownloadPollPauseMs) + 1);
}

// The path does not exist, yet the result is -1 and not the -2 of a missing file, so the model is
// checked before the file is opened.
TEST(FirmwareUpgrade, UnsupportedModelSendsNothing) {
  RecordingEnclosure e;
  e.setModel("OTHER");
  testing::internal::CaptureStderr();
  EXPECT_EQ(e.upgradeFirmware("/nonexistent", false).getReturn(), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not supported 'OTHER'"), std::string::npos);
  EXPECT_TRUE(e.requests.empty());
  EXPECT_EQ(e.statusReads, 0);
}

// Images go out in reverse of their order in the file: 0x1012 to buffer 3, 0x1011 to buffer 2 and
// 0x1010 to buffer 1. Packets hold 256 bytes here, so 600 splits into 256, 256 and 88, and offsets
// start again at 0 for each image.
TEST(TfiDownload, SendsTheThreeImagesToTheirBuffers) {
  TestClock clock;
  testsupport::TempDir dir;
  writeFile(dir.file("fw.tfi"), tfiImage(jbodImages()));
  TfiEnclosure e;
  // The single status repeats, which shows that 0x00 serves both as ready to start and as
  // finished.
  e.scriptStatuses({0x00});
  testing::internal::CaptureStderr();
  const Ret ret = e.upgradeFirmware(dir.file("fw.tfi").c_str(), false);
  const std::string progress = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ret.getReturn(), 0);
  struct Expected {
    uint8_t buffer;
    unsigned long offset;
    size_t size;
    unsigned long imageLength;
  } expected[] = {{3, 0, 256, 600}, {3, 256, 256, 600}, {3, 512, 88, 600},
                  {2, 0, 256, 300}, {2, 256, 44, 300},  {1, 0, 10, 10}};
  ASSERT_EQ(e.requests.size(), sizeof(expected) / sizeof(expected[0]));
  for (size_t i = 0; i < e.requests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e.requests[i].bufferID, expected[i].buffer);
    EXPECT_EQ(e.requests[i].offset, expected[i].offset);
    EXPECT_EQ(e.requests[i].data.size(), expected[i].size);
    EXPECT_EQ(e.requests[i].imageLength, expected[i].imageLength);
  }
  const Bytes third = bytesOf(600, 3);
  // Checks the content of the second packet, bytes 256 to 511 of the image, so a packet cut from
  // the wrong place is caught even when its size is right.
  EXPECT_EQ(e.requests[1].data, Bytes(third.begin() + 256, third.begin() + 512));
  // Each image has its own quiesce and release around its packets: three sends, then two, then
  // one.
  const std::vector<std::string> events = {"quiesce", "send", "send", "send", "release", "quiesce", "send",
                                           "send",    "release", "quiesce", "send", "release"};
  EXPECT_EQ(e.events, events);
  EXPECT_NE(progress.find("Download of all images successful\n"), std::string::npos);
}

TEST(TfiDownload, ChecksAndOutcomes) {
  TestClock clock;
  testsupport::TempDir dir;
  writeFile(dir.file("fw.tfi"), tfiImage(jbodImages()));
  // Both the rule and the version differ from the usual file. With version 0100 below the
  // enclosure's 0150, no image is left to send and the result is -2.
  writeFile(dir.file("old.tfi"), tfiImage([] {
              TfiSpec s = jbodImages(1);
              s.version = "0100";
              return s;
            }()));
  writeFile(dir.file("upper.tfi"), tfiImage([] {
              TfiSpec s = jbodImages();
              s.device = "WOXJBOD2024";
              return s;
            }()));
  writeFile(dir.file("two.tfi"), tfiImage([] {
              TfiSpec s = jbodImages();
              s.images.pop_back();
              return s;
            }()));
  writeFile(dir.file("other.tfi"), tfiImage([] {
              TfiSpec s = jbodImages();
              s.vendor = "ACME";
              return s;
            }()));
  std::vector<uint8_t> corrupt = tfiImage(jbodImages());
  // Flipping every bit changes the last byte whatever its value was.
  corrupt.back() ^= 0xff;
  writeFile(dir.file("corrupt.tfi"), corrupt);
  struct Case {
    const char* name;
    const char* file;
    const char* model;
    std::vector<uint8_t> statuses;
    int code;
    int api;
    // Number of packets sent before the end. A model that does not match sends nothing but still
    // returns 0, while a wrong vendor gives -2. In "error status" the third read, after packet
    // two, returns 0x82 and stops at 2; in "failed wait" the first image's 3 packets pass and the
    // wait meets 0x40.
    size_t requests;
  } cases[] = {
      {"upper-case model", "upper.tfi", "WOXJBOD2024", {0x00}, 0, 0, 6},
      {"other model", "fw.tfi", "WoxJ", {0x00}, 0, 0, 0},
      {"all images too old", "old.tfi", "WoxJbod2024", {0x00}, -2, 0, 0},
      {"two images", "two.tfi", "WoxJbod2024", {0x00}, -10, 0, 0},
      {"other vendor", "other.tfi", "WoxJbod2024", {0x00}, -2, 0, 0},
      {"corrupt", "corrupt.tfi", "WoxJbod2024", {0x00}, -2, 28, 0},
      {"busy", "fw.tfi", "WoxJbod2024", {0x01}, -6, 0, 0},
      {"error status", "fw.tfi", "WoxJbod2024", {0x00, 0x00, 0x82}, -10, 0, 2},
      {"failed wait", "fw.tfi", "WoxJbod2024", {0x00, 0x00, 0x00, 0x00, 0x40}, -10, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfiEnclosure e;
    e.setModel(c.model);
    e.scriptStatuses(c.statuses);
    testing::internal::CaptureStderr();
    const Ret ret = e.flashTfiJBOD(dir.file(c.file).c_str(), false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ret.getReturn(), c.code);
    EXPECT_EQ(ret.getAPIReturn(), c.api);
    EXPECT_EQ(e.requests.size(), c.requests);
    // Files and enclosures refused early leave no events, so the check applies just to runs that
    // reached the quiesce.
    if (!e.events.empty()) { EXPECT_EQ(e.events.back(), "release"); }
  }
}

TEST(RawDownload, ImageBytesGoToTheTraceLogAsHex) {
  TestClock clock;
  testsupport::TempDir root;
  // These assertions leave the test when they fail, so they stand before the global root is
  // changed and nothing needs restoring.
  ASSERT_EQ(mkdir(root.file("var").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(root.file("var/log").c_str(), 0700), 0);
  // The root has to point at the temporary directory before the debug log is set up, so that the
  // trace file is looked for there.
  setSystemRoot(root.path());
  StorDebugResetRegistry();
  doStorDebugInitialization(STORLIB_QEL);
  std::ofstream(root.file("var/log/qeltrace.txt")).flush();

  writeFile(root.file("fw.bin"), Bytes(20, 'Z'));
  RawEnclosure e;
  e.scriptStatuses({0x00, 0x01, 0x10});
  testing::internal::CaptureStderr();
  const Ret ret = e.flashRawImage(root.file("fw.bin").c_str(), false);
  const std::string progress = testing::internal::GetCapturedStderr();
  std::ifstream in(root.file("var/log/qeltrace.txt"));
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The log registry and the root are global to the process. Both are put back before the
  // temporary directory is removed and before later tests run.
  StorDebugResetRegistry();
  setSystemRoot(testsupport::processTestRoot());

  EXPECT_EQ(ret.getReturn(), 0);
  // The image is filled with 'Z', which is 5a in hex. The bytes must appear in the trace log in
  // that form and stay out of the progress text.
  EXPECT_NE(trace.find("5a 5a 5a 5a"), std::string::npos) << trace;
  EXPECT_EQ(progress.find("ZZZZ"), std::string::npos);
  // 20 bytes do not fill a 512-byte packet, so the whole image is sent as the runt.
  EXPECT_NE(progress.find("Sending download microcode control page, runt size = 20\n"), std::string::npos);
}
