#pragma once
// NRMSES2Enclosure: an SES-2 enclosure in the monitor's snapshot, element
// "SESEnclosureDevice", with one snapshot element per SES element.

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"

CIM_NAMESPACE_BEGIN

class NRMSES2Enclosure : public STORLIB_NS::SES2EnclosureDevice {
 public:
  NRMSES2Enclosure(STORLIB_NS::Adapter* adapter, STORLIB_NS::Channel* channel);
  ~NRMSES2Enclosure() override;

  bool isInstanceOf(const char* name) const override;
  const char* serializedName() const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;
  void build(STORLIB_NS::SimpleXmlParser& parser) override;
  void build(STORLIB_NS::SES2EnclosureDevice* live);
  using SES2EnclosureDevice::build;
};

CIM_NAMESPACE_END
