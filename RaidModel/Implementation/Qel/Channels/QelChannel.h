#pragma once
// QelChannel<Base>: what the controller family's three channel classes
// (QelSCSIChannel, QelSATAChannel, QelSASChannel) add to their object-model
// bus class: the controller object and the QelChannelAttach that holds the
// channel record, the attachment's values, and the copy of the channel's
// SES-2 enclosures and hard drives into a replicated tree.

#include <utility>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Implementation/Qel/Channels/QelChannelAttach.h"
#include "RaidModel/Implementation/Qel/Channels/QelChannelParts.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;

template <class Base>
class QelChannel : public Base {
 public:
  // The attachment's values; 0 (false) without a channel attachment.
  bool getIsClustered() const { return qelChannelIsClustered(*this); }
  bool getIsPaused() const { return qelChannelIsPaused(*this); }
  int getRezChanStatus() const { return qelChannelStatus(*this); }
  unsigned int getClusterPartnerID() const { return qelChannelPartnerID(*this); }

  QelAdapter* qelAdapter = nullptr;     // not owned
  QelChannelAttach* pAttach = nullptr;  // owned by the node as its attachment

 protected:
  // From a record: the base from baseArgs, then the attachment.
  template <class... BaseArgs>
  QelChannel(QelAdapter* adapter, const _tagREZ_CHANNEL_ENUM_INFO* info, BaseArgs&&... baseArgs)
      : Base(std::forward<BaseArgs>(baseArgs)...), qelAdapter(adapter) {
    pAttach = new QelChannelAttach(this, info);
  }
  // The replication copy: the base copied onto adapter, a copy of right's
  // attachment (an empty one when it has none), then its devices.
  QelChannel(QelAdapter* adapter, const QelChannel& right)
      : Base(adapter, static_cast<const Base&>(right)), qelAdapter(adapter) {
    const QelChannelAttach* source = qelChannelAttachOf(right);
    pAttach = source != nullptr ? new QelChannelAttach(this, *source) : new QelChannelAttach(this, nullptr);
    qelCopyChannelDevices(adapter, this, right);
  }
};

STOR_NAMESPACE_END
