#pragma once
// SESElement: one element of an SES-2 enclosure (a slot, power supply, fan,
// sensor, the alarm, the enclosure itself ...): its type, its four status
// bytes and its descriptor text. A child of its SES2EnclosureDevice.

#include <string>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class SESElement : public RaidObject {
 public:
  // As read from configuration XML before its attributes: status 0, no
  // descriptor, type 0.
  SESElement();
  SESElement(unsigned long status, std::string descriptor, unsigned int elementType);
  ~SESElement() override;

  // The kind answers end here: no SES element is a "RaidObject".
  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  // The descendant takes this element's item number.
  void descendantAdded(RaidObject* descendant) override;

  virtual unsigned int getType() const;
  virtual const char* getDescriptor() const;
  // The status word; for an audible alarm its alarm state (0-4).
  virtual unsigned long getStatus() const;
  // Takes "status", "descriptor" and "elementType" from the attribute list.
  virtual void build();
  // Collects the attributes of the element the parser stands in, up to its
  // end, then builds.
  void readElement(SimpleXmlParser& parser);

  // Writes the four bytes as this element's control element through the
  // parent SES-2 enclosure; -1 when the parent is none.
  Ret setControlBytes(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3);

  // Status byte i (0-3) of the status word.
  unsigned char statusByte(unsigned int i) const { return static_cast<unsigned char>((status >> (8 * i)) & 0xff); }

  unsigned long status;
  std::string descriptor;
  unsigned int elementType;

  // The attributes the SES element classes read, in one table for all of
  // them: the common node attributes, then these slots.
  enum AttributeSlot : unsigned int {
    kStatusSlot = RaidObject::baseAttributeCount,
    kDescriptorSlot,
    kElementTypeSlot,
    kProtocolIdentifierSlot,
    kElementIndexSlot,
    kBayNumberSlot,
    kDescriptorTypeSlot,
    kNotAllPhysSlot,
    kEipSlot,
    kInvalidSlot,
  };
  static const XmlAttributeTable& elementAttributeTable();

 protected:
  // Reads the common attributes from the list, each only when present.
  void buildElementAttributes();
  // The same from values read with elementAttributeTable().
  void applyElementAttributes(const XmlAttributeValues& values);

 private:
  unsigned long alarmState() const;
};

STOR_NAMESPACE_END
