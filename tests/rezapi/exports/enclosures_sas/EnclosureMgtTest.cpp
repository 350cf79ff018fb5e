// Enclosure management: data classes, read-only queries, status mapping,
// replies collected in pieces and closed, the configuration reply's
// controller word, and the owner-handle helper.

#include <string.h>

#include <memory>

#include "tests/rezapi/exports/enclosures_sas/EnclosureSasFixture.h"
#include "rezapi/exports/enclosures_sas/RezEnclosureMgt.h"

namespace enclosuretest {
namespace {

// Drives enclosure management through RezEnclosureMgt and the lower ECM functions, and checks both
// the answer and the FIBs sent for it. A Request fills one record with command, sub-command and
// parameter words; the call writes its results into the same record or into the caller's buffer.
// The tests read them back with word and then look in the simulator's FIB log for the enclosure
// requests, the piece requests (code 83) and the close (code 84). Since that log and the simulated
// firmware settings are shared within a test, the log is cleared before each exchange whose FIBs
// are counted.
struct Request {
  std::unique_ptr<REZ_ENCLOSURE_MGT> record{new REZ_ENCLOSURE_MGT()};
  Request(uint32_t command, uint32_t subCommand, std::vector<uint32_t> params = {}) {
    setRecordU32(record->bytes, EM_OFFSET_COMMAND, command);
    setRecordU32(record->bytes, EM_OFFSET_SUBCOMMAND, subCommand);
    for (size_t i = 0; i < params.size(); ++i) setRecordU32(record->bytes, EM_OFFSET_PARAMS + 4 * i, params[i]);
  }
  // Copies the pointer itself, not the bytes it points to, into the inline area. The buffer must
  // therefore stay alive until the call has returned.
  void buffer(void* data, uint32_t length) {
    memcpy(record->bytes + EM_OFFSET_INLINE, &data, sizeof data);
    setRecordU32(record->bytes, EM_OFFSET_LENGTH, length);
  }
  uint32_t word(size_t offset) const { return recordU32(record->bytes, offset); }
  REZ_ENCLOSURE_MGT* get() { return record.get(); }
};

class EnclosureMgtTest : public EnclosureSasTest {};

TEST_F(EnclosureMgtTest, LongReplyArrivesInPiecesAndIsClosed) {
  // Each controller's normal payload capacity: 448 with large FIBs, 432 without.
  const struct {
    const char* name;
    int controller;
    uint32_t capacity;
  } controllers[] = {{"kes0", 0, 448}, {"kes1", 1, 432}};
  for (const auto& c : controllers) {
    SCOPED_TRACE(c.name);
    void* h = nullptr;
    ASSERT_EQ(1u, open(c.name, REZ_ACC_LL_READ_ONLY, &h));
    // One byte more than two full pieces, so that a third is needed: 448 + 448 + 1 = 897 bytes on
    // kes0 and 432 + 432 + 1 = 865 on kes1.
    std::vector<uint8_t> page(2 * c.capacity + 1);
    // The pattern repeats only after 256 bytes, and neither 448 nor 432 is a multiple of that, so
    // a piece stored in the wrong place changes the page.
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 7 + 1);
    spec(c.controller).firmware.enclosures.list[0].diagnosticPage = page;

    // The whole reply fits the caller's buffer.
    sim_.clearFibLog();
    std::vector<uint8_t> out(page.size(), 0);
    Request r(EM_SCSI, EM_SUB_SCSI_RECEIVE_DIAGNOSTIC, {0});
    r.buffer(out.data(), static_cast<uint32_t>(out.size()));
    ASSERT_EQ(1u, RezEnclosureMgt(h, r.get()));
    EXPECT_EQ(page, out);
    EXPECT_EQ(EM_CLASS_READ, r.word(EM_OFFSET_CLASS));
    const auto pieces = sentContainer(2, 83);
    ASSERT_EQ(3u, pieces.size());
    const auto closes = sentContainer(2, 84);
    ASSERT_EQ(1u, closes.size());
    // The packet number counts up from 0, and the word p[3] is the same in each piece and in the
    // close, which ties them to one transfer.
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(i, pieces[i]->packet);
      EXPECT_EQ(closes[0]->p[3], pieces[i]->p[3]);
      EXPECT_EQ(512u, pieces[i]->fibSize);
      EXPECT_EQ(480u, pieces[i]->size);
    }
    // The log shows that a close was sent; this shows that the controller side really let go of
    // the transfer.
    EXPECT_EQ(0u, sim_.controller(c.controller).engine().openTransfers());

