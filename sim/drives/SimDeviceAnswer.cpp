/*
 * Lets the target model answer a SCSI command first, then overwrites bytes 0 and 1 of a successful
 * standard INQUIRY reply from the drive's identity.
 */
#include "sim/drives/SimDeviceAnswer.h"

#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint8_t kInquiryOperation = 0x12;
constexpr uint8_t kInquiryRemovableBit = 0x80;

// Bit 0 of byte 1 asks for a vital product data page, whose layout differs, so those replies pass
// through unchanged.
bool isStandardInquiry(const uint8_t* cdb, size_t cdbLength) {
  return cdbLength >= 6 && cdb[0] == kInquiryOperation && (cdb[1] & 1) == 0;
}

}  // namespace

SimTargetReply simAnswerDeviceScsi(SimDrive& drive, const uint8_t* cdb, size_t cdbLength) {
  SimTargetReply reply = simAnswerScsi(drive.model, cdb, cdbLength);
  if (!isStandardInquiry(cdb, cdbLength) || reply.status != 0) return reply;
  // The reply may be cut to the caller's allocation length.
  if (reply.data.size() > 0) reply.data[0] = drive.identity.peripheral;
  if (reply.data.size() > 1 && drive.identity.removable) reply.data[1] |= kInquiryRemovableBit;
  return reply;
}

}  // namespace rezsim
STOR_NAMESPACE_END
