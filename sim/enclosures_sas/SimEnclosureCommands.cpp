// The enclosure-management service (FIB 500, VM 12): EMP count and
// information, configuration (2/0x240) and all-status (2/0x280) replies,
// slot information, the identify and alarm switches, and SEND/RECEIVE
// DIAGNOSTIC to the processor. A reply longer than the FIB is announced with
// 201 in the first parameter word and travels as an engine transfer in pieces
// of the controller's normal payload capacity.

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr size_t kParams = 8;     // five words, data-relative
constexpr size_t kLength = 28;
constexpr size_t kEnclosurePayload = 32;
constexpr uint32_t kEnclosureNoDevice = 16;
constexpr uint32_t kBadCommand = 18;
constexpr uint32_t kBadSubCommand = 19;
constexpr uint32_t kOperationFailed = 17;
constexpr uint32_t kBadParameter = 20;
constexpr uint32_t kPiecedReply = 201;
constexpr uint32_t kLargeFibOption = 1u << 15;
constexpr size_t kConfigSize = 168;
constexpr size_t kStatusSize = 908;

struct EmRequest {
  uint32_t command = 0;
  uint32_t subCommand = 0;
  uint32_t p[5] = {};
  uint32_t length = 0;
  std::vector<uint8_t> input;
};

struct EmReply {
  uint32_t status = 0;
  uint32_t p[5] = {};
  std::vector<uint8_t> data;
};

std::vector<uint8_t> configReply(const SimEnclosure& e) {
  std::vector<uint8_t> data(kConfigSize, 0);
  setRecordU32(data.data(), 12, static_cast<uint32_t>(e.slots.size()));
  // The enclosure's device address (an REZ_STORAGE_DEVICE) from byte 24; the
  // firmware leaves its controller word (byte 72) to the library.
  setRecordU32(data.data(), 32, e.deviceBus);
  setRecordU32(data.data(), 36, e.target);
  setRecordU32(data.data(), 40, e.lun);
  return data;
}

std::vector<uint8_t> statusReply(const SimEnclosure& e) {
  std::vector<uint8_t> data(kStatusSize, 0);
  // Each slot names its device by id on the enclosure's bus, (lun << 16 |
  // target); an empty slot keeps the all-ones word.
  for (size_t i = 0; i < e.slots.size() && 112 + 44 * i + 4 <= kStatusSize; ++i) {
    const uint32_t slot = e.slots[i];
    setRecordU32(data.data(), 112 + 44 * i, slot == kEmptySlot ? slot : slot & 0x00FFFFFFu);
  }
  data[0] = e.alarm ? 1 : 0;
  data[1] = e.identify ? 1 : 0;
  return data;
}

void enclosureOp(SimEnclosure& e, const EmRequest& r, EmReply& reply) {
  switch (r.subCommand) {
    case 256:
    case 257:
      e.alarm = r.subCommand == 256;
      return;
    case 645:
    case 646:
      e.identify = r.subCommand == 645;
      return;
    case 0x240:
      reply.data = configReply(e);
      return;
    case 0x280:
      reply.data = statusReply(e);
      return;
    default:
      reply.status = kBadSubCommand;
      return;
  }
}

void slotOp(SimEnclosure& e, const EmRequest& r, EmReply& reply) {
  if (r.p[1] >= e.slots.size()) {
    reply.status = kBadParameter;
    return;
  }
  switch (r.subCommand) {
    case 1026:
    case 1027:
      e.slotIdentify[r.p[1]] = r.subCommand == 1026;
      return;
    case 1155:
      reply.data = statusReply(e);
      return;
    default:
      reply.status = kBadSubCommand;
      return;
  }
}

// A control page 0x02 sent: each selected element (SELECT, bit 7 of its
// first byte) takes the requested bits into its status element, which shares
// the control element's position and bit places for identify and alarm.
void applyControlPage(SimEnclosure& e, const std::vector<uint8_t>& control) {
  auto status = e.pages.find(0x02);
  if (control.empty() || control[0] != 0x02 || status == e.pages.end()) return;
  std::vector<uint8_t>& page = status->second;
  for (size_t at = 8; at + 4 <= control.size() && at + 4 <= page.size(); at += 4) {
    if ((control[at] & 0x80) == 0) continue;
    for (size_t i = 1; i < 4; ++i) page[at + i] = control[at + i];
  }
}

// RECEIVE DIAGNOSTIC of a processor that keeps pages by code.
void answerPage(SimEnclosure& e, const EmRequest& r, EmReply& reply) {
  if (e.busyAnswers > 0) {
    --e.busyAnswers;
    reply.data = {0x09, 0, 0, 4, 0, 0, 0, 0};
  } else {
    auto page = e.pages.find(static_cast<uint8_t>(r.p[1]));
    if (page == e.pages.end()) {
      reply.status = kOperationFailed;
      return;
    }
    reply.data = page->second;
    if (e.wrongPageCode && !reply.data.empty()) {
      reply.data[0] = *e.wrongPageCode;
      e.wrongPageCode.reset();
    }
  }
  if (reply.data.size() > r.length) reply.data.resize(r.length);
}

