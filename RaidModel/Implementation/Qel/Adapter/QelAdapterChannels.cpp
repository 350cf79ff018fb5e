// The controller's channels: the channel enumeration's callback, which makes
// one channel object per bus of a supported kind, and the channel that a
// device found on a bus hangs under.

#include <new>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASChannel.h"
#include "RaidModel/Implementation/Qel/Channels/QelSATAChannel.h"
#include "RaidModel/Implementation/Qel/Channels/QelSCSIChannel.h"

// Turns the controller's channel records into channel objects in the adapter's tree. The callback
// receives one record at a time, has channelSpeedCode() fold the record's kind and speed into one
// code, and picks the channel class from the hundreds range of that code. The ranges of the two
// functions must therefore change together. channelForBus() later looks channels up by bus number
// and fills gaps with a placeholder.
STOR_NAMESPACE_BEGIN

namespace {

// Speed classes of the codes above 299: R >= 1200, >= 600, >= 300 MB/s.
int speedStep(uint32_t speed) {
  if (speed >= 1200) return 3;
  if (speed >= 600) return 2;
  if (speed >= 300) return 1;
  return 0;
}

// The caller names the class, and each class takes the same three constructor arguments. A failed
// allocation is logged and costs only this channel; a created one is handed to the adapter's tree.
template <class ChannelClass>
void addChannel(QelAdapter* adapter, const _tagREZ_CHANNEL_ENUM_INFO* record, EnumSpeed speed,
                const char* resourceLine) {
  auto* channel = new (std::nothrow) ChannelClass(adapter, record, speed);
  if (channel == nullptr) {
    QelErrorPrintf(__FILE__, __LINE__, "%s", resourceLine);
    return;
  }
  adapter->addChild(channel);
}

}  // namespace

EnumSpeed QelAdapter::channelSpeedCode(uint32_t kind, uint32_t speed) {
  switch (kind) {
    case 2:
    case 3:
      return EnumSpeed(2);
    case 4:
    case 5:
      return EnumSpeed(3);
    case 6:
      return EnumSpeed(4);
    case 7:
      return EnumSpeed(5);
    case 8:
      return EnumSpeed(200);
    case 9:
      return EnumSpeed(6);
    case 10:
      return EnumSpeed(7);
    // The step is added to the base of the range, so kind 11 at 600 gives 302 and kind 13 at 1200
    // gives 503. A speed under 300 leaves the bare base.
    case 11:
      return EnumSpeed(300 + speedStep(speed));
    case 12:
      return EnumSpeed(400 + speedStep(speed));
    case 13:
      return EnumSpeed(500 + speedStep(speed));
    // An unknown kind gets code 1, which lies below 100, so the callback makes a QelSCSIChannel
    // for it.
    default:
      return EnumSpeed(1);
  }
}

void rezEnumChannelCallback(unsigned, const _tagREZ_CHANNEL_ENUM_INFO* record, void* context) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "rezEnumChannelCallback()");
  auto* adapter = static_cast<QelAdapter*>(context);
  // The context is the adapter that the enumeration was started with; without it or a record there
  // is nothing to attach a channel to.
  if (adapter == nullptr || record == nullptr) return;
  const EnumSpeed speed = QelAdapter::channelSpeedCode(record->channelKind, record->speed);
  // Set by any one record and not cleared here, even when the channel itself is of an unsupported
  // kind and gets no object.
  if (record->reservedFlag != 0) adapter->isClustered = true;
  const int code = speed;
  // The tests run in ascending order, each relying on the ones before it. Codes from 400 up, which
  // include the 500 range, end in the last branch.
  if (code < 100) {
    addChannel<QelSCSIChannel>(adapter, record, speed, "*** Resource Error: new QelSCSIChannel() ***");
  } else if (code < 200) {
    QelErrorPrintf(__FILE__, __LINE__, "Unsupported Channel type (ATA)");
  } else if (code < 300) {
    QelErrorPrintf(__FILE__, __LINE__, "Unsupported Channel type (Fibre)");
  } else if (code < 400) {
    addChannel<QelSATAChannel>(adapter, record, speed, "*** Resource Error: new QelSATAChannel() ***");
  } else {
    addChannel<QelSASChannel>(adapter, record, speed, "*** Resource Error: new QelSASChannel() ***");
  }
}

Channel* QelAdapter::channelForBus(std::vector<Channel*>& channels, uint32_t bus, Ret& ret) {
  for (Channel* channel : channels) {
    if (channel != nullptr && channel->getChannelID() == bus) return channel;
  }
  // One placeholder per bus, in the tree, found by later devices of the bus.
  QelTracePrintf("Didn't find real channel object, creating placeholder channel");
  // On failure the caller gets null with ret set. On success the placeholder goes both into the
  // tree and into the caller's list; without the latter, the next device on this bus would create
  // a second one.
  auto* placeholder = new (std::nothrow) Channel(this, bus, CHANNEL_TYPE_SCSI, SPEED_UNSET);
  if (placeholder == nullptr) {
    QEL_RESOURCE_ERROR(ret, "pChannel = new Channel(this, pScsi->busNumber, SCSI, SPEED_UNKNOWN) - placeholder Channel");
    return nullptr;
  }
  addChild(placeholder);
  channels.push_back(placeholder);
  return placeholder;
}

STOR_NAMESPACE_END
