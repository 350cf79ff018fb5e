#pragma once
// SESSasDetails: the SAS facts of a device or array device slot that the
// enclosure's additional element status reports, shared by SESDeviceSAS and
// SESArrayDeviceSAS. The PHY list borrows the element's SASPhy children.

#include <cstdint>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class RaidObject;
class SASPhy;
class SimpleXmlParser;
class Writer;
class XmlAttributeValues;

class SESSasDetails {
 public:
  // The start values of an element read from XML.
  SESSasDetails();
  SESSasDetails(bool notAllPhys, bool eip, bool invalid, unsigned long elementIndex, unsigned int descriptorType,
                unsigned long bayNumber, unsigned long numberOfPhys);

  bool notAllPhys;
  bool eip;
  bool invalid;
  unsigned long elementIndex;
  unsigned int descriptorType;
  unsigned long bayNumber;
  unsigned long numberOfPhys;
  uint64_t sasAddress[2];
  std::vector<SASPhy*> sasPhys;

 protected:
  void writeSasAttributes(Writer* writer) const;
  // Values read with SESElement::elementAttributeTable().
  void readSasAttributes(const XmlAttributeValues& values);
  void notePhy(RaidObject* descendant);
  void forgetPhy(RaidObject* descendant);
  // Collects the element's attributes (the "typeName" event it stands on
  // included) and reads its "SASPhy" children into owner, up to the
  // element's end event.
  static void readSasElement(RaidObject* owner, SimpleXmlParser& parser);
};

STOR_NAMESPACE_END
