/*
 * Keeps the state of a SES enclosure, sorts the SES elements below it into lists by kind, and
 * answers fan, power supply, temperature and alarm queries from their status words. Elements
 * arrive through addChild(), which numbers them, while descendantAdded() and descendantRemoved()
 * keep the kind lists in step with the tree. The queries walk the direct children instead of those
 * lists, so an index there counts the children of one type in order. The XML reader creates
 * elements and adds them by the same route.
 */
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"

#include <cstring>
#include <memory>

#include "RaidLib/Util/BoundedCopy.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/XmlReading/XmlEntities.h"
#include "RaidModel/Interface/Tree/DropEntry.h"
#include "RaidModel/Interface/Tree/EntryAt.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDeviceSAS.h"
#include "RaidModel/Interface/Tree/UnsetField.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {

// The SPC version descriptor of SES-2 with no version claimed.
const int kSesVersionDescriptor = 992;

// The static_cast is valid only because isInstanceOf() has been checked first; null and children
// of other kinds give null, which callers skip.
const SESElement* asElement(const RaidObject* child) {
  if (child == nullptr || !child->isInstanceOf("SESElement")) return nullptr;
  return static_cast<const SESElement*>(child);
}

}  // namespace

// Every constructor calls this, because these members have no initializers of their own. The
// buffers and vectors start empty by themselves.
void SES2EnclosureDevice::initFields() {
  slotIDFromArrayDeviceBay = false;
  slotIDFromDeviceBay = false;
  slotIDFromArrayDeviceDescriptor = false;
  slotIDFromDeviceDescriptor = false;
  slotIDFromSlotAddress = false;
  slotIDMethodDetermined = false;
  // Marks an ID not assigned yet, as distinct from an enclosure numbered 0.
  enclosureId = kUnsetField;
  sesDataValid = false;
  supportedPagesValid = false;
  configurationPageValid = false;
  statusPageValid = false;
  statusPage2Valid = false;
  elementDescriptorPageValid = false;
  deviceElementStatusPageValid = false;
  page0EValid = false;
  std::memset(enclosureLogicalID, 0, sizeof(enclosureLogicalID));
  std::memset(enclosureKey, 0, sizeof(enclosureKey));
  nextItemID = 0;
}

SES2EnclosureDevice::SES2EnclosureDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SES2EnclosureDevice::SES2EnclosureDevice()");
  initFields();
}

SES2EnclosureDevice::SES2EnclosureDevice(Adapter* adapterIN, Channel* channelIN, unsigned long deviceID, char* vendorIN,
                                         char* modelIN, char* serialNumberIN, char* firmwareLevelIN,
                                         EnumPhysicalDeviceState stateIN, char* fruNumberIN)
    : PhysicalDevice(adapterIN, channelIN, deviceID, DEVICE_TYPE_ENCLOSURE_SERVICES, vendorIN, modelIN, serialNumberIN,
                     firmwareLevelIN, stateIN, fruNumberIN) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SES2EnclosureDevice::SES2EnclosureDevice(Adapter *, ...)");
  initFields();
}

// Neither the adapter nor the channel is used here, and the base is default-constructed; the
// device's data comes from the parser.
SES2EnclosureDevice::SES2EnclosureDevice(Adapter*, Channel*, SimpleXmlParser& parser) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SES2EnclosureDevice::SES2EnclosureDevice(SimpleXmlParser &xmlParser)");
  initFields();
  attributeList.setInitElements(35);
  try {
    // While this constructor runs, build() and the serializedName() it calls resolve to this
    // class, not to a subclass override.
    build(parser);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so children added before
    // the failure have to be discarded here.
    discardChildren();
    throw;
  }
}