    // The 908-byte status reply into a shorter output: every piece is still
    // fetched and the close sent, but nothing is written and the call fails.
    sim_.clearFibLog();
    std::vector<uint8_t> shortOut(908, 0xEE);
    unsigned int p1 = 0;
    // The output is declared one byte short, 907 for 908. The reply still takes three pieces: 448
    // + 448 + 12 on kes0, 432 + 432 + 44 on kes1. The final 0 asks for a returned status instead
    // of an exception.
    EXPECT_EQ(REZ_STS_BUFFER_TOO_SMALL,
              ECM_SendReceiveFIB(h, EM_ENCLOSURE_OP << 16 | EM_SUB_ENCL_ALL_STATUS, &p1, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, 0, shortOut.data(), 907, 0));
    EXPECT_EQ(3u, sentContainer(2, 83).size());
    EXPECT_EQ(1u, sentContainer(2, 84).size());
    EXPECT_EQ(std::vector<uint8_t>(908, 0xEE), shortOut);
    EXPECT_EQ(0u, sim_.controller(c.controller).engine().openTransfers());
    EXPECT_EQ(1u, RezCloseAdapter(h));
  }
}

TEST_F(EnclosureMgtTest, ConfigurationReplyCarriesTheControllerWord) {
  const uint32_t serial = context(ro_)->generalInfo.serialNumber(0);
  Request r(EM_ENCLOSURE_OP, EM_SUB_ENCL_CONFIG_INFO, {0});
  ASSERT_EQ(1u, RezEnclosureMgt(ro_, r.get()));
  EXPECT_EQ(EM_CLASS_CONFIG, r.word(EM_OFFSET_CLASS));
  EXPECT_EQ(4u, r.word(EM_OFFSET_INLINE + 12));  // slot count
  EXPECT_EQ(0u, r.word(EM_OFFSET_DEVICE_BUS));
  EXPECT_EQ(serial, r.word(EM_OFFSET_INLINE + 72));

  // Written even when the enclosure fails the request.
  spec().firmware.enclosures.nextStatus = 17;
  Request failed(EM_ENCLOSURE_OP, EM_SUB_ENCL_CONFIG_INFO, {0});
  EXPECT_EQ(REZ_STS_EM_OPERATION_FAILED, RezEnclosureMgt(ro_, failed.get()));
  EXPECT_EQ(serial, failed.word(EM_OFFSET_INLINE + 72));

  // The all-status reply (908 bytes) is longer than one FIB.
  Request status(EM_ENCLOSURE_OP, EM_SUB_ENCL_ALL_STATUS, {0});
  ASSERT_EQ(1u, RezEnclosureMgt(ro_, status.get()));
  EXPECT_EQ(EM_CLASS_STATUS, status.word(EM_OFFSET_CLASS));
  // Slot records are 44 bytes long and start at byte 112 of the reply, so slot 3 is at 112 + 132 =
  // 244. The values are those of the fixture's slot list, where slot 2 holds 0xFFFFFFFF.
  EXPECT_EQ(3u, status.word(EM_OFFSET_INLINE + 112 + 44 * 3));
  EXPECT_EQ(0xFFFFFFFFu, status.word(EM_OFFSET_INLINE + 112 + 44 * 2));

  // A total past the output: drained and closed when it could be a reply,
  // closed at once when it is far beyond any.
  const struct {
    uint32_t total;
    size_t pieces;
  } totals[] = {{909, 3}, {0x7FFFFFFF, 0}};
  for (const auto& t : totals) {
    SCOPED_TRACE(t.total);
    sim_.clearFibLog();
    spec().firmware.enclosures.wrongTotal = t.total;
    Request wrong(EM_ENCLOSURE_OP, EM_SUB_ENCL_ALL_STATUS, {0});
    EXPECT_EQ(REZ_STS_BUFFER_TOO_SMALL, RezEnclosureMgt(ro_, wrong.get()));
    // Both totals give the same status, so only the number of piece requests tells the two paths
    // apart.
    EXPECT_EQ(t.pieces, sentContainer(2, 83).size());
    EXPECT_EQ(1u, sentContainer(2, 84).size());
    EXPECT_EQ(0u, sim_.controller(0).engine().openTransfers());
  }
}

