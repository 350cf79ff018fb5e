#pragma once
// SCSIChannel: a parallel SCSI bus; adds the SCSI id of the controller on the bus.

#include "RaidModel/Interface/Channels/Channel.h"

STOR_NAMESPACE_BEGIN

class SCSIChannel : public Channel {
 public:
  SCSIChannel();
  SCSIChannel(Adapter* adapter, unsigned long channelID, unsigned long initiatorID, EnumSpeed speed);
  SCSIChannel(Adapter* adapter, const SCSIChannel& other);
  SCSIChannel(const SCSIChannel& other);
  SCSIChannel(Adapter* adapter, SimpleXmlParser& parser);
  ~SCSIChannel() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;

  virtual Ret setInitiatorID(unsigned long id);
  using Channel::build;
  // Reads the channel's element and the devices inside it.
  virtual void build(Adapter* adapter, SimpleXmlParser& parser);

  unsigned long getInitiatorID() const { return initiatorID; }

  bool operator==(const SCSIChannel& other) const;
  bool operator!=(const SCSIChannel& other) const { return !(*this == other); }
  SCSIChannel& operator=(const SCSIChannel& other);

  unsigned long initiatorID;
};

STOR_NAMESPACE_END
