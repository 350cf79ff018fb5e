/*
 * Moves the values of one PHY between argument list, object and XML. The other constructors first
 * run the empty one, so the fields have defined values before any source is applied. For XML
 * input, build() collects the attributes into the node's list, finds each by its slot in a static
 * table and converts it to the field's type; writeTo sends the fields out under the same names.
 * The error log's PHY number and counters stay outside that round trip and travel only through the
 * long constructor and copyFields.
 */
#include "RaidModel/Interface/Channels/SASPhy.h"

#include <cstring>

#include "RaidLib/Util/BoundedCopy.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/XmlReading/XmlEntities.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

// The numeric fields of a PHY made empty start at 0; every creator sets what
// it needs.
SASPhy::SASPhy()
    : attachedDeviceType(SAS_DEVICE_TYPE_NONE),
      negPhyLinkRate(SAS_NEG_LINK_RATE_UNKNOWN),
      initiatorProtocols(0),
      targetProtocols(0),
      attachedInitiatorProtocols(0),
      attachedTargetProtocols(0),
      SASaddress{},
      attachedSASaddress{},
      attachedPhyID(0),
      progMinPhyLinkRate(SAS_PROG_LINK_RATE_UNKNOWN),
      progMaxPhyLinkRate(SAS_PROG_LINK_RATE_UNKNOWN),
      hwMinPhyLinkRate(SAS_HW_LINK_RATE_UNKNOWN),
      hwMaxPhyLinkRate(SAS_HW_LINK_RATE_UNKNOWN),
      phyChangeCount(0),
      virtualPhy(false),
      pathTimeout(0),
      routingType(SAS_ROUTING_DIRECT),
      errorLogPhyID(0),
      errorLogCounters{} {}

// The parameter names differ from the fields so that the assignments below reach the members
// without "this->".
SASPhy::SASPhy(unsigned long phyID, const char* address, unsigned char initiator, unsigned char target,
               unsigned long attachedPhy, const char* attachedAddress, unsigned char attachedInitiator,
               unsigned char attachedTarget, EnumSASDeviceType attachedType, EnumSASNegotiatedLinkRate negRate,
               EnumSASProgrammedLinkRate progMin, EnumSASProgrammedLinkRate progMax, EnumSASHardwareLinkRate hwMin,
               EnumSASHardwareLinkRate hwMax, unsigned char changeCount, bool isVirtual, unsigned char timeout,
               EnumSASRoutingType routing, unsigned char logPhyID, unsigned int counter0, unsigned int counter1,
               unsigned int counter2, unsigned int counter3)
    : SASPhy() {
  // The PHY's number is kept in the inherited address, not in a field of its own; getPhyID reads
  // it from there.
  addr2.sasPhyID = phyID;
  attachedDeviceType = attachedType;
  negPhyLinkRate = negRate;
  initiatorProtocols = initiator;
  targetProtocols = target;
  attachedInitiatorProtocols = attachedInitiator;
  attachedTargetProtocols = attachedTarget;
  // The setters copy the text into the object's buffers, so the caller's strings need not outlive
  // the call.
  setSASaddress(address);
  setAttachedSASaddress(attachedAddress);
  attachedPhyID = attachedPhy;
  progMinPhyLinkRate = progMin;
  progMaxPhyLinkRate = progMax;
  hwMinPhyLinkRate = hwMin;
  hwMaxPhyLinkRate = hwMax;
  phyChangeCount = changeCount;
  virtualPhy = isVirtual;
  pathTimeout = timeout;
  routingType = routing;
  errorLogPhyID = logPhyID;
  errorLogCounters[0] = counter0;
  errorLogCounters[1] = counter1;
  errorLogCounters[2] = counter2;
  errorLogCounters[3] = counter3;
}

// The tree part is a fresh node; only the PHY's number and fields are taken.
SASPhy::SASPhy(const SASPhy& other) : SASPhy() { copyFields(other); }

// The empty constructor runs to its end before the body, so build() works on a complete node.
SASPhy::SASPhy(SimpleXmlParser& parser) : SASPhy() {
  attributeList.setInitElements(13);
  build(parser);
}

SASPhy::~SASPhy() {}

SASPhy& SASPhy::operator=(const SASPhy& other) {
  // The test also keeps the address setters from copying a buffer onto itself.
  if (this != &other) copyFields(other);
  return *this;
}