SES2EnclosureDevice::SES2EnclosureDevice(const SES2EnclosureDevice& other) : PhysicalDevice(other) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SES2EnclosureDevice::SES2EnclosureDevice(const SES2EnclosureDevice &)");
  // Gives every field a defined value first; the assignments below then replace those that are
  // copied. The kind lists are not among them, since their pointers refer to elements in the other
  // device's tree.
  initFields();
  supportedPagesValid = other.supportedPagesValid;
  configurationPageValid = other.configurationPageValid;
  statusPageValid = other.statusPageValid;
  statusPage2Valid = other.statusPage2Valid;
  elementDescriptorPageValid = other.elementDescriptorPageValid;
  deviceElementStatusPageValid = other.deviceElementStatusPageValid;
  page0EValid = other.page0EValid;
  sesDataValid = other.sesDataValid;
  slotIDMethodDetermined = other.slotIDMethodDetermined;
  slotIDFromArrayDeviceBay = other.slotIDFromArrayDeviceBay;
  slotIDFromDeviceBay = other.slotIDFromDeviceBay;
  slotIDFromArrayDeviceDescriptor = other.slotIDFromArrayDeviceDescriptor;
  slotIDFromDeviceDescriptor = other.slotIDFromDeviceDescriptor;
  slotIDFromSlotAddress = other.slotIDFromSlotAddress;
  enclosureId = other.enclosureId;
  copyBounded(enclosureLogicalID, sizeof(enclosureLogicalID), other.enclosureLogicalID);
  copyBounded(enclosureKey, sizeof(enclosureKey), other.enclosureKey);
  configurationPage = other.configurationPage;
  statusPage = other.statusPage;
  statusPage2 = other.statusPage2;
  elementDescriptorPage = other.elementDescriptorPage;
  deviceElementStatusPage = other.deviceElementStatusPage;
  page0E = other.page0E;
}

SES2EnclosureDevice::~SES2EnclosureDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SES2EnclosureDevice::~SES2EnclosureDevice()");
}

bool SES2EnclosureDevice::isInstanceOf(const char* name) const {
  if (isClassName(name, "SES2EnclosureDevice")) return true;
  return PhysicalDevice::isInstanceOf(name);
}

const char* SES2EnclosureDevice::typeName() const { return "SES2EnclosureDevice"; }
// Differs from typeName() on purpose of matching: build() compares XML element names with this
// text, so changing it stops existing XML from being recognised.
const char* SES2EnclosureDevice::serializedName() const { return "SESEnclosureDevice"; }

// Numbers follow the order of adding, starting at 0, and a removed child's number is not given out
// again here.
void SES2EnclosureDevice::numberChild(RaidObject* child) {
  child->getAddr2().itemID = nextItemID;
  ++nextItemID;
}

void SES2EnclosureDevice::addChild(RaidObject* child) {
  if (child == nullptr) return;
  numberChild(child);
  RaidObject::addChild(child);
}

// The position affects only the place among the children. A third child inserted at position 0
// still gets itemID 2.
void SES2EnclosureDevice::addChild(RaidObject* child, unsigned long position) {
  if (child == nullptr) return;
  numberChild(child);
  RaidObject::addChild(child, position);
}

// Each element goes into sesElements and then into one of the device, array device or other lists.
// The SAS lists are additional: an element that is both a SESArrayDevice and a SESArrayDeviceSAS
// ends up in three lists.
void SES2EnclosureDevice::descendantAdded(RaidObject* d) {
  PhysicalDevice::descendantAdded(d);
  if (d == nullptr || !d->isInstanceOf("SESElement")) return;
  SESElement* element = static_cast<SESElement*>(d);
  sesElements.push_back(element);
  if (d->isInstanceOf("SESDevice")) {
    sesDevices.push_back(static_cast<SESDevice*>(element));
    if (d->isInstanceOf("SESDeviceSAS")) sesDevicesSAS.push_back(static_cast<SESDeviceSAS*>(element));
  } else if (d->isInstanceOf("SESArrayDevice")) {
    sesArrayDevices.push_back(static_cast<SESArrayDevice*>(element));
    if (d->isInstanceOf("SESArrayDeviceSAS")) sesArrayDevicesSAS.push_back(static_cast<SESArrayDeviceSAS*>(element));
  } else {
    otherSESElements.push_back(element);
  }
}

void SES2EnclosureDevice::descendantRemoved(RaidObject* d) {
  PhysicalDevice::descendantRemoved(d);
  // The object is dropped from every list without asking for its type, so no list keeps a pointer
  // to an element that has left the tree.
  dropEntry(sesElements, d);
  dropEntry(otherSESElements, d);
  dropEntry(sesDevices, d);
  dropEntry(sesArrayDevices, d);
  dropEntry(sesDevicesSAS, d);
  dropEntry(sesArrayDevicesSAS, d);
}

