/*
 * Fills a SAS PHY node either from a live SASPhy or from a stored "SASPhy" element. Both forms of
 * build set the same fields, so a value added to one belongs in the other too. The XML form first
 * lets snapshot::readElement collect the attributes into attributeList and then converts them one
 * by one. NRMSESElement creates these nodes for the PHYs below it.
 */
#include "CIM_Providers/monitor/snapshot/NRMSASPhy.h"

#include <cstring>

#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"

CIM_NAMESPACE_BEGIN

NRMSASPhy::NRMSASPhy() = default;

NRMSASPhy::~NRMSASPhy() = default;

// Answers to its own name first and leaves other names, and null, to the base class, so code that
// looks for a base type by name can still find this node.
bool NRMSASPhy::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "NRMSASPhy") == 0) return true;
  return SASPhy::isInstanceOf(name);
}

// Copies values only; no pointer to the live PHY is kept. A null source leaves the fields as they
// were.
void NRMSASPhy::build(STORLIB_NS::SASPhy* live) {
  if (live == nullptr) return;
  addr2.sasPhyID = live->getPhyID();
  // The address arrays are copied whole, as raw bytes. Both sides are the same SASPhy member, so
  // the size taken from the target fits the source as well.
  std::memcpy(SASaddress, live->SASaddress, sizeof(SASaddress));
  std::memcpy(attachedSASaddress, live->attachedSASaddress, sizeof(attachedSASaddress));
  initiatorProtocols = live->initiatorProtocols;
  targetProtocols = live->targetProtocols;
  attachedInitiatorProtocols = live->attachedInitiatorProtocols;
  attachedTargetProtocols = live->attachedTargetProtocols;
  attachedPhyID = live->attachedPhyID;
  attachedDeviceType = live->attachedDeviceType;
  negPhyLinkRate = live->negPhyLinkRate;
  progMinPhyLinkRate = live->progMinPhyLinkRate;
  progMaxPhyLinkRate = live->progMaxPhyLinkRate;
  hwMinPhyLinkRate = live->hwMinPhyLinkRate;
  hwMaxPhyLinkRate = live->hwMaxPhyLinkRate;
  phyChangeCount = live->phyChangeCount;
  virtualPhy = live->virtualPhy;
  pathTimeout = live->pathTimeout;
  routingType = live->routingType;
}

void NRMSASPhy::build(STORLIB_NS::SimpleXmlParser& parser) {
  // This has to run first, since the lines below read the list it fills. With no child reader,
  // elements nested in the PHY are skipped.
  snapshot::readElement(parser, "SASPhy", *this, {}, nullptr);
  const STORLIB_NS::XmlAttributeList_C& list = attributeList;
  using namespace STORLIB_NS;
  // The list of address attributes given to readElement is empty, so the PHY number is put into
  // the address here.
  addr2.sasPhyID = list.GetULong("phyID");
  snapshot::takeText(list, "SASaddress", SASaddress);
  snapshot::takeText(list, "attachedSASaddress", attachedSASaddress);
  // The cast keeps the low 8 bits: 255 stays 255, while 256 would become 0.
  initiatorProtocols = static_cast<unsigned char>(list.GetULong("initiatorProtocols"));
  targetProtocols = static_cast<unsigned char>(list.GetULong("targetProtocols"));
  attachedInitiatorProtocols = static_cast<unsigned char>(list.GetULong("attachedInitiatorProtocols"));
  attachedTargetProtocols = static_cast<unsigned char>(list.GetULong("attachedTargetProtocols"));
  phyChangeCount = static_cast<unsigned char>(list.GetULong("phyChangeCount"));
  pathTimeout = static_cast<unsigned char>(list.GetULong("pathTimeout"));
  attachedPhyID = list.GetULong("attachedPhyID");
  attachedDeviceType = static_cast<EnumSASDeviceType>(list.GetLong("attachedDeviceType"));
  negPhyLinkRate = static_cast<EnumSASNegotiatedLinkRate>(list.GetLong("negPhyLinkRate"));
  progMinPhyLinkRate = static_cast<EnumSASProgrammedLinkRate>(list.GetLong("progMinPhyLinkRate"));
  progMaxPhyLinkRate = static_cast<EnumSASProgrammedLinkRate>(list.GetLong("progMaxPhyLinkRate"));
  hwMinPhyLinkRate = static_cast<EnumSASHardwareLinkRate>(list.GetLong("hwMinPhyLinkRate"));
  hwMaxPhyLinkRate = static_cast<EnumSASHardwareLinkRate>(list.GetLong("hwMaxPhyLinkRate"));
  routingType = static_cast<EnumSASRoutingType>(list.GetLong("routingType"));
  virtualPhy = list.GetBool("virtualPhy");
}

CIM_NAMESPACE_END
