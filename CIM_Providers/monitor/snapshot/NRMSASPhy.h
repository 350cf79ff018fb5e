#pragma once
// NRMSASPhy: a SAS PHY in the monitor's snapshot, element "SASPhy", under a
// controller, a hard drive or an SES element.

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidModel/Interface/Channels/SASPhy.h"

CIM_NAMESPACE_BEGIN

class NRMSASPhy : public STORLIB_NS::SASPhy {
 public:
  NRMSASPhy();
  ~NRMSASPhy() override;

  bool isInstanceOf(const char* name) const override;
  void build(STORLIB_NS::SASPhy* live);
  void build(STORLIB_NS::SimpleXmlParser& parser);
};

CIM_NAMESPACE_END
