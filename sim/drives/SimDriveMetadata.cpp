/*
 * Prepares a simulated drive's metadata: the software sector is rebuilt whole, while block 2 gains
 * one failover entry per call.
 */
#include "sim/drives/SimDriveMetadata.h"

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

void SimDriveMetadata::writeCandidateRecord(uint32_t flag) {
  static const char kSignature[12] = "ReZaPiFuN:)";
  softwareSector.fill(0);
  std::copy(kSignature, kSignature + sizeof kSignature, softwareSector.begin());
  setRecordU32(softwareSector.data(), 12, 1);
  setRecordU32(softwareSector.data(), 16, 4);
  setRecordU32(softwareSector.data(), 20, flag);
}

void SimDriveMetadata::addFailoverEntry(uint32_t marker) {
  std::vector<uint8_t>& block = blocks[2];
  block.resize(512, 0);
  // A zero first word marks a free 8-byte slot. 512 / 8 gives 64 slots; once all are taken, the
  // marker is dropped.
  for (size_t at = 0; at < block.size(); at += 8) {
    if (recordU32(block.data(), at) != 0) continue;
    setRecordU32(block.data(), at, marker);
    return;
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