void scsiOp(SimEnclosure& e, const EmRequest& r, EmReply& reply) {
  switch (r.subCommand) {
    case 8192:
      e.sentDiagnostic = r.input;
      if (!e.pages.empty()) {
        e.sentPages.push_back(r.input);
        applyControlPage(e, r.input);
      }
      return;
    case 8194:
      if (!e.pages.empty()) {
        answerPage(e, r, reply);
        return;
      }
      reply.data = e.diagnosticPage;
      if (reply.data.size() > r.length) reply.data.resize(r.length);
      return;
    default:
      reply.status = kBadSubCommand;
      return;
  }
}

void slotInfo(std::vector<SimEnclosure>& list, const EmRequest& r, EmReply& reply) {
  for (size_t i = 0; i < list.size(); ++i) {
    auto slot = std::find(list[i].slots.begin(), list[i].slots.end(), r.p[0]);
    if (r.p[0] == kEmptySlot || slot == list[i].slots.end()) continue;
    reply.p[2] = static_cast<uint32_t>(i);
    reply.p[4] = static_cast<uint32_t>(slot - list[i].slots.begin());
    return;
  }
  reply.status = kEnclosureNoDevice;
}

EmReply answer(SimEnclosures& enclosures, const EmRequest& r) {
  EmReply reply;
  std::copy(r.p, r.p + 5, reply.p);
  std::vector<SimEnclosure>& list = enclosures.list;
  switch (r.command) {
    case 1:
      reply.data.assign(4, 0);
      setRecordU32(reply.data.data(), 0, static_cast<uint32_t>(list.size()));
      return reply;
    case 9:
      slotInfo(list, r, reply);
      return reply;
    case 2:
    case 3:
    case 7:
    case 100:
      break;
    default:
      reply.status = kBadCommand;
      return reply;
  }
  if (r.p[0] >= list.size()) {
    reply.status = kEnclosureNoDevice;
    return reply;
  }
  SimEnclosure& e = list[r.p[0]];
  switch (r.command) {
    case 7:
      if (!e.ses2) {
        reply.status = kBadCommand;
        return reply;
      }
      // The processor's address replaces the index word: bus, target and
      // lun in the first three parameter words, the SES-2 mark in the fourth.
      reply.p[0] = e.bus;
      reply.p[1] = e.target;
      reply.p[2] = e.lun;
      reply.p[3] = 0x50;
      return reply;
    case 2:
      enclosureOp(e, r, reply);
      return reply;
    case 3:
      slotOp(e, r, reply);
      return reply;
    default:
      scsiOp(e, r, reply);
      return reply;
  }
}

}  // namespace

void SimController::answerEnclosureCommand(unsigned char* fib, uint32_t fibSize) {
  unsigned char* data = fib + kData;
  const size_t room = fibSize - kData;
  EmRequest r;
  const uint32_t code = recordU32(data, 4);
  r.command = code >> 16;
  r.subCommand = code & 0xFFFF;
  for (size_t i = 0; i < 5; ++i) r.p[i] = recordU32(data, kParams + 4 * i);
  r.length = recordU32(data, kLength);
  if (r.length <= room - kEnclosurePayload) r.input.assign(data + kEnclosurePayload, data + kEnclosurePayload + r.length);

  SimEnclosures& enclosures = spec_.firmware.enclosures;
  EmReply reply = answer(enclosures, r);
  if (enclosures.nextStatus) {
    reply.status = *enclosures.nextStatus;
    enclosures.nextStatus.reset();
  }
  memset(data, 0, room);
  setRecordU32(data, 0, reply.status);
  setRecordU32(data, 4, code);
  if (reply.status != 0) return;
  for (size_t i = 0; i < 5; ++i) setRecordU32(data, kParams + 4 * i, reply.p[i]);
  // A diagnostic page read into a buffer longer than one FIB always comes
  // back in pieces, however short the page.
  const bool longRead = r.command == 100 && r.subCommand == 8194 && r.length > room - kEnclosurePayload;
  if (reply.data.size() <= room - kEnclosurePayload && !longRead) {
    if (!reply.data.empty()) memcpy(data + kEnclosurePayload, reply.data.data(), reply.data.size());
    return;
  }
  // Too long for this FIB: pieces of the normal payload capacity.
  ++enclosures.piecedReplies;
  const uint32_t capacity = (spec_.identity.adapterOptions & kLargeFibOption) != 0 ? 448 : 432;
  const uint32_t total = static_cast<uint32_t>(reply.data.size());
  setRecordU32(data, kParams, kPiecedReply);
  setRecordU32(data, kParams + 4, enclosures.wrongTotal ? *enclosures.wrongTotal : total);
  enclosures.wrongTotal.reset();
  setRecordU32(data, kParams + 8, 0);
  setRecordU32(data, kParams + 12, engine_.openTransfer(std::move(reply.data), capacity));
}

}  // namespace rezsim
STOR_NAMESPACE_END