TEST_F(EnclosureMgtTest, LimitsAndAccessClasses) {
  // Longer than the largest length in the table, so even the 1985-byte case names memory that
  // exists.
  std::vector<uint8_t> data(2000, 0x5A);
  // The last column separates who refused: 0 FIBs means the library turned the request down by
  // itself, while an error with 1 FIB is the firmware's answer. The limit for diagnostic data lies
  // between 1984, which is sent, and 1985, which is not.
  const struct {
    const char* what;
    uint32_t command;
    uint32_t subCommand;
    bool readOnly;
    uint32_t length;  // of the caller's buffer (null when data is not wanted)
    bool nullBuffer;
    unsigned int status;
    size_t fibs;
  } cases[] = {
      {"command past the end", 102, 0, false, 0, false, REZ_STS_EM_BAD_COMMAND, 0},
      {"sub-command past the end", 2, 32771, false, 0, false, REZ_STS_EM_NO_DEVICE, 0},
      {"slot identify read-only", EM_SLOT_OP, 1026, true, 0, false, REZ_STS_CHANGE_ACCESS_REQUIRED, 0},
      {"slot identify", EM_SLOT_OP, 1026, false, 0, false, 1, 1},
      {"slot status read-only", EM_SLOT_OP, EM_SUB_SLOT_ALL_STATUS, true, 0, false, 1, 1},
      {"alarm read-only", EM_ENCLOSURE_OP, 256, true, 0, false, REZ_STS_CHANGE_ACCESS_REQUIRED, 0},
      {"send diagnostic too long", EM_SCSI, EM_SUB_SCSI_SEND_DIAGNOSTIC, false, 1985, false, REZ_STS_BAD_PARAMETER, 0},
      {"send diagnostic", EM_SCSI, EM_SUB_SCSI_SEND_DIAGNOSTIC, true, 1984, false, 1, 1},
      {"receive without buffer", EM_SCSI, EM_SUB_SCSI_RECEIVE_DIAGNOSTIC, true, 10, true, REZ_STS_BAD_PARAMETER, 0},
      {"unknown to the firmware", 5, 0, false, 0, false, REZ_STS_EM_BAD_COMMAND, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim_.clearFibLog();
    // The second parameter, 1, is the slot that the identify case switches on.
    Request r(c.command, c.subCommand, {0, 1});
    if (c.length != 0) r.buffer(c.nullBuffer ? nullptr : data.data(), c.length);
    EXPECT_EQ(c.status, RezEnclosureMgt(c.readOnly ? ro_ : rw_, r.get()));
    EXPECT_EQ(c.fibs, sentEm().size());
  }
  // These two are the lasting effects of the accepted cases: identify on slot 1, and the 1984
  // bytes of the diagnostic page.
  EXPECT_TRUE(spec().firmware.enclosures.list[0].slotIdentify[1]);
  EXPECT_EQ(std::vector<uint8_t>(1984, 0x5A), spec().firmware.enclosures.list[0].sentDiagnostic);
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezEnclosureMgt(rw_, nullptr));
  // Both arguments are bad here, and the status names the handle, so the handle is checked before
  // the record.
  EXPECT_EQ(REZ_STS_INVALID_HANDLE, RezEnclosureMgt(reinterpret_cast<void*>(0x1234), nullptr));
}

TEST_F(EnclosureMgtTest, LargeInputTravelsInALargeFib) {
  std::vector<uint8_t> data(600, 0x3C);
  Request r(EM_SCSI, EM_SUB_SCSI_SEND_DIAGNOSTIC, {0});
  r.buffer(data.data(), 600);
  ASSERT_EQ(1u, RezEnclosureMgt(rw_, r.get()));
  const auto fibs = sentEm();
  ASSERT_EQ(1u, fibs.size());
  EXPECT_EQ(2048u, fibs[0]->fibSize);
  // A size of 480 goes with 448 payload bytes, which leaves 32 for the words in front. With 600
  // bytes of data the size is 632, more than a 512-byte FIB can hold.
  EXPECT_EQ(480u - 448u + 600u, fibs[0]->size);
  EXPECT_EQ(600u, fibs[0]->replySize);  // the length word
  EXPECT_EQ(data, spec().firmware.enclosures.list[0].sentDiagnostic);
}

TEST_F(EnclosureMgtTest, EnclosureStatusesMapAndLeaveTheRecordAlone) {
  const struct {
    uint32_t emStatus;
    unsigned int status;
  } cases[] = {{16, 262}, {17, 263}, {18, 264}, {19, 265}, {20, 266}, {21, 257}, {22, 369}, {23, 515}, {99, 257}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emStatus);
    spec().firmware.enclosures.nextStatus = c.emStatus;
    // The words 11 to 14 are markers. A successful call overwrites these places with target, lun
    // and more, so finding them unchanged shows that a failed one wrote nothing.
    Request r(EM_GET_EMP_INFO, 0, {0, 11, 12, 13, 14});
    EXPECT_EQ(c.status, RezEnclosureMgt(ro_, r.get()));
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(10u + i, r.word(EM_OFFSET_PARAMS + 4 * i));
    // The same table is reached directly. Status 99 has no entry of its own and falls back to 257.
    EXPECT_EQ(c.status, ECM_CheckError(static_cast<int>(c.emStatus), 0));
  }
  // Status 0 returns 0 even when the last argument asks for an exception; a real error then
  // throws.
  EXPECT_EQ(0u, ECM_CheckError(0, 1));
  EXPECT_THROW(ECM_CheckError(22, 1), REZ_STATUS);

  // An echo that does not match the request.
  sim_.mismatchEcho(83);
  // With 1000 bytes the page does not fit one FIB, so the reply needs the piece requests (code 83)
  // whose echo is made to differ.
  spec().firmware.enclosures.list[0].diagnosticPage.assign(1000, 1);
  std::vector<uint8_t> out(1000);
  Request r(EM_SCSI, EM_SUB_SCSI_RECEIVE_DIAGNOSTIC, {0});
  r.buffer(out.data(), 1000);
  EXPECT_EQ(REZ_STS_EM_COMMAND_FAILED, RezEnclosureMgt(ro_, r.get()));
}

