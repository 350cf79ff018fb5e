/*
 * Builds an SES-2 enclosure node with its SES elements, either from a live enclosure or from a
 * stored "SESEnclosureDevice" element. The device values common to snapshot devices go through
 * copyDeviceFields and takeDeviceAttributes, while this class adds the children and the
 * sesDataValid flag. The constructor's adapter and channel must be in place before the XML build,
 * which takes their numbers from these links.
 */
#include "CIM_Providers/monitor/snapshot/NRMSES2Enclosure.h"

#include <cstring>

#include "CIM_Providers/monitor/snapshot/NRMSESElement.h"
#include "CIM_Providers/monitor/snapshot/SnapshotDevice.h"
#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "RaidModel/Serialization/Writer.h"

CIM_NAMESPACE_BEGIN

NRMSES2Enclosure::NRMSES2Enclosure(STORLIB_NS::Adapter* owner, STORLIB_NS::Channel* on) {
  setAdapter(owner);
  setChannel(on);
  sesDataValid = false;
}

NRMSES2Enclosure::~NRMSES2Enclosure() = default;

bool NRMSES2Enclosure::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "NRMSES2Enclosure") == 0) return true;
  return SES2EnclosureDevice::isInstanceOf(name);
}

// Must stay the same text as the element name that the XML form of build looks for, or a written
// enclosure is not recognised when read back.
const char* NRMSES2Enclosure::serializedName() const { return "SESEnclosureDevice"; }

void NRMSES2Enclosure::writeTo(STORLIB_NS::Writer* writer) const {
  SES2EnclosureDevice::writeTo(writer);
  writer->writeBool("sesDataValid", sesDataValid);
}

void NRMSES2Enclosure::build(STORLIB_NS::SES2EnclosureDevice* live) {
  if (live == nullptr) return;
  snapshot::copyDeviceFields(*this, *live);
  for (STORLIB_NS::RaidObject* child : live->getChildren()) {
    // Other kinds of children are left out of the snapshot; the test also makes the static_cast
    // below valid.
    if (child == nullptr || !child->isInstanceOf("SESElement")) continue;
    auto* element = new NRMSESElement();
    element->build(static_cast<STORLIB_NS::SESElement*>(child));
    addChild(element);
  }
  sesDataValid = live->isSESDataValid();
}

void NRMSES2Enclosure::build(STORLIB_NS::SimpleXmlParser& parser) {
  snapshot::readElement(parser, "SESEnclosureDevice", *this, {"deviceID"}, [this](STORLIB_NS::SimpleXmlParser& p) {
    if (std::strcmp(p.elementName, "SESElement") != 0) return false;
    snapshot::readChild<NRMSESElement>(p, *this);
    return true;
  });
  // Needs the attribute list filled by readElement. The device number is already in the address by
  // now, because "deviceID" was named as an address attribute.
  snapshot::takeDeviceAttributes(*this);
  sesDataValid = attributeList.GetBool("sesDataValid");
}

CIM_NAMESPACE_END
