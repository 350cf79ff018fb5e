/*
 * Stores one background task as a flat record that can be copied, written and read back. Copying
 * and assignment both go through build(const NRMProgress*), which transfers the task's values and
 * leaves the tree node alone. When reading, the address attributes first land in the node's own
 * address and are then moved to the record's separate address, which is the one writeTo puts out.
 */
#include "CIM_Providers/monitor/snapshot/NRMProgress.h"

#include <cstring>

#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Serialization/Writer.h"

CIM_NAMESPACE_BEGIN

NRMProgress::NRMProgress() = default;

// The base is default-constructed on purpose: the copy starts as a detached node, without the
// source's place in a tree, and build() then fills in the values.
NRMProgress::NRMProgress(const NRMProgress& other) : RaidObject() { build(&other); }

NRMProgress& NRMProgress::operator=(const NRMProgress& other) {
  if (this != &other) build(&other);
  return *this;
}

NRMProgress::~NRMProgress() = default;

// Matches "Progress" alone and does not ask the base, so "NRMProgress" gives false.
bool NRMProgress::isInstanceOf(const char* name) const { return name != nullptr && std::strcmp(name, "Progress") == 0; }

const char* NRMProgress::typeName() const { return "Progress"; }

const char* NRMProgress::serializedName() const { return "Progress"; }

void NRMProgress::writeTo(STORLIB_NS::Writer* writer) const {
  // The mask keeps the low 32 bits: kUnset (0x7fffffff) passes unchanged, while 0x100000005 would
  // be written as 5.
  writer->writeULong("taskID", taskID & 0xFFFFFFFFu);
  writer->writeULong("taskType", taskType & 0xFFFFFFFFu);
  writer->writeULong("taskState", taskState & 0xFFFFFFFFu);
  writer->writeULong("percentageComplete", percentageComplete & 0xFFFFFFFFu);
  writer->writeAddr(address);
  std::string serial = adapterSerial;
  writer->writeASCIIString("adapterSerial", serial.data());
  // Whole: unique IDs above 32 bits must still match their drive.
  writer->writeU64("LDUniqueID", LDUniqueID);
}

// A null source leaves the record as it is. A new task field must be added here, or copies and
// assignments will lose it.
void NRMProgress::build(const NRMProgress* other) {
  if (other == nullptr) return;
  taskID = other->taskID;
  taskType = other->taskType;
  taskState = other->taskState;
  percentageComplete = other->percentageComplete;
  address = other->address;
  adapterSerial = other->adapterSerial;
  LDUniqueID = other->LDUniqueID;
}

void NRMProgress::build(STORLIB_NS::SimpleXmlParser& parser) {
  // The address attributes go into the node's address as they are read,
  // and from there into the record's.
  snapshot::readElement(parser, "Progress", *this,
                        {"controllerID", "arrayID", "logicalDriveID", "channelID", "deviceID", "chunkID"}, nullptr);
  // The two addresses have different types, so the parts are copied singly, and only after
  // readElement has filled the node's address.
  const STORLIB_NS::Addr2& read = getAddr2();
  address.adapterID = read.adapterID;
  address.arrayID = read.arrayID;
  address.logicalDriveID = read.logicalDriveID;
  address.channelID = read.channelID;
  address.deviceID = read.deviceID;
  address.chunkID = read.chunkID;
  taskID = attributeList.GetULong("taskID");
  taskType = attributeList.GetULong("taskType");
  taskState = attributeList.GetULong("taskState");
  percentageComplete = attributeList.GetULong("percentageComplete");
  LDUniqueID = attributeList.GetULong("LDUniqueID");
  adapterSerial = snapshot::textValue(attributeList, "adapterSerial");
}

CIM_NAMESPACE_END
