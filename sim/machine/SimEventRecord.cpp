/*
 * Builds event records field by field and turns them into the bodies that receivers get. A
 * SimEventRecord starts zeroed apart from its type, and its setters return the record so that
 * calls can be chained; every setter's write goes through one bounds check. queueEvent then copies
 * the type and the detail bytes into a report body and injects it through the simulator.
 * simNotifyEvent needs no record: it lays out its own body from argument words and injects it
 * through the controller's aif object.
 */
#include "sim/machine/SimEventRecord.h"

#include <string.h>

#include <stdexcept>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/ControllerSimulator.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {
// The report's body from data offset 8: the type, a reserved word, the details.
constexpr size_t kReportTypeAt = 0;
constexpr size_t kReportDetailsAt = 8;
// The event notification: its body (type, argument words, object word at
// 124, group code at 132) as the controller sends it.
constexpr uint32_t kEventNotify = 1;
constexpr uint16_t kEventNotifySize = 480;
constexpr size_t kEventBodySize = 324;
constexpr size_t kNotifyWordsAt = 4;
constexpr size_t kNotifyObjectAt = 124;
constexpr size_t kNotifyGroupAt = 132;
// (124 - 4) / 4 gives 30 argument words, the last at offset 120, just before the object word.
constexpr size_t kNotifyWords = (kNotifyObjectAt - kNotifyWordsAt) / 4;
}  // namespace

SimEventRecord::SimEventRecord(uint32_t type) {
  memset(record_.bytes, 0, sizeof record_.bytes);
  setRecordU32(record_.bytes, 0, type);
}

// Compares the length with the space left instead of adding it to the offset, since a sum could
// wrap and pass. In the 392-byte record a word at 388 fits, while one at 390 has 2 bytes left and
// throws.
void SimEventRecord::check(size_t offset, size_t length) const {
  if (offset > sizeof record_.bytes || length > sizeof record_.bytes - offset)
    throw std::out_of_range("event record field");
}

SimEventRecord& SimEventRecord::word(size_t offset, uint32_t value) {
  check(offset, 4);
  setRecordU32(record_.bytes, offset, value);
  return *this;
}

SimEventRecord& SimEventRecord::half(size_t offset, uint16_t value) {
  check(offset, 2);
  setRecordU16(record_.bytes, offset, value);
  return *this;
}

SimEventRecord& SimEventRecord::byte(size_t offset, uint8_t value) {
  check(offset, 1);
  record_.bytes[offset] = value;
  return *this;
}

SimEventRecord& SimEventRecord::bytes(size_t offset, const std::vector<uint8_t>& values) {
  check(offset, values.size());
  // An empty vector may have a null data pointer, which memcpy must not get even for zero bytes.
  if (!values.empty()) memcpy(record_.bytes + offset, values.data(), values.size());
  return *this;
}

SimEventRecord& SimEventRecord::text(size_t offset, const std::string& value) {
  return bytes(offset, std::vector<uint8_t>(value.begin(), value.end()));
}

SimEventRecord& SimEventRecord::time(uint32_t seconds) { return word(0x148, seconds); }

// The word at 0x154 is not written here and keeps its earlier value, zero from the constructor
// unless a setter changed it.
SimEventRecord& SimEventRecord::group(uint32_t code, uint32_t logicalDrive, uint32_t channel, uint32_t device) {
  return word(0x14C, code).word(0x150, logicalDrive).word(0x158, channel).word(0x15C, device);
}

uint32_t SimEventRecord::type() const { return recordU32(record_.bytes, 0); }

void queueEvent(ControllerSimulator& sim, int controller, const SimEventRecord& event) {
  std::vector<uint8_t> body(kReportDetailsAt + REZ_EVENT_DETAILS_SIZE, 0);
  setRecordU32(body.data(), kReportTypeAt, event.type());
  memcpy(body.data() + kReportDetailsAt, event.record().bytes + REZ_EVENT_DETAILS_OFFSET, REZ_EVENT_DETAILS_SIZE);
  // The size counts the header, 8 bytes ahead of the body, and the body: 32 + 8 + 328 = 368.
  sim.injectAif(controller, kAifApiReport, static_cast<uint16_t>(kFibHeader + 8 + body.size()), body);
}

void simNotifyEvent(SimController& controller, uint32_t type, const std::vector<uint32_t>& words, uint32_t objectWord,
                    uint32_t groupCode) {
  // A 31st word would land on the object word at 124. The check comes first, so nothing is queued
  // when it throws.
  if (words.size() > kNotifyWords) throw std::out_of_range("event notification words");
  std::vector<uint8_t> body(kEventBodySize, 0);
  setRecordU32(body.data(), 0, type);
  for (size_t i = 0; i < words.size(); ++i) setRecordU32(body.data(), kNotifyWordsAt + 4 * i, words[i]);
  setRecordU32(body.data(), kNotifyObjectAt, objectWord);
  setRecordU32(body.data(), kNotifyGroupAt, groupCode);
  controller.aif().injectCommand(kEventNotify, kEventNotifySize, body);
}

}  // namespace rezsim
STOR_NAMESPACE_END
