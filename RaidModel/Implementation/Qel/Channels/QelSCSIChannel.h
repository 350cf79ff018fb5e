#pragma once
// QelSCSIChannel: a parallel SCSI bus of a controller of the family, made by
// the controller's tree build from a channel record, or copied into a
// replicated tree.

#include "RaidModel/Implementation/Qel/Channels/QelChannel.h"
#include "RaidModel/Interface/Channels/SCSIChannel.h"

STOR_NAMESPACE_BEGIN

class QelSCSIChannel : public QelChannel<SCSIChannel> {
 public:
  QelSCSIChannel(QelAdapter* adapter, const _tagREZ_CHANNEL_ENUM_INFO* info, EnumSpeed speed);
  QelSCSIChannel(QelAdapter* adapter, QelSCSIChannel* right);
  ~QelSCSIChannel() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  // Switches the identify light of every hard drive on the channel.
  Ret identifyDevice(bool on) override;
};

STOR_NAMESPACE_END
