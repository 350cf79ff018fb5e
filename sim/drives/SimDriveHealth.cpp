/*
 * Answers the health part of a modelled drive's SCSI commands from data kept in its model, and
 * builds that data. simAnswerHealth chooses by operation code and returns false for what it leaves
 * to its caller; a true result can still carry a check condition. Log pages and defect headers are
 * cut to the allocation length in the CDB, while the SMART table goes out whole. The two simMake
 * functions fill a model through the table and page builders, so the stored bytes already have the
 * layout in which they are sent.
 */
#include "sim/drives/SimDriveHealth.h"

#include <string.h>

#include "sim/drives/SimTargetModel.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint8_t kLogSense = 0x4D, kReadDefect10 = 0x37, kReadDefect12 = 0xB7;
constexpr uint8_t kSelfTestPage = 0x10;

// Fixed-format sense data: the sense key in byte 2, the additional sense code in byte 12, and 10
// in byte 7 because ten more bytes follow the first eight. The callers here pass key 5, illegal
// request, with 24h for an invalid CDB field or 20h for an unsupported operation code.
SimTargetReply checkCondition(uint8_t key, uint8_t asc) {
  SimTargetReply reply;
  reply.status = 2;
  reply.sense.assign(18, 0);
  reply.sense[0] = 0x70;
  reply.sense[2] = key;
  reply.sense[7] = 10;
  reply.sense[12] = asc;
  return reply;
}

// Length fields inside the data keep the full length after a cut, so the requester can see how
// much it missed. An allocation of 0 leaves no data but still good status.
void cutToAllocation(SimTargetReply& reply, size_t allocation) {
  if (reply.data.size() > allocation) reply.data.resize(allocation);
}

std::vector<uint8_t> supportedPages(const SimDriveHealth& h) {
  auto given = h.logPages.find(0x00);
  if (given != h.logPages.end()) return given->second;
  // The map keeps the codes ascending and free of duplicates. With pages 02h and 0Dh stored the
  // reply is 00 00 00 04, then 00 02 0D 10.
  std::map<uint8_t, bool> codes{{0x00, true}, {kSelfTestPage, true}};
  for (const auto& page : h.logPages) codes[page.first] = true;
  std::vector<uint8_t> page{0x00, 0x00, 0x00, static_cast<uint8_t>(codes.size())};
  for (const auto& code : codes) page.push_back(code.first);
  return page;
}

SimTargetReply healthLogSense(const SimTargetModel& m, const uint8_t* cdb) {
  // The top two bits are the page control field, which is ignored: current, threshold and default
  // values all get the same stored page.
  const uint8_t code = cdb[2] & 0x3F;
  SimTargetReply reply;
  if (code == 0x00) {
    reply.data = supportedPages(m.health);
  } else {
    auto page = m.health.logPages.find(code);
    if (page == m.health.logPages.end()) return checkCondition(5, 0x24);
    reply.data = page->second;
  }
  cutToAllocation(reply, static_cast<size_t>((cdb[7] << 8) | cdb[8]));
  return reply;
}

SimTargetReply readDefectData(const SimTargetModel& m, const uint8_t* cdb) {
  const SimDriveHealth& h = m.health;
  const bool twelve = cdb[0] == kReadDefect12;
  if (twelve ? !h.defectData12 : !h.defectData10) return checkCondition(5, 0x20);
  SimTargetReply reply;
  // Bits 3 and 4 mark the grown and the primary list as present, whatever the CDB asked for.
  // Format 5 gives 1Dh.
  const uint8_t flags = static_cast<uint8_t>(0x18 | (h.defectFormat & 7));
  if (twelve) {
    reply.data = {0x00, flags, 0x00, 0x00};
    std::vector<uint8_t> length = simBigEndian(h.defectListBytes, 4);
    reply.data.insert(reply.data.end(), length.begin(), length.end());
    cutToAllocation(reply, static_cast<size_t>((cdb[6] << 24) | (cdb[7] << 16) | (cdb[8] << 8) | cdb[9]));
  } else {
    // The 10-byte form has 16 bits for the length, so a longer list reports 65535 instead of
    // wrapping round.
    const uint32_t bytes = h.defectListBytes > 0xFFFF ? 0xFFFF : h.defectListBytes;
    reply.data = {0x00, flags, static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes)};
    cutToAllocation(reply, static_cast<size_t>((cdb[7] << 8) | cdb[8]));
  }
  return reply;
}

// SMART READ DATA: features D0h, LBA mid/high 4Fh/C2h, command B0h.
bool isSmartReadData(const uint8_t* cdb, size_t cdbLength) {
  // The length test must come first, since the caller has only made sure of ten bytes and the
  // 12-byte form is longer.
  return cdbLength >= 12 && cdb[3] == 0xD0 && cdb[6] == 0x4F && cdb[7] == 0xC2 && cdb[9] == 0xB0;
}

}  // namespace

