// FIB 910 (SMP pass-through, expander count, SAS address) and FIB 612 (PHY
// information and error-counter reset). An SMP exchange keeps its state
// between FIBs: the request collected so far, then the response being sent.

#include <string.h>

#include <algorithm>
#include <memory>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

// Registers two FIB handlers that work in place: each reads its request words from the data block,
// clears the block and writes the reply over it. An SMP exchange spans several FIBs. Request
// pieces of up to 452 bytes are collected until the announced total is reached, the expander's
// answer is then built, and it goes back in pieces of the same size. One exchange object serves
// every FIB 910, so two exchanges cannot be interleaved. The flags word steers this both ways, and
// in a reply it also carries failure codes.
STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr size_t kFlags = 16;
constexpr size_t kSasTotal = 20;
constexpr size_t kResponseLength = 24;
constexpr size_t kSasPiece = 28;
constexpr uint32_t kPieceSize = 452;
constexpr uint32_t kMoreRequest = 0x20000;
constexpr uint32_t kMoreResponse = 0x100000;
constexpr uint32_t kSmpFunctionFailed = 0x02;
constexpr uint8_t kReportManufacturer = 0x01;

// The expander is fixed by the FIB that starts the exchange; the target word of later pieces is
// not used to choose it.
struct SmpExchange {
  uint32_t expander = 0;
  std::vector<uint8_t> request;
  std::vector<uint8_t> response;
  size_t sent = 0;
};

// Pads with spaces and cuts at the width, with no terminator: "SIMEXP" in 8 bytes gets two
// trailing spaces. The frame must already hold at + width bytes.
void putFrameText(std::vector<uint8_t>& frame, size_t at, const std::string& text, size_t width) {
  memset(frame.data() + at, ' ', width);
  memcpy(frame.data() + at, text.data(), std::min(text.size(), width));
}

// The expander's answer to a complete SMP request frame.
std::vector<uint8_t> smpResponse(const SimExpander& e, const std::vector<uint8_t>& request) {
  if (!e.response.empty()) return e.response;
  // A frame too short to hold a function byte counts as function 0 and gets the failure answer.
  const uint8_t function = request.size() > 1 ? request[1] : 0;
  if (function != kReportManufacturer) return {0x41, function, kSmpFunctionFailed, 0};
  std::vector<uint8_t> frame(64, 0);
  frame[0] = 0x41;
  frame[1] = function;
  putFrameText(frame, 12, e.vendor, 8);
  putFrameText(frame, 20, e.product, 16);
  putFrameText(frame, 36, e.revision, 4);
  return frame;
}

// Sends the next response piece from the exchange into the reply block.
void sendResponsePiece(SmpExchange& x, unsigned char* data, const SimSas& sas) {
  // The reply still announces the full response length when giveResponse cuts it short. With 1000
  // bytes and a limit of 500, the pieces are 452 and 48 bytes, and the second already clears
  // kMoreResponse.
  const size_t limit = sas.giveResponse ? std::min<size_t>(*sas.giveResponse, x.response.size()) : x.response.size();
  const size_t piece = std::min<size_t>(kPieceSize, limit > x.sent ? limit - x.sent : 0);
  if (piece != 0) memcpy(data + kSasPiece, x.response.data() + x.sent, piece);
  x.sent += piece;
  setRecordU32(data, kResponseLength, static_cast<uint32_t>(x.response.size()));
  setRecordU32(data, kFlags, x.sent < limit ? kMoreResponse : 0);
}

}  // namespace

