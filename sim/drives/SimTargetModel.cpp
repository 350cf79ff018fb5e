/*
 * Computes a target's replies to SCSI and ATA commands from the settings and state in its model.
 * simAnswerScsi checks the command length, offers the command to the health model, then dispatches
 * on the operation code; each handler builds the full reply and most cut it to the caller's
 * allocation length. Self-tests link three handlers through shared state: SEND DIAGNOSTIC starts
 * or aborts a background test, REQUEST SENSE advances and completes it, and LOG SENSE lists the
 * results. No clock is involved, so a background test stands still until its progress is read.
 */
#include "sim/drives/SimTargetModel.h"

#include <string.h>

#include <algorithm>

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint8_t kCheckCondition = 2;
constexpr size_t kResultEntries = 20;
constexpr size_t kEntrySize = 20;

// Fixed-format sense of 18 bytes; byte 7 counts the 10 that follow it.
std::vector<uint8_t> fixedSense(uint8_t key, uint8_t asc, uint8_t ascq) {
  std::vector<uint8_t> sense(18, 0);
  sense[0] = 0x70;
  sense[2] = key;
  sense[7] = 10;
  sense[12] = asc;
  sense[13] = ascq;
  return sense;
}

SimTargetReply check(uint8_t key, uint8_t asc, uint8_t ascq) {
  SimTargetReply reply;
  reply.status = kCheckCondition;
  reply.sense = fixedSense(key, asc, ascq);
  return reply;
}

SimTargetReply invalidField() { return check(5, 0x24, 0); }

