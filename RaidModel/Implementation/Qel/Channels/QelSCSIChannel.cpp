/*
 * Adapts the shared channel base to a parallel SCSI channel, passing on the bus number, initiator
 * id and speed. Identify requests are forwarded to a common helper together with this object and a
 * name for the operation.
 */
#include "RaidModel/Implementation/Qel/Channels/QelSCSIChannel.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"

STOR_NAMESPACE_BEGIN

QelSCSIChannel::QelSCSIChannel(QelAdapter* adapter, const _tagREZ_CHANNEL_ENUM_INFO* info, EnumSpeed speed)
    : QelChannel(adapter, info, adapter, info != nullptr ? info->bus : 0,
                 info != nullptr ? static_cast<unsigned long>(static_cast<uint32_t>(info->initiatorId)) : 0, speed) {
  // A null record gives bus 0 and initiator id 0. The id comes before the speed in the base's
  // arguments, while the SATA channel passes the speed first, so the two calls are not
  // interchangeable.
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSCSIChannel::QelSCSIChannel(QelAdapter *, ...)");
}

// The copy takes its adapter from the first argument, and right must not be null.
QelSCSIChannel::QelSCSIChannel(QelAdapter* adapter, QelSCSIChannel* right) : QelChannel(adapter, *right) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSCSIChannel::QelSCSIChannel(QelSCSIChannel *)");
}

QelSCSIChannel::~QelSCSIChannel() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelSCSIChannel::~QelSCSIChannel()");
}

bool QelSCSIChannel::isInstanceOf(const char* name) const {
  return isClassName(name, "QelSCSIChannel") || SCSIChannel::isInstanceOf(name);
}

const char* QelSCSIChannel::typeName() const { return "QelSCSIChannel"; }

Ret QelSCSIChannel::identifyDevice(bool on) {
  return qelChannelIdentify(*this, on, "QelSCSIChannel::identifyDevice()", __FILE__);
}

STOR_NAMESPACE_END
