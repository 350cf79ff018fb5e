/*
 * Sends an ATA command to a device behind the controller and brings back its registers and data.
 * The request is a fixed header with a 12-byte or 16-byte CDB, followed by any outgoing data; the
 * reply is a fixed header followed by any incoming data. The sender checks the arguments, has the
 * request built from a copy of the registers, transfers it and then decodes the reply into the
 * caller's registers. The caller's register block is thus both input and output, and its extended
 * field picks the CDB form.
 */
#include <string.h>

#include <memory>
#include <new>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/passthrough/RezPassThrough.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

// Bytes 37 and 38 of the request keep the firmware's bit order, which is not
// the one of the ATA PASS-THROUGH CDB in the SCSI/ATA translation standard.
constexpr unsigned int kProtocolShift = 3;
// The four protocol bits, shifted by 3, take up bits 3 to 6, which leaves bit 7 free for this
// mark.
constexpr unsigned char kSixteenByteForm = 0x80;
constexpr unsigned int kTransferLengthShift = 6;
constexpr unsigned char kLengthInSectorCount = 0x20;
constexpr unsigned char kDataFromDevice = 0x10;
// The CDB is laid out as opcode, protocol byte, transfer byte and then the registers. In the
// 12-byte form the control register goes into the last byte, index 11.
constexpr size_t kProtocolByte = ATA_REQ_CDB + 1;
constexpr size_t kTransferByte = ATA_REQ_CDB + 2;
constexpr size_t kRegisterBytes = ATA_REQ_CDB + 3;
constexpr size_t kControl12 = ATA_REQ_CDB + 11;
// The largest data length that keeps the request and reply sizes in 32 bits.
constexpr uint32_t kLongestData = 0xFFFFFFFFu - ATA_REPLY_SIZE;

// Request positions of the 16-byte form: high byte before low byte.
constexpr size_t kSixteenOrder[13] = {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 10, 11, 12};

}  // namespace

// Fills a request that must be zeroed beforehand and at least ATA_REQ_SIZE bytes long, since bytes
// it does not set are left alone. A bad direction or transfer length field is refused before the
// request is touched.
unsigned int rezBuildAtaRequest(unsigned char* request, const REZ_STORAGE_DEVICE& device,
                                REZ_ATA_REGISTERS& registers, unsigned int protocol, unsigned int direction,
                                unsigned int transferLengthField, uint32_t dataLength) {
  uint32_t dataFlags = 0;
  unsigned char transfer = kLengthInSectorCount;
  switch (direction) {
    case REZ_SCSI_DATA_NONE:
      // A command without data cannot also name a place for its transfer length.
      if (transferLengthField != 0) return REZ_STS_BAD_PARAMETER;
      break;
    case REZ_SCSI_DATA_IN:
      dataFlags = ATA_DATA_FLAG_IN;
      transfer |= kDataFromDevice;
      break;
    case REZ_SCSI_DATA_OUT:
      dataFlags = ATA_DATA_FLAG_OUT;
      break;
    default:
      return REZ_STS_BAD_PARAMETER;
  }
  // Only the low two bits count and they land in bits 6 and 7. For data from the device with a
  // field of 2, the byte is 0x20 + 0x10 + 0x80 = 0xB0.
  transfer |= static_cast<unsigned char>((transferLengthField & 0x3u) << kTransferLengthShift);
  // Protocol 4 becomes 0x20 here, and 0xA0 once the 16-byte form adds its mark.
  unsigned char protocolByte = static_cast<unsigned char>((protocol & 0xFu) << kProtocolShift);

  setRecordU32(request, ATA_REQ_BUS, device.word[REZ_DEVICE_BUS]);
  setRecordU32(request, ATA_REQ_TARGET, device.word[REZ_DEVICE_TARGET]);
  setRecordU32(request, ATA_REQ_LUN, device.word[REZ_DEVICE_LUN]);
  setRecordU32(request, ATA_REQ_DATA_FLAGS, dataFlags);
  setRecordU32(request, ATA_REQ_DATA_LENGTH, dataLength);
  if (registers.extended == 0) {
    setRecordU32(request, ATA_REQ_CDB_LENGTH, 12);
    request[ATA_REQ_CDB] = ATA_PASS_THROUGH_12;
    memcpy(request + kRegisterBytes, registers.reg, ATA28_CONTROL);
    request[kControl12] = registers.reg[ATA28_CONTROL];
  } else {
    // Any non-zero value is made 1, and the sender passes this back to the caller.
    registers.extended = 1;
    setRecordU32(request, ATA_REQ_CDB_LENGTH, 16);
    request[ATA_REQ_CDB] = ATA_PASS_THROUGH_16;
    protocolByte |= kSixteenByteForm;
    // The register block holds low before high while the CDB wants high first: register 1 goes to
    // CDB byte 3 and register 0 to byte 4. The last three are copied in order, and the 13
    // registers end exactly at byte 15.
    for (size_t i = 0; i < 13; ++i) request[kRegisterBytes + i] = registers.reg[kSixteenOrder[i]];
  }
  request[kProtocolByte] = protocolByte;
  request[kTransferByte] = transfer;
  return REZ_STS_SUCCESS;
}

