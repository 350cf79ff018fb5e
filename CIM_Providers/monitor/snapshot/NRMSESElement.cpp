/*
 * Keeps the type, status and descriptor of one SES element and a snapshot copy of each SAS PHY
 * below it. NRMSES2Enclosure creates these nodes and calls the form of build that fits its own
 * source, live or XML. The PHYs are built the same way one level down, so a whole branch is filled
 * by nested build calls.
 */
#include "CIM_Providers/monitor/snapshot/NRMSESElement.h"

#include <cstring>

#include "CIM_Providers/monitor/snapshot/NRMSASPhy.h"
#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Serialization/Writer.h"

CIM_NAMESPACE_BEGIN

NRMSESElement::NRMSESElement() = default;

NRMSESElement::~NRMSESElement() = default;

// Also answers to "SESElement", so a search by the base name finds it; names beyond these two are
// refused without asking the base class.
bool NRMSESElement::isInstanceOf(const char* name) const {
  return name != nullptr && (std::strcmp(name, "NRMSESElement") == 0 || std::strcmp(name, "SESElement") == 0);
}

void NRMSESElement::writeTo(STORLIB_NS::Writer* writer) const {
  // Calls RaidObject directly, passing over SESElement, and then writes the three values itself.
  RaidObject::writeTo(writer);
  writer->writeULong("status", getStatus());
  writer->writeString("descriptor", getDescriptor());
  writer->writeInt("elementType", static_cast<int>(elementType));
}

void NRMSESElement::build(STORLIB_NS::SESElement* live) {
  if (live == nullptr) return;
  elementType = live->getType();
  status = live->getStatus();
  const char* text = live->getDescriptor();
  // A null pointer must not be assigned to a string, so a missing descriptor becomes the empty
  // text.
  descriptor = text != nullptr ? text : "";
  for (STORLIB_NS::RaidObject* child : live->getChildren()) {
    if (child == nullptr || !child->isInstanceOf("SASPhy")) continue;
    auto* phy = new NRMSASPhy();
    phy->build(static_cast<STORLIB_NS::SASPhy*>(child));
    addChild(phy);
  }
}

void NRMSESElement::build(STORLIB_NS::SimpleXmlParser& parser) {
  snapshot::readElement(parser, "SESElement", *this, {}, [this](STORLIB_NS::SimpleXmlParser& p) {
    if (std::strcmp(p.elementName, "SASPhy") != 0) return false;
    snapshot::readChild<NRMSASPhy>(p, *this);
    return true;
  });
  // The attributes are converted only after readElement has reached the end of the element.
  elementType = static_cast<unsigned int>(attributeList.GetULong("elementType"));
  status = static_cast<unsigned long>(attributeList.GetLong("status"));
  descriptor = snapshot::textValue(attributeList, "descriptor");
}

CIM_NAMESPACE_END