SESElement* SES2EnclosureDevice::getSESElement(unsigned long i) const { return entryAt(sesElements, i); }
SESElement* SES2EnclosureDevice::getOtherSESElement(unsigned long i) const { return entryAt(otherSESElements, i); }
SESDevice* SES2EnclosureDevice::getSESDevice(unsigned long i) const { return entryAt(sesDevices, i); }
SESArrayDevice* SES2EnclosureDevice::getSESArrayDevice(unsigned long i) const { return entryAt(sesArrayDevices, i); }
SESDeviceSAS* SES2EnclosureDevice::getSESDeviceSAS(unsigned long i) const { return entryAt(sesDevicesSAS, i); }
SESArrayDeviceSAS* SES2EnclosureDevice::getSESArrayDeviceSAS(unsigned long i) const {
  return entryAt(sesArrayDevicesSAS, i);
}

// --- status queries ---

const SESElement* SES2EnclosureDevice::nthElementOfType(unsigned int type, unsigned int n) const {
  unsigned int seen = 0;
  for (RaidObject* child : children) {
    const SESElement* element = asElement(child);
    if (element == nullptr || element->getType() != type) continue;
    if (seen == n) return element;
    ++seen;
  }
  return nullptr;
}

unsigned short SES2EnclosureDevice::countElementsOfType(unsigned int type) const {
  unsigned short count = 0;
  for (RaidObject* child : children) {
    const SESElement* element = asElement(child);
    if (element != nullptr && element->getType() == type) ++count;
  }
  return count;
}

unsigned short SES2EnclosureDevice::getPowerSupplyCount() const { return countElementsOfType(SES_ELEMENT_POWER_SUPPLY); }
unsigned short SES2EnclosureDevice::getFanCount() const { return countElementsOfType(SES_ELEMENT_COOLING); }
unsigned short SES2EnclosureDevice::getTempSensorCount() const {
  return countElementsOfType(SES_ELEMENT_TEMPERATURE_SENSOR);
}

namespace {
EnumSESStatusCodes statusCodeOf(const SESElement* element) {
  if (element == nullptr) return SES_STATUS_UNKNOWN;
  // Status byte 0 is the lowest byte of the word, and its low four bits are the code. A byte of
  // 0x21 therefore gives 1, SES_STATUS_OK; the upper bits are other flags and must be masked off.
  return static_cast<EnumSESStatusCodes>(element->getStatus() & 0x0f);
}
}  // namespace

EnumSESStatusCodes SES2EnclosureDevice::getPowerSupplyStatus(unsigned short n) const {
  return statusCodeOf(nthElementOfType(SES_ELEMENT_POWER_SUPPLY, n));
}
EnumSESStatusCodes SES2EnclosureDevice::getFanStatus(unsigned short n) const {
  return statusCodeOf(nthElementOfType(SES_ELEMENT_COOLING, n));
}
EnumSESStatusCodes SES2EnclosureDevice::getTempSensorStatus(unsigned short n) const {
  return statusCodeOf(nthElementOfType(SES_ELEMENT_TEMPERATURE_SENSOR, n));
}

// The speed is an 11-bit number in units of 10 rpm: its top three bits are in byte 1 and the rest
// in byte 2. With byte 1 at 0x01 and byte 2 at 0x2C, it is (256 + 44) * 10 = 3000 rpm. A result of
// 0 can mean a missing fan or a reported speed of 0.
unsigned int SES2EnclosureDevice::getFanSpeed(unsigned short n) const {
  const SESElement* fan = nthElementOfType(SES_ELEMENT_COOLING, n);
  if (fan == nullptr) return 0;
  const unsigned long word = fan->getStatus();
  const unsigned int byte1 = (word >> 8) & 0xff;
  const unsigned int byte2 = (word >> 16) & 0xff;
  return ((byte1 & 0x07) * 256 + byte2) * 10;
}

int SES2EnclosureDevice::getCelciusTemperature(unsigned int n) const {
  const SESElement* sensor = nthElementOfType(SES_ELEMENT_TEMPERATURE_SENSOR, n);
  if (sensor == nullptr) return 0x7fffffff;
  const int byte2 = static_cast<int>((sensor->getStatus() >> 16) & 0xff);
  // A raw 0 is no reading, so it gives the same 0x7fffffff as a missing sensor; callers must test
  // for that value before using the result as degrees.
  if (byte2 == 0) return 0x7fffffff;
  // SES temperatures carry an offset of 20, which lets one byte express values below zero: a raw
  // 45 is 25 degrees and a raw 1 is -19.
  return byte2 - 20;
}

