/*
 * Prepares request and response buffers for SMP functions, either from a function code with known
 * response sizes or from raw lengths and bytes. Setting the phy comes after building the request,
 * because building replaces that buffer.
 */
#include "RaidLib/Util/SMPCommand.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned char kSmpRequestFrame = 0x40;
constexpr unsigned int kMaxFrame = 1024;
constexpr unsigned long kPhyIdentifierOffset = 9;

}  // namespace

void SMPCommand::initSMPCommand(unsigned char function, unsigned int length) {
  request = Buffer(length < 2 ? 2 : length);
  request.Ptr()[0] = kSmpRequestFrame;
  request.Ptr()[1] = function;
  switch (function) {
    case 0x00:  // REPORT GENERAL
      response = Buffer(32);
      break;
    case 0x01:  // REPORT MANUFACTURER INFORMATION
      response = Buffer(64);
      break;
    case 0x10:  // DISCOVER
      response = Buffer(56);
      break;
    case 0x11:  // REPORT PHY ERROR LOG
      response = Buffer(32);
      break;
    // Other functions keep the response buffer already there, so the caller has to size it.
    default:
      break;
  }
}

void SMPCommand::setphyID(unsigned char phy) {
  // Needs a request of at least 10 bytes; a shorter one is left unchanged.
  if (request.Size() <= kPhyIdentifierOffset) return;
  request.Ptr()[kPhyIdentifierOffset] = phy;
}

void SMPCommand::createSMPCommand(unsigned int requestLength, unsigned int responseLength,
                                  const unsigned char* data) {
  // Clamped before the copy, so a requestLength of 2000 reads only 1024 bytes from data.
  if (requestLength > kMaxFrame) requestLength = kMaxFrame;
  if (responseLength > kMaxFrame) responseLength = kMaxFrame;
  if (requestLength != 0) {
    request = Buffer(requestLength);
    if (data != nullptr) std::memcpy(request.Ptr(), data, requestLength);
  }
  if (responseLength != 0) response = Buffer(responseLength);
}

STOR_NAMESPACE_END
