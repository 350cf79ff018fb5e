#pragma once
// NRMChannel: a channel in the monitor's snapshot, element "Channel", with
// its hard drives and enclosures.

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidModel/Interface/Channels/Channel.h"

CIM_NAMESPACE_BEGIN

class NRMChannel : public STORLIB_NS::Channel {
 public:
  explicit NRMChannel(STORLIB_NS::Adapter* adapter);
  ~NRMChannel() override;

  bool isInstanceOf(const char* name) const override;
  void build(STORLIB_NS::Channel* live);
  void build(STORLIB_NS::SimpleXmlParser& parser);
  using Channel::build;
};

CIM_NAMESPACE_END
