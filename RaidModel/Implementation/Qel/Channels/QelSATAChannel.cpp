/*
 * Adapts the shared channel base to a SATA channel, built either from a channel record or from an
 * existing channel for another adapter. Identify requests go to the helper shared with the other
 * channel classes.
 */
#include "RaidModel/Implementation/Qel/Channels/QelSATAChannel.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"

STOR_NAMESPACE_BEGIN

QelSATAChannel::QelSATAChannel(QelAdapter* adapter, const _tagREZ_CHANNEL_ENUM_INFO* info, EnumSpeed speed)
    : QelChannel(adapter, info, adapter, info != nullptr ? info->bus : 0, speed,
                 info != nullptr ? static_cast<unsigned long>(static_cast<uint32_t>(info->attribute)) : 0) {
  // A null record gives bus 0 and attribute 0. The attribute passes through uint32_t so that a
  // negative value is not sign-extended where unsigned long has 64 bits: -1 becomes 4294967295.
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSATAChannel::QelSATAChannel(QelAdapter *, ...)");
}

// The source channel is dereferenced at once, so right must not be null.
QelSATAChannel::QelSATAChannel(QelAdapter* adapter, QelSATAChannel* right) : QelChannel(adapter, *right) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSATAChannel::QelSATAChannel(QelSATAChannel *)");
}

QelSATAChannel::~QelSATAChannel() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSATAChannel::QelSATAChannel(QelAdapter *, ...)");
}

bool QelSATAChannel::isInstanceOf(const char* name) const {
  return isClassName(name, "QelSATAChannel") || SATAChannel::isInstanceOf(name);
}

const char* QelSATAChannel::typeName() const { return "QelSATAChannel"; }

Ret QelSATAChannel::identifyDevice(bool on) {
  return qelChannelIdentify(*this, on, "QelSATAChannel::identifyDevice()", __FILE__);
}

STOR_NAMESPACE_END
