#pragma once
// A SAS Serial Management Protocol request frame with room for its response,
// for expanders behind a controller.

#include "RaidLib/Util/Buffer.h"

STOR_NAMESPACE_BEGIN

class SMPCommand {
 public:
  SMPCommand() = default;

  Buffer* getSMPCommand() { return &request; }
  Buffer* getResponseData() { return &response; }
  void setSMPCommandBuffer(const Buffer& b) { request = b; }
  void setSMPResponseBuffer(const Buffer& b) { response = b; }

  // A zero-filled request of length bytes (at least 2) starting with the
  // request frame type and the function; the response sized for the function.
  void initSMPCommand(unsigned char function, unsigned int length);
  // The PHY identifier of a DISCOVER or REPORT PHY ERROR LOG request.
  void setphyID(unsigned char phy);
  // Request and response of the given lengths (each at most 1024 bytes), the
  // request holding a copy of data when given; a zero length keeps that buffer.
  void createSMPCommand(unsigned int requestLength, unsigned int responseLength, const unsigned char* data);

  Buffer request;
  Buffer response;
};

STOR_NAMESPACE_END
