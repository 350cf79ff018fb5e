/*
 * Writes the identifiers of an address as attributes of the element that is currently open.
 * writeAddr leaves out those holding an unset marker, while writeAddrAll writes them regardless.
 * The object and Addr2 writers of XMLWriter rely on these methods between their opening and
 * closing pieces.
 */
#include "RaidModel/Serialization/XMLWriter.h"

// The controller library writes an address as its set identifiers.

#include "RaidLib/Util/Addr.h"

STOR_NAMESPACE_BEGIN

namespace {
// Marks an identifier as not set; 0 is a real identifier and is written. chunkID has a 64-bit
// marker of its own.
const uint64_t kUnsetID = 0x7fffffff;
const uint64_t kUnsetChunkID = 0x7fffffffffffffffULL;
}  // namespace

void XMLWriter::writeAddr(const Addr* a) {
  if (a == nullptr) return;
  if (a->adapterID != kUnsetID) writeULong("controllerID", a->adapterID);
  if (a->arrayID != kUnsetID) writeULong("arrayID", a->arrayID);
  if (a->logicalDriveID != kUnsetID) writeULong("logicalDriveID", a->logicalDriveID);
  if (a->channelID != kUnsetID) writeULong("channelID", a->channelID);
  if (a->deviceID != kUnsetID) writeULong("deviceID", a->deviceID);
  // Goes through writeBlockT because writeULong would cut the value to 32 bits.
  if (a->chunkID != kUnsetChunkID) writeBlockT("chunkID", a->chunkID);
  if (a->itemID != kUnsetID) writeULong("itemID", a->itemID);
  if (a->sasPhyID != kUnsetID) writeULong("phyID", a->sasPhyID);
}

void XMLWriter::writeAddr(const Addr& a) { writeAddr(&a); }
void XMLWriter::writeAddrDefinedIDsOnly(const Addr& a) { writeAddr(&a); }

void XMLWriter::writeAddrAll(const Addr* a) {
  if (a == nullptr) return;
  // No marker is tested, so an unset identifier appears as 2147483647 and an unset chunkID as
  // 9223372036854775807.
  writeULong("controllerID", a->adapterID);
  writeULong("arrayID", a->arrayID);
  writeULong("logicalDriveID", a->logicalDriveID);
  writeULong("channelID", a->channelID);
  writeULong("deviceID", a->deviceID);
  writeBlockT("chunkID", a->chunkID);
  writeULong("itemID", a->itemID);
  writeULong("phyID", a->sasPhyID);
}

void XMLWriter::writeAddrAll(const Addr& a) { writeAddrAll(&a); }

STOR_NAMESPACE_END