// Leaves out the attribute list and the tree links, so an assigned PHY stays where it is in its
// own tree.
void SASPhy::copyFields(const SASPhy& other) {
  addr2.sasPhyID = other.addr2.sasPhyID;
  attachedDeviceType = other.attachedDeviceType;
  negPhyLinkRate = other.negPhyLinkRate;
  initiatorProtocols = other.initiatorProtocols;
  targetProtocols = other.targetProtocols;
  attachedInitiatorProtocols = other.attachedInitiatorProtocols;
  attachedTargetProtocols = other.attachedTargetProtocols;
  setSASaddress(other.SASaddress);
  setAttachedSASaddress(other.attachedSASaddress);
  attachedPhyID = other.attachedPhyID;
  progMinPhyLinkRate = other.progMinPhyLinkRate;
  progMaxPhyLinkRate = other.progMaxPhyLinkRate;
  hwMinPhyLinkRate = other.hwMinPhyLinkRate;
  hwMaxPhyLinkRate = other.hwMaxPhyLinkRate;
  phyChangeCount = other.phyChangeCount;
  virtualPhy = other.virtualPhy;
  pathTimeout = other.pathTimeout;
  routingType = other.routingType;
  errorLogPhyID = other.errorLogPhyID;
  // sizeof covers all four counters because the member is an array; with a pointer it would give
  // only the pointer's size.
  std::memcpy(errorLogCounters, other.errorLogCounters, sizeof(errorLogCounters));
}

// The limit comes from the array itself and follows kAddressSize when that changes.
void SASPhy::setSASaddress(const char* text) { copyBounded(SASaddress, sizeof(SASaddress), text); }
void SASPhy::setAttachedSASaddress(const char* text) {
  copyBounded(attachedSASaddress, sizeof(attachedSASaddress), text);
}