TEST_F(EnclosureMgtTest, ProcessorCountInformationAndSlots) {
  Request count(EM_GET_EMP_COUNT, 0);
  ASSERT_EQ(1u, RezEnclosureMgt(ro_, count.get()));
  EXPECT_EQ(2u, count.word(EM_OFFSET_INLINE));

  Request info(EM_GET_EMP_INFO, 0, {0});
  ASSERT_EQ(1u, RezEnclosureMgt(ro_, info.get()));
  EXPECT_EQ(0u, info.word(EM_OFFSET_PARAMS));        // bus
  EXPECT_EQ(14u, info.word(EM_OFFSET_PARAMS + 4));   // target
  EXPECT_EQ(0u, info.word(EM_OFFSET_PARAMS + 8));    // lun
  EXPECT_EQ(0x50u, info.word(EM_OFFSET_PARAMS + 12));
  // Enclosure 1 is the SAF-TE one, which has no device address of its own to report.
  Request safte(EM_GET_EMP_INFO, 0, {1});
  EXPECT_EQ(REZ_STS_EM_BAD_COMMAND, RezEnclosureMgt(ro_, safte.get()));

  // Bus 1, target 2: the SAF-TE enclosure's second slot.
  Request slot(EM_GET_SLOT_INFO, 0, {1u << 24 | 2u});
  ASSERT_EQ(1u, RezEnclosureMgt(ro_, slot.get()));
  EXPECT_EQ(1u, slot.word(EM_OFFSET_INLINE + 8));
  EXPECT_EQ(1u, slot.word(EM_OFFSET_INLINE + 16));
  EXPECT_EQ(1u << 24 | 2u, slot.word(EM_OFFSET_PARAMS));  // the request's words stay
}

TEST_F(EnclosureMgtTest, OwnerHandleAsksTheSlotOfAnAttachedEnclosure) {
  REZAPI_CONTEXT* ctx = context(ro_);
  EXPECT_EQ(ro_, ECM_GetOwnerAdapterHandle(ctx, 0, 3));
  const auto attached = sentEm();
  // For the attached enclosure a second request follows, asking for the status of the given slot,
  // 3. For the SAF-TE enclosure below, one request is enough and the answer is the same handle.
  ASSERT_EQ(2u, attached.size());
  EXPECT_EQ(uint32_t{EM_SLOT_OP << 16 | EM_SUB_SLOT_ALL_STATUS}, attached[1]->ctCode);
  EXPECT_EQ(3u, attached[1]->p[1]);

  sim_.clearFibLog();
  EXPECT_EQ(ro_, ECM_GetOwnerAdapterHandle(ctx, 1, 0));
  EXPECT_EQ(1u, sentEm().size());
  EXPECT_THROW(ECM_GetOwnerAdapterHandle(ctx, 7, 0), REZ_STATUS);
}

TEST_F(EnclosureMgtTest, ExchangeOnAHandle) {
  unsigned int p1 = 0;
  unsigned int p2 = 0;
  unsigned char out[4] = {};
  // The command goes in the upper 16 bits of the code and the sub-command in the lower 16.
  ASSERT_EQ(1u, ECM_SendReceiveFIB(ro_, EM_GET_EMP_COUNT << 16, &p1, &p2, nullptr, nullptr, nullptr, nullptr, 0, out,
                                   sizeof out, 0));
  EXPECT_EQ(2u, recordU32(out, 0));
  std::vector<uint8_t> big(1985);
  // Input and output are each limited to 1984 bytes, but they fail differently: 37 for input that
  // is too long, 257 for an output that is too large.
  EXPECT_EQ(37u, ECM_SendReceiveFIB(rw_, EM_SCSI << 16 | 8192, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    big.data(), 1985, nullptr, 0, 0));
  EXPECT_EQ(257u, ECM_SendReceiveFIB(ro_, EM_GET_EMP_COUNT << 16, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, 0, big.data(), 1985, 0));
  // The final 1 turns the failure into a thrown REZ_STATUS instead of a return value.
  EXPECT_THROW(ECM_SendReceiveFIB(ro_, 5u << 16, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                  0, 1),
               REZ_STATUS);
}

}  // namespace
}  // namespace enclosuretest
