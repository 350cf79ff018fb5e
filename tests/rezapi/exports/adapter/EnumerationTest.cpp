// Controller enumeration and the name parser of the open.

#include <string.h>

#include <vector>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/exports/adapter/RezEnumAdapters.h"

namespace adaptertest {
namespace {

// Enumerates the simulated controllers through a callback and checks every record it hands out,
// then drives the name parser and the record filler directly with hand-made input. The enumeration
// tests pass a Collected as the callback context: collect logs each status, copies each record
// into it and returns its answer, which decides whether the enumeration goes on. The records are
// plain bytes, so the checks read them at fixed offsets, through recordU32 for numbers and wide
// for texts.
struct Collected {
  std::vector<_tagREZ_ADAPTER_ENUM_INFO> records;
  std::vector<unsigned int> statuses;
  // Returned from every callback call: 1 lets the enumeration go on, 0 ends it.
  unsigned int answer = 1;
};

unsigned int collect(unsigned int status, _tagREZ_ADAPTER_ENUM_INFO* record, void* context) {
  auto* c = static_cast<Collected*>(context);
  c->statuses.push_back(status);
  // The final call brings no record, so it adds a status only; statuses is then one longer than
  // records.
  if (record != nullptr) c->records.push_back(*record);
  return c->answer;
}

// Rebuilds a text stored as one 32-bit word per character. It reads at most chars - 1 words and
// stops at the first zero, so a field without a terminator cannot lead it past its end.
std::wstring wide(const _tagREZ_ADAPTER_ENUM_INFO& r, size_t offset, size_t chars) {
  std::wstring text;
  for (size_t i = 0; i + 1 < chars; ++i) {
    auto c = static_cast<wchar_t>(recordU32(r.bytes, offset + 4 * i));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

using EnumerationTest = AdapterTest;

TEST_F(EnumerationTest, BothControllersAreReportedInOrderThenTheEnd) {
  Collected c;
  EXPECT_EQ(1u, RezEnumAdaptersA(nullptr, "", &c, collect));
  ASSERT_EQ(2u, c.records.size());
  EXPECT_EQ((std::vector<unsigned int>{1, 1, 4}), c.statuses);
  // The second controller has no supplement, which is why its serial3 is all ones and its port
  // count 0.
  const struct {
    const wchar_t* name;
    const wchar_t* model;
    uint32_t type, serial0, serial1, serial3, major, minor, oem, ports;
  } expected[] = {
      {L"kes0", L"SIM-9800 SAS", 21, 0x4B563938u, 0x30303031u, 0x41424344u, 9, 3, 7, 16},
      {L"kes1", L"KV-2100 SCSI", 5, 0x00A1B2C3u, 0x42u, 0xFFFFFFFFu, 5, 2, 1, 0},
  };
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const _tagREZ_ADAPTER_ENUM_INFO& r = c.records[i];
    EXPECT_EQ(std::wstring(expected[i].name), wide(r, ENUM_INFO_ADAPTER_NAME, ENUM_INFO_ADAPTER_NAME_CHARS));
    EXPECT_EQ(std::wstring(expected[i].model), wide(r, ENUM_INFO_ADAPTER_TYPE_TEXT, ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS));
    EXPECT_EQ(std::wstring(L"storagehost"), wide(r, ENUM_INFO_HOST_NAME, ENUM_INFO_HOST_NAME_CHARS));
    EXPECT_EQ(expected[i].type, recordU32(r.bytes, ENUM_INFO_ADAPTER_TYPE));
    EXPECT_EQ(expected[i].serial0, recordU32(r.bytes, ENUM_INFO_SERIAL_NUMBER));
    EXPECT_EQ(expected[i].serial1, recordU32(r.bytes, ENUM_INFO_SERIAL_NUMBER + 4));
    EXPECT_EQ(expected[i].serial3, recordU32(r.bytes, ENUM_INFO_SERIAL_NUMBER3));
    EXPECT_EQ(expected[i].major, recordU32(r.bytes, ENUM_INFO_KERNEL_MAJOR));
    EXPECT_EQ(expected[i].minor, recordU32(r.bytes, ENUM_INFO_KERNEL_MINOR));
    EXPECT_EQ(expected[i].oem, recordU32(r.bytes, ENUM_INFO_OEM_ID));
    EXPECT_EQ(expected[i].ports, recordU32(r.bytes, ENUM_INFO_MAX_PORTS));
    EXPECT_EQ(uint32_t{REZ_AVL_READ_WRITE}, recordU32(r.bytes, ENUM_INFO_AVAILABILITY));
  }
}

// The answer 0 to the first record ends the enumeration at once: the second controller is not
// reported and status 4 is not sent, yet the return is still 1.
TEST_F(EnumerationTest, ACallbackThatStopsGetsNoFinalCall) {
  Collected c;
  c.answer = 0;
  EXPECT_EQ(1u, RezEnumAdaptersW(nullptr, L"", &c, collect));
  EXPECT_EQ((std::vector<unsigned int>{1}), c.statuses);
}

// Hands the fixture an empty scenario, so the simulator has no controller to report.
class NoControllerTest : public AdapterTest {
 protected:
  NoControllerTest() : AdapterTest(SimScenario{}) {}
};

TEST_F(NoControllerTest, NoControllerGivesThreeAfterTheFinalCall) {
  Collected c;
  EXPECT_EQ(3u, RezEnumAdaptersA(nullptr, "", &c, collect));
  EXPECT_EQ((std::vector<unsigned int>{4}), c.statuses);
}

// Three leading backslashes start a domain, two a host, and accepted parts come out in upper case.
// A single backslash inside the last part stays there, as in AB0\X, while a doubled one is
// refused. Blanks are skipped in front of a backslash but refused in front of a bare name.
TEST(ParseAdapterName, FormsOfTheName) {
  const struct {
    const wchar_t* name;
    unsigned int status;
    const wchar_t *adapter, *host, *domain;
  } cases[] = {
      {L"ab0", 1, L"AB0", L"", L""},
      {L"\\ab0", 1, L"AB0", L"", L""},
      {L"\\\\.\\ab0", 1, L"AB0", L".", L""},
      {L"\\\\\\D\\\\H\\A", 1, L"A", L"H", L"D"},
      {L"ab0\\x", 1, L"AB0\\X", L"", L""},
      {L"\\\\host", 1, L"", L"HOST", L""},
      {L"  ab0", 8, L"-", L"-", L"-"},
      {L"  \\ab0", 1, L"AB0", L"", L""},
      {L"\\\\\\\\ab0", 8, L"-", L"-", L"-"},
      {L"ab\\\\0", 8, L"-", L"-", L"-"},
      {L"", 8, L"-", L"-", L"-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    // The dash shows whether a buffer was written: a refused name must leave all three as they
    // were, while an accepted one empties the parts it lacks.
    wchar_t adapter[132] = L"-";
    wchar_t host[259] = L"-";
    wchar_t domain[256] = L"-";
    EXPECT_EQ(c.status, RezParseAdapterName(c.name, adapter, 132, host, 259, domain, 256));
    EXPECT_EQ(std::wstring(c.adapter), adapter);
    EXPECT_EQ(std::wstring(c.host), host);
    EXPECT_EQ(std::wstring(c.domain), domain);
  }
  std::wstring tooLong(1035, L'a');
  wchar_t adapter[132] = L"-";
  EXPECT_EQ(233u, RezParseAdapterName(tooLong.c_str(), adapter, 132, nullptr, 0, nullptr, 0));
  // One character less passes the check on the whole length, so the status changes from 233 to the
  // 8 of an overlong part.
  std::wstring longest(1034, L'a');
  EXPECT_EQ(8u, RezParseAdapterName(longest.c_str(), adapter, 132, nullptr, 0, nullptr, 0));  // adapter part overflows
  // A part may run one past its maximum; the copy keeps what fits with the
  // terminator.
  EXPECT_EQ(8u, RezParseAdapterName(L"abcdef", adapter, 4, nullptr, 0, nullptr, 0));
  // With room for 4, five characters are accepted and cut to ABC plus the terminator, with no
  // status to tell of the cut; six are refused.
  EXPECT_EQ(1u, RezParseAdapterName(L"abcde", adapter, 4, nullptr, 0, nullptr, 0));
  EXPECT_EQ(std::wstring(L"ABC"), adapter);
}

}  // namespace
}  // namespace adaptertest

namespace adaptertest {
namespace {

TEST(EnumerationRecord, IdentityWordsModelTextAndTheSupplementsValidity) {
  unsigned char info[ADAPTER_INFO_SIZE] = {};
  unsigned char supplement[SUPPLEMENT_INFO_SIZE] = {};
  setRecordU32(info, ADAPTER_INFO_PLATFORM, 21);
  setRecordU32(info, ADAPTER_INFO_OEM_ID, 7);
  info[ADAPTER_INFO_KERNEL_MAJOR_BYTE] = 9;
  info[ADAPTER_INFO_KERNEL_MINOR_BYTE] = 3;
  setRecordU32(info, ADAPTER_INFO_SERIAL, 0x1234);
  // The 20 bytes A to T carry no terminator, so the filler has to end the text itself: T gives way
  // and the 19 characters A to S remain.
  memcpy(supplement, "ABCDEFGHIJKLMNOPQRSTUVWXY", 20);  // a 25-character text, cut by the record
  setRecordU32(supplement, SUPPLEMENT_PORTS, 16);

  _tagREZ_ADAPTER_ENUM_INFO record;
  memset(record.bytes, 0, sizeof record.bytes);
  // A marker: the filler must leave the availability alone, so 3 has to be there afterwards.
  setRecordU32(record.bytes, ENUM_INFO_AVAILABILITY, 3);
  PopulateOSIndependentPartAdapterEnum(&record, info, supplement);  // option bit 16 clear: no supplement
  EXPECT_EQ(std::wstring(L"KV-9100 NVMe"),
            wide(record, ENUM_INFO_ADAPTER_TYPE_TEXT, ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS));
  EXPECT_EQ(21u, recordU32(record.bytes, ENUM_INFO_ADAPTER_TYPE));
  EXPECT_EQ(0u, recordU32(record.bytes, ENUM_INFO_MAX_PORTS));
  EXPECT_EQ(0xFFFFFFFFu, recordU32(record.bytes, ENUM_INFO_SERIAL_NUMBER3));
  EXPECT_EQ(3u, recordU32(record.bytes, ENUM_INFO_AVAILABILITY));

  // The same supplement bytes count from here on, because the option bit now declares them valid.
  setRecordU32(info, ADAPTER_INFO_OPTIONS, ADAPTER_OPTION_SUPPLEMENT);
  setRecordU32(info, ADAPTER_INFO_PLATFORM, 0);  // maps to 0: a valid supplement makes it 22
  PopulateOSIndependentPartAdapterEnum(&record, info, supplement);
  EXPECT_EQ(std::wstring(L"ABCDEFGHIJKLMNOPQRS"), wide(record, ENUM_INFO_ADAPTER_TYPE_TEXT, ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS));
  EXPECT_EQ(22u, recordU32(record.bytes, ENUM_INFO_ADAPTER_TYPE));
  EXPECT_EQ(16u, recordU32(record.bytes, ENUM_INFO_MAX_PORTS));
  EXPECT_EQ(9u, recordU32(record.bytes, ENUM_INFO_KERNEL_MAJOR));
  EXPECT_EQ(3u, recordU32(record.bytes, ENUM_INFO_KERNEL_MINOR));
  EXPECT_EQ(0x1234u, recordU32(record.bytes, ENUM_INFO_SERIAL_NUMBER));

  // Without the adapter information the type, the text and the first serial word are cleared.
  PopulateOSIndependentPartAdapterEnum(&record, nullptr, nullptr);
  EXPECT_EQ(0u, recordU32(record.bytes, ENUM_INFO_ADAPTER_TYPE));
  EXPECT_EQ(std::wstring(), wide(record, ENUM_INFO_ADAPTER_TYPE_TEXT, ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS));
  EXPECT_EQ(0u, recordU32(record.bytes, ENUM_INFO_SERIAL_NUMBER));
  EXPECT_EQ(0xFFFFFFFFu, recordU32(record.bytes, ENUM_INFO_SERIAL_NUMBER3));  // left as it was
  // A null record must simply be ignored; the check is that the call returns.
  PopulateOSIndependentPartAdapterEnum(nullptr, info, supplement);
}

}  // namespace
}  // namespace adaptertest
