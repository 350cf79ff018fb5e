#pragma once
// SASChannel: a SAS domain; the only bus on which SES-2 enclosure devices are read from XML.

#include "RaidModel/Interface/Channels/Channel.h"

STOR_NAMESPACE_BEGIN

class SASChannel : public Channel {
 public:
  SASChannel();
  SASChannel(Adapter* adapter, unsigned long channelID, EnumSpeed speed);
  SASChannel(Adapter* adapter, const SASChannel& other);
  SASChannel(const SASChannel& other);
  SASChannel(Adapter* adapter, SimpleXmlParser& parser);
  ~SASChannel() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;

  using Channel::build;
  // Reads the channel's element and the devices inside it.
  void build(Adapter* adapter, SimpleXmlParser& parser);

  bool operator==(const SASChannel& other) const;
  bool operator!=(const SASChannel& other) const { return !(*this == other); }
  SASChannel& operator=(const SASChannel& other);
};

STOR_NAMESPACE_END
