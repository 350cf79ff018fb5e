#pragma once
// SATAChannel: a group of SATA ports; adds the number of ports.

#include "RaidModel/Interface/Channels/Channel.h"

STOR_NAMESPACE_BEGIN

class SATAChannel : public Channel {
 public:
  SATAChannel();
  SATAChannel(Adapter* adapter, unsigned long channelID, EnumSpeed speed, unsigned long portCount);
  SATAChannel(Adapter* adapter, const SATAChannel& other);
  SATAChannel(const SATAChannel& other);
  SATAChannel(Adapter* adapter, SimpleXmlParser& parser);
  ~SATAChannel() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;

  using Channel::build;
  // Reads the channel's element and the devices inside it.
  void build(Adapter* adapter, SimpleXmlParser& parser);

  unsigned long getPortCount() const { return portCount; }

  bool operator==(const SATAChannel& other) const;
  bool operator!=(const SATAChannel& other) const { return !(*this == other); }
  SATAChannel& operator=(const SATAChannel& other);

  unsigned long portCount;
};

STOR_NAMESPACE_END
