// The channels (buses) of a controller, one callback each, for the buses of
// one channel mode.

#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

enum : size_t {
  BUS_INFO_INITIATOR_IDS = 12,
  BUS_INFO_STATES = 22,
  BUS_INFO_TYPES = 36,
  BUS_INFO_ATTRIBUTES = 76,
  BUS_INFO_SPEEDS = 86
};
enum : uint32_t { OPTIONS_FAST_CHANNEL = 1u << 7 };

constexpr uint32_t kDefaultSpeeds[] = {1, 5, 10, 10, 20, 20, 40, 80, 100, 160, 320, 150, 300};

uint32_t defaultSpeed(uint32_t kind) { return kind < sizeof kDefaultSpeeds / sizeof kDefaultSpeeds[0] ? kDefaultSpeeds[kind] : 1; }

uint32_t busState(uint8_t firmwareState) {
  switch (firmwareState) {
    case 0:
      return 1;
    case 1:
      return 0;
    case 2:
    case 3:
      return firmwareState;
    default:
      return 4;
  }
}

uint32_t channelKindOfAdapter(const REZAPI_CONTEXT* ctx) {
  const uint32_t type = ctx->generalInfo.adapterType();
  if (type == 5) return 6;
  if (type >= 7 && type <= 9) return 7;
  if (type >= 10 && type <= 17) return 9;
  if (type == 18) return (ctx->generalInfo.supportedOptions() & OPTIONS_FAST_CHANNEL) != 0 ? 10 : 9;
  if (type >= 19 && type <= 21) return 10;
  return 0;
}

// The bus count as the firmware gives it, kept within the reply's per-bus arrays.
uint32_t busCountOf(const EnhancedGetBusInfo_CSS& info) {
  const auto count = static_cast<int32_t>(recordU32(info.bytes, BUS_INFO_BUSES));
  if (count < 0) return 0;
  return count > REZAPI_CONTEXT::kMaxChannels ? REZAPI_CONTEXT::kMaxChannels : static_cast<uint32_t>(count);
}

}  // namespace

unsigned int RezEnumChannelsOf(REZAPI_CONTEXT* ctx, void* user, REZ_CHANNEL_CALLBACK callback, uint32_t mode) {
  if (callback == nullptr) return REZ_STS_BAD_PARAMETER;
  EnhancedGetBusInfo_CSS info;
  if (SCSI_GetBusInfo(ctx, &info) != REZ_STS_SUCCESS) return REZ_STS_NOT_IMPLEMENTED;
  const unsigned char* b = info.bytes;
  const uint32_t buses = busCountOf(info);
  const bool perBusTypes = SCSI_GetBusInfoIsSupported(&info, BUS_INFO_TYPES);
  const bool perBusAttributes = SCSI_GetBusInfoIsSupported(&info, BUS_INFO_ATTRIBUTES);
  const bool perBusSpeeds = recordU32(b, BUS_INFO_VERSION) > 3;
  _tagREZ_CHANNEL_ENUM_INFO record{};
  for (uint32_t bus = 0; bus < buses; ++bus) {
    if (ctx->channelModes[bus] != mode) continue;
    record.bus = bus;
    record.initiatorId = static_cast<int8_t>(b[BUS_INFO_INITIATOR_IDS + bus]);
    record.highestTarget = recordU32(b, BUS_INFO_HIGHEST_TARGET);
    record.channelKind =
        perBusTypes ? TranslateFwBusTypeToRezChannel(recordU32(b, BUS_INFO_TYPES + 4 * bus)) : channelKindOfAdapter(ctx);
    record.reserved = 0;
    record.reservedFlag = 0;
    record.reservedWords[0] = record.reservedWords[1] = 0xFFFFFFFFu;
    record.busState = busState(b[BUS_INFO_STATES + bus]);
    const uint16_t speed = perBusSpeeds ? recordU16(b, BUS_INFO_SPEEDS + 2 * bus) : 0;
    record.speed = speed != 0 ? speed : defaultSpeed(record.channelKind);
    if (perBusAttributes) {
      record.attribute = static_cast<int8_t>(b[BUS_INFO_ATTRIBUTES + bus]);
    } else {
      record.attribute = buses == 1 ? static_cast<int32_t>(ctx->generalInfo.u32(GI_MAX_PORTS)) : 0;
    }
    callback(buses, &record, user);
  }
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezEnumChannels(void* handle, void* user, REZ_CHANNEL_CALLBACK callback) {
  return RezRunExport("RezEnumChannels", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return RezEnumChannelsOf(ctx, user, callback, REZ_CHANNEL_MODE_RAID); });
}

REZ_EXPORT unsigned int RezEnumScsiChannels(void* handle, void* user, REZ_CHANNEL_CALLBACK callback) {
  return RezRunExport("RezEnumScsiChannels", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return RezEnumChannelsOf(ctx, user, callback, REZ_CHANNEL_MODE_SCSI); });
}

}  // extern "C"