void SimController::installSasFibs() {
  auto exchange = std::make_shared<SmpExchange>();
  addFibHandler(910, [this, exchange](unsigned char* fib, uint32_t fibSize) {
    unsigned char* data = fib + kData;
    SimSas& sas = spec_.firmware.sas;
    const uint32_t function = recordU32(data, 0);
    const uint32_t target = recordU32(data, 4);
    const uint32_t flags = recordU32(data, kFlags);
    const uint32_t total = recordU32(data, kSasTotal);
    const uint32_t responseLength = recordU32(data, kResponseLength);
    // Copied out first, because the reply reuses the same bytes and the memset would wipe the
    // piece.
    std::vector<uint8_t> piece(data + kSasPiece, data + kSasPiece + kPieceSize);
    memset(data, 0, fibSize - kData);
    setRecordU32(data, 0, function);
    setRecordU32(data, 4, target);
    setRecordU32(data, kSasTotal, total);
    setRecordU32(data, kResponseLength, responseLength);
    switch (function) {
      case 2:
        setRecordU32(data, kSasPiece, static_cast<uint32_t>(sas.expanders.size()));
        return;
      case 3: {
        auto found = sas.addresses.find(target);
        if (found == sas.addresses.end()) {
          setRecordU32(data, kFlags, kSmpFunctionFailed);
          return;
        }
        memcpy(data + kSasPiece, found->second.data(), std::min<size_t>(found->second.size(), kPieceSize));
        return;
      }
      case 0:
        break;
      default:
        setRecordU32(data, kFlags, kSmpFunctionFailed);
        return;
    }
    if (flags == kMoreResponse) {
      sendResponsePiece(*exchange, data, sas);
      return;
    }
    // Zero flags start afresh and drop whatever an unfinished exchange had collected.
    if (flags == 0) *exchange = SmpExchange{target, {}, {}, 0};
    // Keeps the unused tail of the last piece out of the request: with a total of 1000 and 904
    // bytes held, only 96 are taken.
    const size_t room = total > exchange->request.size() ? total - exchange->request.size() : 0;
    exchange->request.insert(exchange->request.end(), piece.begin(),
                             piece.begin() + static_cast<long>(std::min<size_t>(room, kPieceSize)));
    // Once acceptRequest bytes are in, an incomplete request is answered with zero flags and never
    // reaches an expander.
    const size_t accepted = sas.acceptRequest ? *sas.acceptRequest : total;
    if (exchange->request.size() < total) {
      setRecordU32(data, kFlags, exchange->request.size() < accepted ? kMoreRequest : 0);
      return;
    }
    auto expander = std::find_if(sas.expanders.begin(), sas.expanders.end(),
                                 [&](const SimExpander& e) { return e.id == exchange->expander; });
    if (expander == sas.expanders.end()) {
      setRecordU32(data, kFlags, 4);
      return;
    }
    // Recorded before the injected status is applied, so a failed exchange still shows its
    // request.
    expander->requests.push_back(exchange->request);
    if (sas.smpStatus) {
      setRecordU32(data, kFlags, *sas.smpStatus);
      sas.smpStatus.reset();
      return;
    }
    exchange->response = smpResponse(*expander, exchange->request);
    // The FIB that completes the request already carries the first response piece.
    sendResponsePiece(*exchange, data, sas);
  });

  addFibHandler(612, [this](unsigned char* fib, uint32_t fibSize) {
    unsigned char* data = fib + kData;
    SimSas& sas = spec_.firmware.sas;
    const uint32_t phy = recordU32(data, 0);
    const uint32_t options = recordU32(data, 16);
    memset(data, 0, fibSize - kData);
    // Comes before the range check, so even a request for a nonexistent PHY uses up the injected
    // status.
    if (sas.phyStatus) {
      setRecordU32(data, 0, *sas.phyStatus);
      sas.phyStatus.reset();
      return;
    }
    if (phy >= sas.phys.size()) {
      setRecordU32(data, 0, 1);
      return;
    }
    SimPhy& p = sas.phys[phy];
    // Tested before the clear, so a failed request leaves the counters and the clear count
    // untouched.
    if (p.readErrno != 0) {
      failFib(p.readErrno);
      return;
    }
    // Clearing precedes reading, so options 3 returns zeros.
    if ((options & 2u) != 0) {
      p.counters.fill(0);
      ++p.clears;
    }
    memcpy(data + 32, p.entity.data(), p.entity.size());
    if ((options & 1u) != 0) {
      // The counters overwrite bytes 64 to 79 of the entity just copied; without this option the
      // entity's own bytes stay there.
      for (size_t i = 0; i < 4; ++i) setRecordU32(data, 32 + 64 + 4 * i, p.counters[i]);
    }
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
