// Size texts, the battery dump, the history buffer and the monitor archive,
// and the diagnostic exports' types.

#include <gtest/gtest.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "tests/rezapi/exports/diagnostic/DiagnosticFixture.h"

namespace diagnostictest {
namespace {

// Bit of the supported options that selects the newer history form. The history test below clears
// it to get the legacy one.
constexpr uint32_t kNewerLog = 1u << 16;
// Forty-nine characters with the newline, which is the length the archive test expects for this
// piece.
const std::string kBanner = " ***      HISTORY BUFFER FROM CONTROLLER     ***\n";

// A size is shown in the largest unit it exceeds, so exactly 1 GB (2097152 sectors of 512 bytes)
// stays "1024MB", and two sectors more give "1.0GB". Whole multiples print without a decimal: 4096
// sectors are "2MB", 3072 are "1.5MB". Kilobytes are cut, not rounded: 7 sectors, 3.5 KB, print as
// "3KB". The wide text fills ten characters, the narrow one six.
TEST(SizeTextTest, SectorCountsInKilobytesMegabytesAndGigabytes) {
  struct Case {
    unsigned long long sectors;
    const char* wide;
    const char* narrow;
  } cases[] = {
      {4194304, "       2GB", "   2GB"},   {2097152, "    1024MB", "1024MB"}, {2097154, "     1.0GB", " 1.0GB"},
      {2048, "    1024KB", "1024KB"},      {4096, "       2MB", "   2MB"},   {3072, "     1.5MB", " 1.5MB"},
      {0, "       0KB", "   0KB"},       {7, "       3KB", "   3KB"},     {6291460, "     3.0GB", " 3.0GB"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.wide, SizeString64(c.sectors)) << c.sectors;
    EXPECT_STREQ(c.narrow, SizeString(static_cast<int>(c.sectors))) << c.sectors;
  }
  // 6442450944 sectors / 2097152 = 3072 GB. The count needs more than 32 bits, so the narrow form,
  // which is called with an int, is left out.
  EXPECT_STREQ("    3072GB", SizeString64(1ull << 32 | 0x80000000ull));
}

TEST(SizeTextTest, ChunkTextOfStripedAndParityPartitions) {
  Partition p;
  memset(p.bytes, 0, sizeof p.bytes);
  // The chunk size is held in sectors: 256 * 512 bytes = 128 KB.
  setRecordU32(p.bytes, 92, 256);
  for (uint32_t type : {3u, 4u, 15u, 18u}) {
    setRecordU32(p.bytes, 48, type);
    EXPECT_STREQ("128KB", PChunk(&p)) << type;
  }
  // Types without a chunk give four blanks, although the size word is still 256.
  for (uint32_t type : {1u, 2u, 17u}) {
    setRecordU32(p.bytes, 48, type);
    EXPECT_STREQ("    ", PChunk(&p)) << type;
  }
}

class BatteryDumpTest : public DiagnosticTest {
 protected:
  // Returns a reference into the simulator's live settings, so a change made after the controller
  // is opened shows in the next dump.
  SimBattery& battery() { return sim_.controller(0).spec().firmware.settings.battery; }
};

TEST_F(BatteryDumpTest, BatteryValuesAndTheTextsForThoseThatCannotBeRead) {
  openController(0);
  std::vector<uint8_t> status(24, 0);
  setRecordU32(status.data(), 4, 0x20240314);
  setRecordU16(status.data(), 8, 2982);
  setRecordU16(status.data(), 10, 8100);
  // The current is signed: 0xFFE7 is 65511, and 65511 - 65536 = -25 mA. The temperature above is
  // in tenths of a kelvin, so 2982 prints as 298.2 K.
  setRecordU16(status.data(), 12, 0xFFE7);
  setRecordU16(status.data(), 14, 1200);
  setRecordU16(status.data(), 16, 1150);
  setRecordU16(status.data(), 18, 900);
  setRecordU16(status.data(), 22, 0x7F8);
  battery().status = status;
  battery().nextRecondition = 0x20240614;
  const uint32_t method = ctx_->scsiMethod;
  Printed printed;
  ASSERT_EQ(1u, dump(5, 0, printed));
  EXPECT_EQ(
      "\n\nBattery Information\n-------------------"
      "\nBattery Serial Number:     4321"
      "\nFull Charge Capacity:      1150 mAh"
      "\nDesign capacity:           1200 mAh"
      "\nRemaining Capacity:        900 mAh"
      "\nVoltage:                    8100 mV"
      "\nCurrent:                   -25 mA"
      "\nSpecification Information: 1000 mA"
      "\nTemperature:               298.2 K"
      "\nLast recondition date:     0x20240314"
      "\nNext recondition date:     0x20240614",
      printed.text());
  // The dump must leave the context's SCSI method as it found it.
  EXPECT_EQ(method, ctx_->scsiMethod);

  // An absent battery does not fail the dump: it still returns 1 and puts "Unknown" in place of
  // the values. Each search spans adjacent lines, so their order is checked too.
  battery().present = false;
  Printed missing;
  ASSERT_EQ(1u, dump(5, 0, missing));
  const std::string text = missing.text();
  EXPECT_NE(std::string::npos, text.find("\nBattery Serial Number:     Unknown\nFull Charge Capacity:      Unknown"));
  EXPECT_NE(std::string::npos, text.find("\nSpecification Information: Unknown\nTemperature:               Unknown"));
  EXPECT_NE(std::string::npos, text.find("\nNext recondition date:     Unknown"));
}

TEST_F(BatteryDumpTest, GaugeControllersReportTheirReadings) {
  openController(0);
  // The gauge form is chosen from the adapter type and option bit 9 in the open context, so both
  // are set after the open.
  ctx_->generalInfo.setU32(GI_ADAPTER_TYPE, 18);
  ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS, ctx_->generalInfo.supportedOptions() | (1u << 9));
  std::vector<uint8_t> gauge(24, 0);
  const uint16_t values[] = {31, 8200, 350, 1300, 1250, 1100};  // temperature, voltage, current, capacities
  // The six readings lie in consecutive 16-bit words from offset 8. The capacities come as design,
  // full charge, remaining, while the dump prints full charge first. The temperature is in whole
  // degrees Celsius here.
  for (size_t i = 0; i < 6; ++i) setRecordU16(gauge.data(), 8 + 2 * i, values[i]);
  battery().gauge = gauge;
  Printed printed;
  ASSERT_EQ(1u, dump(5, 0, printed));
  EXPECT_EQ(
      "\n\nBattery Information\n-------------------"
      "\nBattery Serial Number:     NONE"
      "\nFull Charge Capacity:      1250 mAh"
      "\nDesign capacity:           1300 mAh"
      "\nRemaining Capacity:        1100 mAh"
      "\nVoltage:                   8200 mV"
      "\nCurrent:                   350 mA"
      "\nSpecification Information: NONE"
      "\nTemperature:               31 C"
      "\nLast recondition date:     NONE"
      "\nNext recondition date:     NONE",
      printed.text());
  battery().gauge.clear();
  Printed failed;
  ASSERT_EQ(1u, dump(5, 0, failed));
  EXPECT_NE(std::string::npos, failed.text().find("\nVoltage:                   Unknown"));
}

TEST_F(DiagnosticTest, MonitorArchivePrintsNumberedLinesEachAsAPieceWithItsLength) {
  openController(0);
  SimHistoryLog& log = sim_.controller(0).spec().firmware.history;
  log.archive = "a\nb\n";
  Printed printed;
  ASSERT_EQ(1u, dump(6, DUMP_HISTORY, printed));
  EXPECT_EQ((std::vector<std::string>{"\n\n", kBanner, "[01]: ", "a\n", "[02]: ", "b\n", "\n"}), printed.pieces);
  // The dump stores each length in the first word of the callback's context before the call. The
  // collector resets that word to 0, so a piece sent without a length would show up here as 0.
  EXPECT_EQ((std::vector<uint32_t>{2, 49, 6, 2, 6, 2, 1}), printed.lengths);

  // A line cut by the 432-byte chunk is numbered once; the last chunk's
  // unfinished line and carriage returns are not printed as such.
  log.archive = std::string(430, 'x') + "\nyyy\rz\nend";
  // The x's and their newline take 431 bytes, so the first chunk ends after the first y and the
  // second line spans both chunks. Its carriage return prints as a space.
  Printed cut;
  ASSERT_EQ(1u, dump(6, DUMP_HISTORY, cut));
  EXPECT_EQ("\n\n" + kBanner + "[01]: " + std::string(430, 'x') + "\n[02]: yyy z\n\n", cut.text());

  // With this storage value the archive is passed on raw, without banner or numbers, one piece per
  // chunk: 440 bytes arrive as 432 and 8, including the carriage return and the unfinished "end".
  log.storage = 2;
  Printed raw;
  ASSERT_EQ(1u, dump(6, DUMP_HISTORY, raw));
  ASSERT_EQ(2u, raw.pieces.size());
  EXPECT_EQ(log.archive, raw.pieces[0] + raw.pieces[1]);
  EXPECT_EQ((std::vector<uint32_t>{432, static_cast<uint32_t>(log.archive.size() - 432)}), raw.lengths);

  Printed none;
  ASSERT_EQ(1u, dump(6, 0, none));
  // With the flag set but nothing archived, the call still succeeds and prints nothing.
  log.archive.clear();
  ASSERT_EQ(1u, dump(6, DUMP_HISTORY, none));
  EXPECT_TRUE(none.pieces.empty());
}

TEST_F(DiagnosticTest, HistoryBufferInTheNewerAndTheLegacyForm) {
  openController(0);
  SimControllerSpec& spec = sim_.controller(0).spec();
  spec.firmware.history.text = "boot\ndone\n";
  Printed newer;
  ASSERT_EQ(1u, dump(0, DUMP_HISTORY, newer));
  EXPECT_EQ("\n\n" + kBanner + "[01]: boot\n[02]: done\n\n", newer.text());

  // The bit is cleared in both the simulated controller and the already open context, so that the
  // two agree on the legacy form.
  spec.identity.adapterOptions &= ~kNewerLog;
  ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS, ctx_->generalInfo.supportedOptions() & ~kNewerLog);
  spec.firmware.history.entries = {"first\n", "second ", "cont\n", "third\n"};
  // The entries form a ring read from index 2: "cont", "third", then round to "first" and "second
  // ".
  spec.firmware.history.start = 2;
  Printed legacy;
  ASSERT_EQ(1u, dump(0, DUMP_HISTORY, legacy));
  EXPECT_EQ("\n\n" + kBanner +
                " ***      Note: Times present elapsed or     ***\n"
                " ***            Greenwich Mean Time once     ***\n"
                " ***            host time update is sent     ***\n\n"
                "[00]: cont\n[01]: third\n[01]: first\n[02]: second \n",
            legacy.text());
}

