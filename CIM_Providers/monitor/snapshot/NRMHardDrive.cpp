/*
 * Copies a hard drive from the live model into the snapshot, writes it and restores it from the
 * file. Writing lets the base put out its attributes first and then adds the ones kept for the
 * snapshot. Reading fills the attribute list and the SAS PHY children first, and then converts the
 * attributes into the typed members, so the conversions must stay after readElement. A value that
 * is to survive a restart has to be handled in all three places: the live copy, the writer and the
 * reader.
 */
#include "CIM_Providers/monitor/snapshot/NRMHardDrive.h"

#include <cstdlib>
#include <cstring>

#include "CIM_Providers/monitor/snapshot/NRMSASPhy.h"
#include "CIM_Providers/monitor/snapshot/SnapshotDevice.h"
#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Serialization/Writer.h"

CIM_NAMESPACE_BEGIN

namespace {

// The logical-drive numbers of "assignedTo": decimal numbers separated by
// commas; the list ends at the first text that is no number.
std::vector<int32_t> logicalDriveIds(const char* text) {
  std::vector<int32_t> ids;
  for (const char* p = text; p != nullptr && *p != '\0';) {
    char* end = nullptr;
    const long id = std::strtol(p, &end, 10);
    if (end == p) break;
    ids.push_back(static_cast<int32_t>(id));
    p = std::strchr(end, ',');
    if (p != nullptr) ++p;
  }
  return ids;
}

}  // namespace

NRMHardDrive::NRMHardDrive(STORLIB_NS::Adapter* owner, STORLIB_NS::Channel* on) {
  setAdapter(owner);
  setChannel(on);
}

NRMHardDrive::~NRMHardDrive() = default;

bool NRMHardDrive::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "NRMHardDrive") == 0) return true;
  return HardDrive::isInstanceOf(name);
}

void NRMHardDrive::writeTo(STORLIB_NS::Writer* writer) const {
  HardDrive::writeTo(writer);
  writer->writeULong("pmState", pmState);
  // This method is const, so LDPath itself offers only read-only characters; the local copy
  // supplies writable ones.
  std::string path = LDPath;
  writer->writeASCIIString("LDPath", path.data());
  // Read by the drive comparisons, left out by the attributes above.
  writer->writeBool("taskInProgress", taskInProgress);
  writer->writeBool("VandrellAssigned", VandrellAssigned);
}

// A null drive leaves the object as it was. The values are copied one by one, so a new field of
// the live drive does not reach the snapshot until it is added here.
void NRMHardDrive::build(STORLIB_NS::HardDrive* live) {
  if (live == nullptr) return;
  snapshot::copyDeviceFields(*this, *live);
  size = live->size;
  pfaError = live->pfaError;
  pfaSupported = live->pfaSupported;
  OSPartition = live->OSPartition;
  taskInProgress = live->taskInProgress;
  pmState = live->pmState;
  writeCacheEnable = live->writeCacheEnable;
  writeCacheEnableSupported = live->writeCacheEnableSupported;
  // What the drive comparisons also read: pool membership, JBOD and the
  // logical drives a dedicated spare serves.
  VandrellAssigned = live->VandrellAssigned;
  jbod = live->jbod;
  assignedTo = live->getAssignedTo();
  for (STORLIB_NS::RaidObject* child : live->getChildren()) {
    // The type check is what makes the static_cast below valid; null entries and children of other
    // kinds are passed over.
    if (child == nullptr || !child->isInstanceOf("SASPhy")) continue;
    // The snapshot gets its own PHY object, since the live one stays a child of the live drive.
    auto* phy = new NRMSASPhy();
    phy->build(static_cast<STORLIB_NS::SASPhy*>(child));
    addChild(phy);
  }
}

void NRMHardDrive::build(STORLIB_NS::SimpleXmlParser& parser) {
  // Set before reading starts; the live overload leaves it alone, so the mark separates drives
  // read from the file from those copied from the live model.
  origin.readBack = true;
  snapshot::readElement(parser, "HardDrive", *this, {"deviceID"}, [this](STORLIB_NS::SimpleXmlParser& p) {
    // Only "SASPhy" children are taken; the result tells readElement whether this callback
    // consumed the element.
    if (std::strcmp(p.elementName, "SASPhy") != 0) return false;
    snapshot::readChild<NRMSASPhy>(p, *this);
    return true;
  });
  snapshot::takeDeviceAttributes(*this);
  const STORLIB_NS::XmlAttributeList_C& list = attributeList;
  size = static_cast<uint64_t>(list.GetLong("size"));
  pfaError = list.GetBool("pfaError");
  pfaSupported = list.GetBool("pfaSupported");
  OSPartition = list.GetBool("OSPartition");
  pmState = list.GetULong("pmState");
  writeCacheEnable = static_cast<STORLIB_NS::EnumHardDriveCacheMode>(list.GetLong("writeCacheEnable"));
  writeCacheEnableSupported = list.GetBool("writeCacheEnableSupported");
  LDPath = snapshot::textValue(list, "LDPath");
  taskInProgress = list.GetBool("taskInProgress");
  VandrellAssigned = list.GetBool("VandrellAssigned");
  jbod = list.GetBool("jbod");
  // The stored text becomes a list of numbers again, the same form that getAssignedTo() supplies
  // for a live drive.
  assignedTo = logicalDriveIds(list.GetValue("assignedTo"));
}

CIM_NAMESPACE_END