// Pads short text with spaces and drops what exceeds the width. The caller must have sized the
// output already.
void putInquiryField(std::vector<uint8_t>& out, size_t at, size_t width, const std::string& text) {
  for (size_t i = 0; i < width; ++i) out[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

// Only shortens. Length fields are written before the cut, so they still state the full size: an
// INQUIRY cut to 5 bytes keeps 31 in byte 4, and the caller can ask again with enough room.
void cut(SimTargetReply& reply, size_t allocation) {
  if (reply.data.size() > allocation) reply.data.resize(allocation);
}

SimTargetReply inquiry(const SimTargetModel& m, const uint8_t* cdb) {
  SimTargetReply reply;
  if ((cdb[1] & 1) == 0) {
    // A page code is valid only together with the vital product data bit.
    if (cdb[2] != 0) return invalidField();
    reply.data.assign(36, 0);
    reply.data[2] = 6;
    reply.data[3] = 2;
    // The additional length excludes the first five bytes: 36 - 5 gives 31 without a tail. It is
    // capped at 251 to fit its byte.
    reply.data[4] = static_cast<uint8_t>(std::min<size_t>(31 + m.inquiryTail.size(), 255 - 4));
    putInquiryField(reply.data, 8, 8, m.vendor);
    putInquiryField(reply.data, 16, 16, m.product);
    putInquiryField(reply.data, 32, 4, m.revision);
    reply.data.insert(reply.data.end(), m.inquiryTail.begin(), m.inquiryTail.end());
  } else if (cdb[2] == 0x00) {
    // Supported VPD pages.
    reply.data = {0, 0, 0, 1, 0x00};
    if (m.serialPage) reply.data.push_back(0x80);
    // The list length leaves out the 4-byte header: 2 with the serial page, 1 without.
    reply.data[3] = static_cast<uint8_t>(reply.data.size() - 4);
  } else if (cdb[2] == 0x80 && m.serialPage) {
    reply.data.assign(4 + m.serial.size(), 0);
    reply.data[1] = 0x80;
    reply.data[3] = static_cast<uint8_t>(m.serial.size());
    putInquiryField(reply.data, 4, m.serial.size(), m.serial);
  } else {
    return invalidField();
  }
  cut(reply, static_cast<size_t>((cdb[3] << 8) | cdb[4]));
  return reply;
}

// Newest entries go to the front, so trimming to 20 discards the oldest.
void record(SimTargetModel& m, uint8_t code, uint8_t result, uint8_t key, uint8_t asc, uint8_t ascq) {
  SimSelfTestEntry entry;
  entry.code = code;
  entry.result = result;
  entry.hours = m.powerOnHours;
  entry.senseKey = key;
  entry.asc = asc;
  entry.ascq = ascq;
  m.results.insert(m.results.begin(), entry);
  if (m.results.size() > kResultEntries) m.results.resize(kResultEntries);
}

SimTargetReply logSense(const SimTargetModel& m, const uint8_t* cdb) {
  if ((cdb[2] & 0x3F) != 0x10) return invalidField();
  SimTargetReply reply;
  // The page has a fixed size, 4 + 20 * 20 = 404 bytes, however many results exist. Its length
  // field holds 400, split as 0x01 and 0x90.
  reply.data.assign(4 + kResultEntries * kEntrySize, 0);
  reply.data[0] = 0x10;
  reply.data[2] = static_cast<uint8_t>((kResultEntries * kEntrySize) >> 8);
  reply.data[3] = static_cast<uint8_t>(kResultEntries * kEntrySize);
  for (size_t i = 0; i < kResultEntries; ++i) {
    uint8_t* e = reply.data.data() + 4 + i * kEntrySize;
    e[1] = static_cast<uint8_t>(i + 1);
    e[2] = 0x03;
    e[3] = 0x10;
    // Unused slots keep their parameter header and zero contents, so the hours read 0, which marks
    // an empty entry.
    if (i >= m.results.size()) continue;
    const SimSelfTestEntry& r = m.results[i];
    // The test code takes the top three bits and the result the low four: code 2 with result 7
    // gives 0x47.
    e[4] = static_cast<uint8_t>((r.code << 5) | (r.result & 0x0F));
    // Numbers run down from the newest: with three results the slots read 3, 2, 1.
    e[5] = static_cast<uint8_t>(m.results.size() - i);
    e[6] = static_cast<uint8_t>(r.hours >> 8);
    e[7] = static_cast<uint8_t>(r.hours);
    // All ones in the address field mean that no failing block is given.
    memset(e + 8, 0xFF, 8);
    e[16] = r.senseKey;
    e[17] = r.asc;
    e[18] = r.ascq;
  }
  cut(reply, static_cast<size_t>((cdb[7] << 8) | cdb[8]));
  return reply;
}

SimTargetReply sendDiagnostic(SimTargetModel& m, const uint8_t* cdb) {
  if (!m.selfTestSupported) return invalidField();
  const uint8_t code = cdb[1] >> 5;
  const bool selfTestBit = (cdb[1] & 0x04) != 0;
  // The foreground test finishes within the command, so it logs its result at once and reports a
  // failure as its own check condition. It is refused while a background test runs.
  if (selfTestBit) {
    if (code != 0) return invalidField();
    if (m.running) return check(5, 0x24, 0);
    if (m.selfTestOutcome == 0) {
      record(m, 0, 0, 0, 0, 0);
      return SimTargetReply{};
    }
    record(m, 0, m.selfTestOutcome, 4, 0x3E, 0x03);
    return check(4, 0x3E, 0x03);
  }
  switch (code) {
    case 1:
    case 2:
      // One background test at a time. A GOOD status here means only that the test has started;
      // its result is logged by requestSense.
      if (m.running) return invalidField();
      m.running = true;
      m.runningCode = code;
      m.progress = 0;
      return SimTargetReply{};
    case 4:
      if (!m.running) return invalidField();
      m.running = false;
      // The abort is logged under the code of the test that was running, not under the abort's own
      // code 4.
      record(m, m.runningCode, 1, 0, 0, 0);
      return SimTargetReply{};
    default:
      return invalidField();
  }
}

SimTargetReply requestSense(SimTargetModel& m, const uint8_t* cdb) {
  SimTargetReply reply;
  if (!m.running) {
    reply.data = fixedSense(0, 0, 0);
  } else {
    reply.data = fixedSense(2, 0x04, 0x09);
    // The top bit marks the progress field as valid; the two bytes after it give the progress in
    // parts of 65536.
    reply.data[15] = 0x80;
    reply.data[16] = static_cast<uint8_t>(m.progress >> 8);
    reply.data[17] = static_cast<uint8_t>(m.progress);
    // The reply is built before the step is added. With a step of 0x8000 the first read shows 0,
    // the second shows 0x8000 and completes the test, and the third finds none running. A step of
    // 0 would never finish.
    m.progress += m.progressStep;
    if (m.progress >= 0x10000) {
      m.running = false;
      const bool passed = m.selfTestOutcome == 0;
      record(m, m.runningCode, m.selfTestOutcome, passed ? 0 : 4, passed ? 0 : 0x3E, passed ? 0 : 0x03);
    }
  }
  cut(reply, cdb[4]);
  return reply;
}

// RECEIVE DIAGNOSTIC RESULTS with the page code valid: the page, cut to the
// allocation length.
SimTargetReply receiveDiagnostic(const SimTargetModel& m, const uint8_t* cdb) {
  auto page = m.diagnosticPages.find(cdb[2]);
  if ((cdb[1] & 1) == 0 || page == m.diagnosticPages.end()) return invalidField();
  SimTargetReply reply;
  reply.data = page->second;
  cut(reply, static_cast<size_t>((cdb[3] << 8) | cdb[4]));
  return reply;
}

// MODE SENSE(6) of the caching page (current values): the header, one block
// descriptor unless DBD is set, then the 20-byte page with WCE in byte 2.
SimTargetReply cachingPage(const SimTargetModel& m, const uint8_t* cdb) {
  const bool noBlockDescriptor = (cdb[1] & 0x08) != 0;
  SimTargetReply reply;
  const size_t descriptors = noBlockDescriptor ? 0 : 8;
  // With the descriptor the reply has 32 bytes and byte 0 holds 31, as it does not count itself;
  // without it they are 24 and 23.
  reply.data.assign(4 + descriptors + 20, 0);
  reply.data[0] = static_cast<uint8_t>(reply.data.size() - 1);
  reply.data[3] = static_cast<uint8_t>(descriptors);
  if (descriptors != 0) reply.data[10] = 0x02;
  uint8_t* page = reply.data.data() + 4 + descriptors;
  page[0] = 0x08;
  // The page length leaves out the page's first two bytes: 20 - 2.
  page[1] = 18;
  page[2] = m.writeCacheEnabled ? 0x04 : 0x00;
  cut(reply, cdb[4]);
  return reply;
}

// ATA PASS-THROUGH(12) of a serial ATA drive: IDENTIFY DEVICE (command in
// byte 9) returns its 512 bytes; every other command is aborted.
SimTargetReply ataPassThrough12(const SimTargetModel& m, const uint8_t* cdb, size_t cdbLength) {
  if (cdbLength < 12) return check(5, 0x20, 0);
  // A SAS drive aborts every ATA command, IDENTIFY DEVICE included.
  if (!m.sata || cdb[9] != 0xEC) return check(0x0B, 0x00, 0x00);
  SimTargetReply reply;
  reply.data = m.identify;
  return reply;
}

// MODE SENSE(6) of the SAS phy control and discover subpage (current values):
// the 4-byte header, one 8-byte block descriptor unless DBD is set, then the
// subpage with its phy descriptors.
SimTargetReply modeSense(const SimTargetModel& m, const uint8_t* cdb) {
  const bool noBlockDescriptor = (cdb[1] & 0x08) != 0;
  const uint8_t pageControl = cdb[2] >> 6;
  // Handled before the phy check below, so a drive without SAS phys still answers the caching
  // page.
  if ((cdb[2] & 0x3F) == 0x08 && cdb[3] == 0 && pageControl == 0) return cachingPage(m, cdb);
  if ((cdb[2] & 0x3F) != 0x19 || cdb[3] != 1 || pageControl != 0 || m.sasPhys.empty()) return invalidField();
  SimTargetReply reply;
  const size_t descriptors = noBlockDescriptor ? 0 : 8;
  // Two phys give 8 + 96 = 104 bytes. The length field then holds 100, since a subpage header of 4
  // bytes is not counted.
  const size_t pageLength = 8 + 48 * m.sasPhys.size();
  reply.data.assign(4 + descriptors + pageLength, 0);
  reply.data[0] = static_cast<uint8_t>(reply.data.size() - 1);
  reply.data[3] = static_cast<uint8_t>(descriptors);
  if (descriptors != 0) reply.data[10] = 0x02;  // block length 512
  uint8_t* page = reply.data.data() + 4 + descriptors;
  page[0] = 0x40 | 0x19;  // subpage format
  page[1] = 1;
  page[2] = static_cast<uint8_t>((pageLength - 4) >> 8);
  page[3] = static_cast<uint8_t>(pageLength - 4);
  page[5] = 6;  // SAS
  page[7] = static_cast<uint8_t>(m.sasPhys.size());
  for (size_t i = 0; i < m.sasPhys.size(); ++i) memcpy(page + 8 + 48 * i, m.sasPhys[i].data(), 48);
  cut(reply, cdb[4]);
  return reply;
}

}  // namespace

SimTargetReply simAnswerScsi(SimTargetModel& model, const uint8_t* cdb, size_t cdbLength) {
  // The handlers read up to byte 5 without checking, so shorter commands stop here. LOG SENSE and
  // ATA PASS-THROUGH read further and have their own length checks.
  if (cdbLength < 6) return check(5, 0x20, 0);
  SimTargetReply health;
  // The health model goes first: a command it claims never reaches the handlers below.
  if (simAnswerHealth(model, cdb, cdbLength, health)) return health;
  switch (cdb[0]) {
    case 0x12:
      return inquiry(model, cdb);
    case 0x4D:
      return cdbLength >= 10 ? logSense(model, cdb) : check(5, 0x20, 0);
    case 0x1D:
      return sendDiagnostic(model, cdb);
    case 0x03:
      return requestSense(model, cdb);
    case 0x1A:
      return modeSense(model, cdb);
    case 0xA1:
      return ataPassThrough12(model, cdb, cdbLength);
    case 0x1C:
      return receiveDiagnostic(model, cdb);
    default:
      return check(5, 0x20, 0);  // invalid command operation code
  }
}

// The taskfile is updated in place with status and error. An aborted command returns no data.
std::vector<uint8_t> simAnswerAta(SimTargetModel& model, SimAtaTaskfile& t) {
  constexpr uint8_t kSmart = 0xB0, kSmartReadData = 0xD0, kIdentifyDevice = 0xEC;
  if (model.sata && t.command == kIdentifyDevice) {
    t.status = 0x50;
    t.error = 0;
    return model.identify;
  }
  // SMART commands carry the fixed signature 0x4F and 0xC2 in the middle and high address bytes;
  // without it the read is aborted.
  const bool smartRead = t.command == kSmart && t.features == kSmartReadData && t.lbaMid == 0x4F &&
                         t.lbaHigh == 0xC2;
  if (!model.sata || !smartRead) {
    t.status = 0x51;  // error: command aborted
    t.error = 0x04;
    return {};
  }
  t.status = 0x50;
  t.error = 0;
  return model.smartTable;
}

}  // namespace rezsim
STOR_NAMESPACE_END
