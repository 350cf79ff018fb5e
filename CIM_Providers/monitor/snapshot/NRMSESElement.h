#pragma once
// NRMSESElement: one element of an SES-2 enclosure in the monitor's
// snapshot, element "SESElement": its type, status and descriptor, with
// the SAS PHYs below it.

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"

CIM_NAMESPACE_BEGIN

class NRMSESElement : public STORLIB_NS::SESElement {
 public:
  NRMSESElement();
  ~NRMSESElement() override;

  bool isInstanceOf(const char* name) const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;
  void build(STORLIB_NS::SESElement* live);
  void build(STORLIB_NS::SimpleXmlParser& parser);
  using SESElement::build;
};

CIM_NAMESPACE_END