bool simAnswerHealth(SimTargetModel& model, const uint8_t* cdb, size_t cdbLength, SimTargetReply& reply) {
  if (cdbLength < 10) return false;
  switch (cdb[0]) {
    case kLogSense:
      // The self-test results are left to the caller, although the list of supported pages names
      // them.
      if ((cdb[2] & 0x3F) == kSelfTestPage) return false;
      reply = healthLogSense(model, cdb);
      return true;
    case kReadDefect10:
      reply = readDefectData(model, cdb);
      return true;
    case kReadDefect12:
      if (cdbLength < 12) return false;
      reply = readDefectData(model, cdb);
      return true;
    case kAtaPassThrough12:
      if (!model.sata || !isSmartReadData(cdb, cdbLength)) return false;
      reply = SimTargetReply{};
      reply.data = model.smartTable;
      return true;
    default:
      return false;
  }
}

// Entry i starts at byte 2 + 12 * i, with the raw value low byte first in entry bytes 5 to 10.
// Attributes after the thirtieth are dropped, because the entries end at byte 2 + 12 * 30 = 362.
std::vector<uint8_t> simSmartTable(std::initializer_list<SimSmartAttribute> attributes) {
  constexpr size_t kEntries = 30;
  std::vector<uint8_t> table(512, 0);
  table[0] = 0x10;
  size_t i = 0;
  for (const SimSmartAttribute& a : attributes) {
    if (i == kEntries) break;
    uint8_t* e = table.data() + 2 + 12 * i++;
    e[0] = a.id;
    e[1] = 0x03;
    e[3] = a.current;
    e[4] = a.worst;
    for (size_t b = 0; b < 6; ++b) e[5 + b] = static_cast<uint8_t>(a.raw >> (8 * b));
  }
  // The last byte makes all 512 add up to 0 modulo 256: a sum of 0x34 stores 0xCC, and a sum of 0
  // stores 0.
  uint8_t sum = 0;
  for (size_t b = 0; b < 511; ++b) sum = static_cast<uint8_t>(sum + table[b]);
  table[511] = static_cast<uint8_t>(0x100 - sum);
  return table;
}

