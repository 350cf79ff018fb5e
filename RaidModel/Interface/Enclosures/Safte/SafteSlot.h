#pragma once
// SafteSlot: a device slot of a SAF-TE enclosure: the SCSI ID of its device and the slot status flags.

#include "RaidModel/Interface/Enclosures/Safte/EnclosureItem.h"

STOR_NAMESPACE_BEGIN

class SimpleXmlParser;

class SafteSlot : public EnclosureItem {
 public:
  SafteSlot(Enclosure* enclosure, unsigned long scsiID, unsigned char slotStatus, unsigned long number);
  SafteSlot(Enclosure* enclosure, unsigned long number, SimpleXmlParser& parser);
  ~SafteSlot() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;
  using EnclosureItem::build;
  // Collects the element's attributes and reads them.
  virtual void build(SimpleXmlParser& parser);
  // Bits 0-2 of the SAF-TE slot status byte.
  void setSlotStatus(unsigned char status);

  unsigned long scsiID;
  bool deviceInserted;
  bool readyForInsertionRemoval;
  bool preparedForOperation;
};

STOR_NAMESPACE_END
