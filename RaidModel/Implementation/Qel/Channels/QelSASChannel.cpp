/*
 * Supplies the SAS kind of controller channel as a thin layer over the QelChannel template, which
 * builds the base, the attachment and, for a replica, the devices. One constructor starts from an
 * API record and the other copies a channel onto another controller.
 */
#include "RaidModel/Implementation/Qel/Channels/QelSASChannel.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"

STOR_NAMESPACE_BEGIN

QelSASChannel::QelSASChannel(QelAdapter* adapter, const _tagREZ_CHANNEL_ENUM_INFO* info, EnumSpeed speed)
    : QelChannel(adapter, info, adapter, info != nullptr ? info->bus : 0, speed) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSASChannel::QelSASChannel(QelAdapter *, ...)");
}

// right must not be null, since it is dereferenced before the body runs.
QelSASChannel::QelSASChannel(QelAdapter* adapter, QelSASChannel* right) : QelChannel(adapter, *right) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelSASChannel::QelSASChannel(QelSASChannel *)");
}

QelSASChannel::~QelSASChannel() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSASChannel::~QelSASChannel(QelAdapter *, ...)");
}

bool QelSASChannel::isInstanceOf(const char* name) const {
  return isClassName(name, "QelSASChannel") || SASChannel::isInstanceOf(name);
}

const char* QelSASChannel::typeName() const { return "QelSASChannel"; }

Ret QelSASChannel::identifyDevice(bool on) {
  return qelChannelIdentify(*this, on, "QelSASChannel::identifyDevice()", __FILE__);
}

STOR_NAMESPACE_END