// Filled from the last byte backwards, so a narrow width keeps the low bytes and a width above 8
// gets leading zeros; 1000 in 8 bytes ends in 03 E8. Stopping at 8 keeps the shift below 64 bits,
// beyond which it is undefined.
std::vector<uint8_t> simBigEndian(uint64_t value, size_t width) {
  std::vector<uint8_t> bytes(width, 0);
  for (size_t i = 0; i < width && i < 8; ++i) bytes[width - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

// The length of each value goes into one byte, so a value must stay below 256 bytes or its header
// no longer matches the data.
std::vector<uint8_t> simLogPage(uint8_t page, std::initializer_list<SimLogParameter> parameters) {
  std::vector<uint8_t> bytes{page, 0x00, 0x00, 0x00};
  for (const SimLogParameter& p : parameters) {
    bytes.push_back(static_cast<uint8_t>(p.code >> 8));
    bytes.push_back(static_cast<uint8_t>(p.code));
    bytes.push_back(0x03);
    bytes.push_back(static_cast<uint8_t>(p.value.size()));
    bytes.insert(bytes.end(), p.value.begin(), p.value.end());
  }
  // The page length leaves out the four header bytes: two parameters with 4-byte values give 2 *
  // (4 + 4) = 16.
  const size_t length = bytes.size() - 4;
  bytes[2] = static_cast<uint8_t>(length >> 8);
  bytes[3] = static_cast<uint8_t>(length);
  return bytes;
}

SimSataIdentity simSataIdentity(SimSataMaker maker) {
  switch (maker) {
    case SimSataMaker::Intel:
      return {"INTEL", "SSDSC2BA200G3", "5DV1", true};
    case SimSataMaker::Zo:
      return {"ATA", "ZS1200SATA", "ZOG1", true};
    case SimSataMaker::OCZ:
      return {"ATA", "OCZ-VERTEX4", "1.5", true};
    case SimSataMaker::Toshiba:
      return {"ATA", "THNSNJ256GCSU", "JULA", true};
    case SimSataMaker::SandForce:
      return {"ATA", "SKC300S37A120G", "600ABBF0", true};
    case SimSataMaker::Samsung:
      return {"ATA", "Samsung SSD 845DC", "EXT0", true};
    case SimSataMaker::Generic:
      return {"ATA", "ST1000NM0033", "GA0A", false};
  }
  // Reached only by a value outside the enumeration, as each named maker returns above.
  return {"ATA", "UNKNOWN", "0000", false};
}

// Replaces the identity texts and the SMART table only; the serial number and the health pages
// stay as they were. The solidState flag is not carried into the model here.
void simMakeSataHealthDrive(SimTargetModel& model, SimSataMaker maker) {
  const SimSataIdentity id = simSataIdentity(maker);
  model.enabled = true;
  model.sata = true;
  model.vendor = id.vendor;
  model.product = id.product;
  model.revision = id.revision;
  switch (maker) {
    case SimSataMaker::Intel:
      // Some raw values hold more than one number. Attribute 09h has 0x1234 above its low four
      // bytes, which read 1000, so taking all 48 bits gives a different figure.
      model.smartTable = simSmartTable({{0x05, 100, 100, 0},
                                        {0xE1, 100, 100, 320},
                                        {0x09, 100, 100, 0x1234000003E8ull},
                                        {0xE9, 75, 75, 0},
                                        {0xC2, 70, 60, 0x00160020001Aull}});
      break;
    case SimSataMaker::Zo:
      model.smartTable = simSmartTable({{0x09, 100, 100, 2000}, {0xAD, 80, 80, 640}, {0x0C, 100, 100, 17}});
      break;
    case SimSataMaker::OCZ:
      model.smartTable = simSmartTable({{0x09, 100, 100, 500}, {0xE7, 100, 100, 96}, {0xF1, 100, 100, 123456}});
      break;
    case SimSataMaker::Toshiba:
      model.smartTable = simSmartTable({{0xA7, 100, 100, 0x1234},
                                        {0xA8, 100, 100, 0xABCDEF123456ull},
                                        {0xAD, 100, 100, 0x00050007FFFFull},
                                        {0x09, 100, 100, 0xFF0000000010ull}});
      break;
    case SimSataMaker::SandForce:
      model.smartTable = simSmartTable({{0x01, 120, 120, 0x123400000000ull},
                                        {0xE6, 100, 100, 77},
                                        {0xE7, 95, 95, 0x0123ull},
                                        {0x09, 100, 100, 0x7700000009ull}});
      break;
    case SimSataMaker::Samsung:
      model.smartTable = simSmartTable({{0xCA, 100, 100, 0xFF},
                                        {0xB1, 99, 99, 0x30001ull},
                                        {0xBE, 70, 60, 0x1B1Cull},
                                        {0x05, 100, 100, 0x010000000002ull}});
      break;
    case SimSataMaker::Generic:
      // The lowest 16 bits of C2h are 0x24, or 36, the same as its current value. Attribute 09h
      // holds 1234 in its low four bytes, with a 1 above them.
      model.smartTable = simSmartTable({{0x05, 100, 100, 0},
                                        {0xC2, 36, 50, 0x002D00120024ull},
                                        {0x09, 90, 90, 0x0001000004D2ull},
                                        {0xA0, 100, 100, 1}});
      break;
  }
}

void simMakeSasHealthDrive(SimTargetModel& model) {
  model.enabled = true;
  model.vendor = "SEAGATE";
  model.product = "ST600MM0006";
  SimDriveHealth& h = model.health;
  h.logPages[0x02] = simLogPage(0x02, {{0x0000, simBigEndian(9, 4)}, {0x0006, simBigEndian(4, 4)}});
  h.logPages[0x03] = simLogPage(0x03, {{0x0003, simBigEndian(1000, 8)}, {0x0006, simBigEndian(3, 2)}});
  h.logPages[0x0D] = simLogPage(0x0D, {{0x0000, {0x00, 38}}, {0x0001, {0x00, 68}}});
  // The first two bytes are the additional sense code and qualifier, zero while no failure is
  // predicted; the third is the temperature.
  h.logPages[0x2F] = simLogPage(0x2F, {{0x0000, {0x00, 0x00, 38}}});
  // The first two values take 6 bytes and the others 4, so a reader has to step by each
  // parameter's own length byte.
  h.logPages[0x37] = simLogPage(0x37, {{0x0000, simBigEndian(5001, 6)},
                                       {0x0001, simBigEndian(5002, 6)},
                                       {0x0002, simBigEndian(5003, 4)},
                                       {0x0003, simBigEndian(5004, 4)},
                                       {0x0004, simBigEndian(5005, 4)},
                                       {0x0005, simBigEndian(5006, 4)}});
  // The first value is 740759; divided by 60 it gives 12345 with 59 left over, so cutting and
  // rounding give different results.
  h.logPages[0x3E] = simLogPage(0x3E, {{0x0000, simBigEndian(12345 * 60 + 59, 4)}, {0x0008, simBigEndian(42, 4)}});
  // Format 5, physical sector, uses 8-byte descriptors, so 24 defects make a list of 192 bytes.
  h.defectFormat = 5;
  h.defectListBytes = 24 * 8;
}

}  // namespace rezsim
STOR_NAMESPACE_END