bool SASPhy::isInstanceOf(const char* name) const {
  if (isClassName(name, "SASPhy")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* SASPhy::typeName() const { return "SASPhy"; }
// build() looks for the same name as a literal, so a change here needs the same change there.
const char* SASPhy::serializedName() const { return "SASPhy"; }

Ret SASPhy::getPhySASDfeInfo(_DFE_RESP_STRUCT&) { return Ret(RETURN_NOT_SUPPORTED); }

void SASPhy::writeTo(Writer* writer) const {
  // The PHY's own number belongs to the address and is left to the base class; only the attached
  // PHY's number is written below.
  RaidObject::writeTo(writer);
  writer->writeString("SASaddress", SASaddress);
  // The unsigned char fields widen to int without a sign, so they are written as 0 to 255.
  writer->writeInt("initiatorProtocols", initiatorProtocols);
  writer->writeInt("targetProtocols", targetProtocols);
  // Keeps the low 32 bits where unsigned long is wider, then reinterprets them as signed:
  // 0xFFFFFFFF is written as -1.
  writer->writeInt("attachedPhyID", static_cast<int>(static_cast<uint32_t>(attachedPhyID)));
  writer->writeString("attachedSASaddress", attachedSASaddress);
  writer->writeInt("attachedInitiatorProtocols", attachedInitiatorProtocols);
  writer->writeInt("attachedTargetProtocols", attachedTargetProtocols);
  writer->writeInt("attachedDeviceType", attachedDeviceType);
  writer->writeInt("negPhyLinkRate", negPhyLinkRate);
  writer->writeInt("progMinPhyLinkRate", progMinPhyLinkRate);
  writer->writeInt("progMaxPhyLinkRate", progMaxPhyLinkRate);
  writer->writeInt("hwMinPhyLinkRate", hwMinPhyLinkRate);
  writer->writeInt("hwMaxPhyLinkRate", hwMaxPhyLinkRate);
  writer->writeInt("phyChangeCount", phyChangeCount);
  writer->writeBool("virtualPhy", virtualPhy);
  writer->writeInt("pathTimeout", pathTimeout);
  writer->writeInt("routingType", routingType);
}

namespace {

// The attributes a SAS PHY reads, after the common node attributes.
enum SASPhyAttribute : unsigned int {
  // The order must match the names in phyAttributeTable one for one: kVirtualPhy is the third slot
  // after the common ones, and "virtualPhy" the third name. Swapping two entries on one side still
  // compiles but puts values into the wrong fields. The order in writeTo is free, since attributes
  // are found by name.
  kSASaddress = RaidObject::baseAttributeCount,
  kAttachedSASaddress,
  kVirtualPhy,
  kAttachedDeviceType,
  kNegPhyLinkRate,
  kInitiatorProtocols,
  kTargetProtocols,
  kAttachedInitiatorProtocols,
  kAttachedTargetProtocols,
  kAttachedPhyID,
  kProgMinPhyLinkRate,
  kProgMaxPhyLinkRate,
  kHwMinPhyLinkRate,
  kHwMaxPhyLinkRate,
  kPhyChangeCount,
  kPathTimeout,
  kRoutingType,
};

// The table is built on the first call and then shared by all PHYs; the local static makes that
// first build happen once even with several threads.
const XmlAttributeTable& phyAttributeTable() {
  static const XmlAttributeTable table(
      RaidObject::baseAttributeTable(),
      {"SASaddress", "attachedSASaddress", "virtualPhy", "attachedDeviceType", "negPhyLinkRate", "initiatorProtocols",
       "targetProtocols", "attachedInitiatorProtocols", "attachedTargetProtocols", "attachedPhyID",
       "progMinPhyLinkRate", "progMaxPhyLinkRate", "hwMinPhyLinkRate", "hwMaxPhyLinkRate", "phyChangeCount",
       "pathTimeout", "routingType"});
  return table;
}

}  // namespace

// Collects the element's attributes first, then sets every field, present or
// not: texts empty and numbers 0 when absent.
void SASPhy::build(SimpleXmlParser& parser) {
  // Has to come first: the lookup below works on attributeList, which this call fills.
  readElementAttributes(parser, "SASPhy");
  const XmlAttributeValues v(phyAttributeTable(), attributeList);
  applyBaseAttributes(v);
  // No has() test here, unlike Channel::build, where an absent attribute keeps the field's earlier
  // value.
  copyXmlText(SASaddress, sizeof(SASaddress), v.text(kSASaddress));
  copyXmlText(attachedSASaddress, sizeof(attachedSASaddress), v.text(kAttachedSASaddress));
  virtualPhy = v.asBool(kVirtualPhy);
  // Codes are cast without a range check, so a value with no named enumerator, such as 9, is kept
  // and written out again as 9.
  attachedDeviceType = static_cast<EnumSASDeviceType>(v.asLong(kAttachedDeviceType));
  negPhyLinkRate = static_cast<EnumSASNegotiatedLinkRate>(v.asLong(kNegPhyLinkRate));
  // The cast to unsigned char keeps the low 8 bits: 255 stays 255, while 300 becomes 44. The same
  // holds for the other one-byte fields.
  initiatorProtocols = static_cast<unsigned char>(v.asLong(kInitiatorProtocols));
  targetProtocols = static_cast<unsigned char>(v.asLong(kTargetProtocols));
  attachedInitiatorProtocols = static_cast<unsigned char>(v.asLong(kAttachedInitiatorProtocols));
  attachedTargetProtocols = static_cast<unsigned char>(v.asLong(kAttachedTargetProtocols));
  // A negative number wraps to a large unsigned one: -1 becomes the largest unsigned long.
  attachedPhyID = static_cast<unsigned long>(v.asLong(kAttachedPhyID));
  progMinPhyLinkRate = static_cast<EnumSASProgrammedLinkRate>(v.asLong(kProgMinPhyLinkRate));
  progMaxPhyLinkRate = static_cast<EnumSASProgrammedLinkRate>(v.asLong(kProgMaxPhyLinkRate));
  hwMinPhyLinkRate = static_cast<EnumSASHardwareLinkRate>(v.asLong(kHwMinPhyLinkRate));
  hwMaxPhyLinkRate = static_cast<EnumSASHardwareLinkRate>(v.asLong(kHwMaxPhyLinkRate));
  phyChangeCount = static_cast<unsigned char>(v.asLong(kPhyChangeCount));
  pathTimeout = static_cast<unsigned char>(v.asLong(kPathTimeout));
  routingType = static_cast<EnumSASRoutingType>(v.asLong(kRoutingType));
}

STOR_NAMESPACE_END
