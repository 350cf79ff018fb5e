#pragma once
// SESArrayDeviceSAS: an array device slot (type 0x17) for which the enclosure reported SAS details:
// element index, bay number and one SASPhy child per phy descriptor.

#include "RaidModel/Interface/Enclosures/Ses/SESArrayDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESSasDetails.h"

STOR_NAMESPACE_BEGIN

class SESArrayDeviceSAS : public SESArrayDevice, public SESSasDetails {
 public:
  // For reading from XML: status 6, no descriptor, protocol 0xF, no SAS facts.
  SESArrayDeviceSAS();
  SESArrayDeviceSAS(unsigned long status, std::string descriptor, bool notAllPhys, bool eip, bool invalid,
             unsigned long elementIndex, unsigned int descriptorType, unsigned long bayNumber,
             unsigned long numberOfPhys);
  ~SESArrayDeviceSAS() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  void writeTo(Writer* writer) const override;
  // Also lists a SASPhy descendant in sasPhys.
  void descendantAdded(RaidObject* descendant) override;
  void descendantRemoved(RaidObject* descendant) override;
  // Reads the element the parser stands in, its PHYs included.
  virtual void build(SimpleXmlParser& parser);
  using SESArrayDevice::build;
};

STOR_NAMESPACE_END