TEST_F(DiagnosticTest, DiagnosticTypesAndAccess) {
  openController(0);
  void* ro = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &ro));
  Printed printed;
  unsigned int flags = 0;
  EXPECT_EQ(REZ_STS_INVALID_OPERATION, RezDiagnostic(handle_, 4, &flags, collect, &printed));
  EXPECT_EQ(REZ_STS_INVALID_OPERATION, RezDiagnostic(handle_, 7, &flags, collect, &printed));
  EXPECT_EQ(REZ_STS_INVALID_OPERATION, RezDiagnostic(handle_, 1, &flags, collect, &printed));
  EXPECT_EQ(REZ_STS_CHANGE_ACCESS_REQUIRED, RezDiagnostic(ro, 2, &flags, collect, &printed));
  // Emptied so that the log read below holds just the requests of the next two calls: type 3 sends
  // reconfiguration 1, type 2 sends 2.
  sim_.clearFibLog();
  EXPECT_EQ(1u, RezDiagnostic(handle_, 3, &flags, collect, &printed));
  EXPECT_EQ(1u, RezDiagnostic(handle_, 2, &flags, collect, &printed));
  std::vector<uint32_t> reconfigurations;
  for (const SimFibRecord& r : sim_.fibLog()) {
    if (r.command == 500 && r.ctCode == 34) reconfigurations.push_back(r.p[0]);
  }
  EXPECT_EQ((std::vector<uint32_t>{1, 2}), reconfigurations);
  EXPECT_EQ(REZ_STS_INVALID_HANDLE, RezDiagnostic(nullptr, 0, &flags, collect, &printed));
  EXPECT_NE(1u, RezDiagnosticEx(handle_, 9, 5, &flags, collect, &printed));
  // The same collector served every call above, so neither the refused types nor the two
  // reconfigurations printed anything.
  EXPECT_TRUE(printed.pieces.empty());
  EXPECT_EQ(1u, RezCloseAdapter(ro));
}

}  // namespace
}  // namespace diagnostictest