// The reply's own flag, not the request, decides which layout is written, and the extended field
// is not updated. The error and status bytes take the slots that held features and command.
void rezReadAtaReplyRegisters(const unsigned char* reply, REZ_ATA_REGISTERS& registers) {
  const unsigned char* r = reply + ATA_REPLY_REGISTERS;  // count, LBA low, mid, high: 15:8 then 7:0
  unsigned char* reg = registers.reg;
  if (reply[ATA_REPLY_EXTENDED] == 0) {
    reg[ATA28_FEATURES] = reply[ATA_REPLY_ERROR];
    reg[ATA28_COUNT] = r[1];
    reg[ATA28_LBA_LOW] = r[3];
    reg[ATA28_LBA_MID] = r[5];
    reg[ATA28_LBA_HIGH] = r[7];
    reg[ATA28_DEVICE] = reply[ATA_REPLY_DEVICE];
    reg[ATA28_COMMAND] = reply[ATA_REPLY_STATUS];
    return;
  }
  reg[ATA48_FEATURES] = reply[ATA_REPLY_ERROR];
  // Turns the reply's high-low pairs back into low-high. A count of 0x0108 arrives as 0x01, 0x08
  // and is stored as 0x08, 0x01.
  for (size_t field = 0; field < 4; ++field) {
    reg[ATA48_COUNT + 2 * field] = r[2 * field + 1];
    reg[ATA48_COUNT + 2 * field + 1] = r[2 * field];
  }
  reg[ATA48_DEVICE] = reply[ATA_REPLY_DEVICE];
  reg[ATA48_COMMAND] = reply[ATA_REPLY_STATUS];
}

// Returns the smallest of what the device reports, what was asked for and what arrived. If 512
// bytes are asked for and reported but only 256 follow the reply header, the result is 256.
uint32_t rezAtaDeliveredLength(const unsigned char* reply, uint32_t replyLength, uint32_t asked) {
  uint32_t delivered = recordU32(reply, ATA_REPLY_DELIVERED);
  // The comparison keeps the unsigned subtraction from wrapping when the reply is shorter than its
  // header.
  uint32_t arrived = replyLength > ATA_REPLY_SIZE ? replyLength - static_cast<uint32_t>(ATA_REPLY_SIZE) : 0;
  if (delivered > asked) delivered = asked;
  return delivered < arrived ? delivered : arrived;
}

namespace {

unsigned int sendAtaCommand(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, REZ_ATA_REGISTERS* registers,
                            unsigned int protocol, unsigned int direction, unsigned int transferLengthField,
                            void* data, unsigned int* dataLength) {
  if (device == nullptr || device->word[REZ_DEVICE_BUS] >= ctx->generalInfo.nBuses()) return REZ_STS_BAD_PARAMETER;
  if (registers == nullptr) return REZ_STS_BAD_PARAMETER;
  // Without a data direction, the caller's length is ignored. The null test only prevents a read
  // through a null pointer; the next line refuses null for the other directions.
  const uint32_t length = direction == REZ_SCSI_DATA_NONE || dataLength == nullptr ? 0 : *dataLength;
  if (direction != REZ_SCSI_DATA_NONE && dataLength == nullptr) return REZ_STS_BAD_PARAMETER;
  // Must come before the sizes are added up below, where a longer value could wrap and make the
  // buffers too small.
  if (length > kLongestData) return REZ_STS_BAD_PARAMETER;
  if (direction == REZ_SCSI_DATA_OUT && length != 0 && data == nullptr) return REZ_STS_BAD_PARAMETER;

  const uint32_t requestLength = static_cast<uint32_t>(ATA_REQ_SIZE) + length;
  std::unique_ptr<unsigned char[]> request(new (std::nothrow) unsigned char[requestLength]());
  if (!request) return REZ_STS_ALLOCATION_FAILED;
  // The builder changes the register block, so it works on a copy and a refused request leaves the
  // caller's registers as they were.
  REZ_ATA_REGISTERS sent = *registers;
  unsigned int built =
      rezBuildAtaRequest(request.get(), *device, sent, protocol, direction, transferLengthField, length);
  if (built != REZ_STS_SUCCESS) return built;
  registers->extended = sent.extended;
  if (direction == REZ_SCSI_DATA_OUT && length != 0) memcpy(request.get() + ATA_REQ_SIZE, data, length);

  // Room for data is added only when reading. The variable gives the capacity on the way in and is
  // used afterwards as the length that arrived.
  uint32_t replyLength = static_cast<uint32_t>(ATA_REPLY_SIZE) + (direction == REZ_SCSI_DATA_IN ? length : 0);
  std::unique_ptr<unsigned char[]> reply(new (std::nothrow) unsigned char[replyLength]());
  if (!reply) return REZ_STS_ALLOCATION_FAILED;
  unsigned int status = RezInternalSendReceiveFibWithLargeTransfer(ctx, ATA_PASS_THROUGH_SUBCOMMAND, request.get(),
                                                                   requestLength, reply.get(), &replyLength);
  if (status != REZ_STS_SUCCESS) return status;

  // Done after every successful transfer, whatever the device reported, so the caller has to look
  // at the status and error registers to judge the command itself.
  rezReadAtaReplyRegisters(reply.get(), *registers);
  if (direction == REZ_SCSI_DATA_IN && length != 0) {
    // Only bytes that arrived count: the transfer returns at most one FIB's
    // data area.
    *dataLength = rezAtaDeliveredLength(reply.get(), replyLength, length);
    // With a null buffer the delivered length is still reported and the bytes are dropped.
    if (data != nullptr) memcpy(data, reply.get() + ATA_REPLY_SIZE, *dataLength);
  }
  return REZ_STS_SUCCESS;
}

}  // namespace

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezSendATACommand(void* handle, const REZ_STORAGE_DEVICE* device,
                                          REZ_ATA_REGISTERS* registers, unsigned int protocol, unsigned int direction,
                                          unsigned int transferLengthField, void* data, unsigned int* dataLength) {
  using namespace STORLIB_NS;
  return RezRunExport("RezSendATACommand", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // The arguments are checked inside the frame because the limit on the bus
                        // number comes from the context.
                        return sendAtaCommand(ctx, device, registers, protocol, direction, transferLengthField,
                                              data, dataLength);
                      });
}

}  // extern "C"