unsigned int SES2EnclosureDevice::getSpeakerStatus() const {
  // Only the first alarm element is consulted. Its whole status word is returned, not just the
  // status code, and 0 stands for no alarm element.
  const SESElement* alarm = nthElementOfType(SES_ELEMENT_AUDIBLE_ALARM, 0);
  return alarm == nullptr ? 0 : static_cast<unsigned int>(alarm->getStatus());
}

bool SES2EnclosureDevice::isTempOutOfRange() const {
  for (RaidObject* child : children) {
    const SESElement* element = asElement(child);
    if (element == nullptr || element->getType() != SES_ELEMENT_TEMPERATURE_SENSOR) continue;
    const unsigned long word = element->getStatus();
    // The low four bits of byte 3 are the over- and under-temperature failure and warning flags.
    // Any one of them counts even when the status code is OK, as in the word 0x08000001. Without a
    // flag only a critical code counts; a noncritical one does not.
    if (((word >> 24) & 0x0f) != 0 || (word & 0x0f) == SES_STATUS_CRITICAL) return true;
  }
  return false;
}

// --- configuration XML ---

void SES2EnclosureDevice::writeTo(Writer* writer) const {
  PhysicalDevice::writeTo(writer);
  writer->writeInt("sesVersionDescriptor", kSesVersionDescriptor);
  writer->writeString("enclosureLogicalID", enclosureLogicalID);
  // Written even when no ID was assigned, in which case the output holds kUnsetField.
  writer->writeULong("enclosureId", enclosureId);
}

namespace {

// Frees an element that was not added to the tree, with its PHYs.
struct ElementDeleter {
  void operator()(SESElement* element) const {
    element->deleteAllChildren();
    delete element;
  }
};

}  // namespace

// Expects the parser to stand on an event already, so the current event is examined before
// parseNext() is called. The loop ends at this device's own end event or when the parser has no
// more, and the attributes gathered on the way are left to the base class.
void SES2EnclosureDevice::build(SimpleXmlParser& parser) {
  bool more = true;
  while (more) {
    const char* name = parser.elementName;
    const uint64_t flags = parser.eventFlags;
    if (name != nullptr && std::strcmp(name, serializedName()) == 0) {
      // Leaving here skips parseNext(), so the parser stays on the end event.
      if (flags & SimpleXmlParser::EVENT_ELEMENT_END) break;
      if (flags & SimpleXmlParser::EVENT_ATTRIBUTE) {
        attributeList.Append(parser.attrName, parser.attrValue);
        // Children read afterwards take the device's number.
        if (parser.attrName != nullptr && std::strcmp(parser.attrName, "deviceID") == 0)
          addr2.deviceID = attributeList.GetULong("deviceID");
      }
    } else if (isClassName(name, "SESElement") && parser.attrName != nullptr &&
               (flags & SimpleXmlParser::EVENT_ATTRIBUTE) && std::strcmp(parser.attrName, "typeName") == 0) {
      // The typeName attribute decides which class to create, so nothing is built until it is
      // seen, and the element's own reader then starts from this event.
      const char* value = parser.attrValue != nullptr ? parser.attrValue : "";
      // A substring match is enough, and the order of the two tests does not matter:
      // "SESArrayDeviceSAS" does not contain "SESDeviceSAS". Any other value becomes a plain
      // SESElement.
      if (std::strstr(value, "SESDeviceSAS") != nullptr) {
        // The pointer owns the element while it is being read, so an exception from build() frees
        // it along with its children. Ownership is released only when the finished element goes to
        // addChild().
        std::unique_ptr<SESDeviceSAS, ElementDeleter> element(new SESDeviceSAS());
        element->build(parser);
        addChild(element.release());
      } else if (std::strstr(value, "SESArrayDeviceSAS") != nullptr) {
        std::unique_ptr<SESArrayDeviceSAS, ElementDeleter> element(new SESArrayDeviceSAS());
        element->build(parser);
        addChild(element.release());
      } else {
        std::unique_ptr<SESElement, ElementDeleter> element(new SESElement());
        element->readElement(parser);
        addChild(element.release());
      }
    }
    more = parser.parseNext();
  }
  // Has to follow the loop, since attributeList is complete only then.
  PhysicalDevice::build();
}

STOR_NAMESPACE_END
