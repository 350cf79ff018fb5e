// The chunks of a drive or logical drive as CIM instances, read live through
// the gateway's "GetPartition" and "GetVDPartition" routines and filtered by
// chunk type and group; and the logical drive that holds a chunk.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/StorageSide.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

// Mask bits and the chunks each selects.
constexpr uint8_t kEveryChunk = 255;
constexpr uint8_t kFreeExtents = 0x01;          // ChunkType 2
constexpr uint8_t kOrdinaryChunks = 0x02;       // ChunkType 1
constexpr uint8_t kGroupedChunks = 0x04;        // GroupNum below 65535
constexpr uint8_t kSparesOutsideDrives = 0x08;  // ChunkType 3 without "PoolId"
constexpr uint8_t kSparesOutsideGroups = 0x10;  // ChunkType 3 with GroupNum 65535

constexpr uint16_t kOrdinaryChunk = 1;
constexpr uint16_t kFreeExtent = 2;
constexpr uint16_t kSpareChunk = 3;
constexpr uint16_t kNoGroup = 65535;

const char kChunkClass[] = "QEL_ConcreteStorageExtent";

struct Lookup {
  const char* routine;
  const char* failure;
  _eQELObjectType cachedType;
  // Chunks that only their group selects take the concrete extent class.
  bool renameGroupOnly;
};

const Lookup kDriveLookup = {"GetPartition", "GetPartition failed to get Concrete Extent", QEL_OBJ_PHYSICAL_DEVICE,
                             false};
const Lookup kLogicalDriveLookup = {"GetVDPartition", "GetVDPartition failed to get Concrete Extent",
                                    QEL_OBJ_CONCRETE_POOL, true};

// The property names the selection reads, made once rather than per chunk.
const std::string& chunkTypeName() {
  static const std::string name("ChunkType");
  return name;
}
const std::string& groupNumName() {
  static const std::string name("GroupNum");
  return name;
}
const std::string& poolIdName() {
  static const std::string name("PoolId");
  return name;
}

// The first uint16 value of the property, read in place; false when the
// chunk lacks it or carries no uint16 value under that name.
bool readUint16(const CIMInstance& chunk, const std::string& name, uint16_t& value) {
  const CIMProperty* property = chunk.findPropertyByName(name);
  if (property == nullptr) return false;
  const std::vector<unsigned short>& values = property->uint16Value().m_data;
  if (values.empty()) return false;
  value = values.front();
  return true;
}

// The mask bits that select the chunk. A property the chunk lacks matches no
// bit that tests it.
uint8_t selectingBits(const CIMInstance& chunk) {
  uint16_t type = 0;
  uint16_t group = 0;
  const bool hasType = readUint16(chunk, chunkTypeName(), type);
  const bool hasGroup = readUint16(chunk, groupNumName(), group);
  const bool inLogicalDrive = chunk.findPropertyByName(poolIdName()) != nullptr;
  uint8_t bits = 0;
  if (hasType && type == kFreeExtent) bits |= kFreeExtents;
  if (hasType && type == kOrdinaryChunk) bits |= kOrdinaryChunks;
  if (hasGroup && group < kNoGroup) bits |= kGroupedChunks;
  if (hasType && type == kSpareChunk && !inLogicalDrive) bits |= kSparesOutsideDrives;
  if (hasType && type == kSpareChunk && hasGroup && group == kNoGroup) bits |= kSparesOutsideGroups;
  return bits;
}

// Runs the lookup's routine on the path and appends the chunks it answers;
// false (with a debug line) when the routine fails or answers no chunk list.
bool runRoutine(StorageGateway& gateway, const CIMObjectPath& path, const Lookup& lookup,
                std::vector<CIMInstance>& chunks) {
  const CIMMethodParam in;
  CIMMethodParam out;
  if (gateway.execute(path, lookup.routine, in, out) != 0) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s", lookup.failure);
    return false;
  }
  CIMProperty* partition = out.getArgumentByName("Partition");
  if (partition == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid data for Partition argument");
    return false;
  }
  // The answer is ours alone: its chunks are taken one by one (each as a
  // copy would carry it) instead of copied twice.
  std::vector<CIMInstance>& answered = partition->mutableInstanceValue().m_data;
  chunks.clear();
  chunks.reserve(answered.size());
  for (CIMInstance& chunk : answered) chunks.push_back(std::move(chunk));
  answered.clear();
  return true;
}

// The chunks of the one object that the path names.
bool collectNamed(const CIMObjectPath& path, const Lookup& lookup, std::vector<CIMInstance>& chunks) {
  StorageGateway* gateway = StorageSide::gateway();
  if (gateway == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "Failed to get REZ instance");
    return false;
  }
  return runRoutine(*gateway, path, lookup, chunks);
}

// The chunks of every cached object of the lookup's type, each given a
// keyless chunk path of the request's host and namespace. An object whose
// routine fails is skipped; a missing cache or gateway yields nothing.
bool collectEvery(const CIMObjectPath& path, const Lookup& lookup, std::vector<CIMInstance>& chunks) {
  const CIMObjectPath chunkPath(path.getHostName(), path.getNameSpace(), kChunkClass, {});
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "Failed to get Cache manager instance");
    return false;
  }
  std::vector<CIMInstance> objects;
  if (cache->getRepositoryObject(lookup.cachedType, "", {}, true, objects) != 0 || objects.empty()) return false;
  std::vector<CIMInstance> collected;
  for (const CIMInstance& object : objects) {
    const CIMObjectPath objectPath = object.getPath();
    if (objectPath.keys().empty()) continue;
    StorageGateway* gateway = StorageSide::gateway();
    if (gateway == nullptr) {
      KyvLogMsg(KYV_LOG_DEBUG, "Failed to get REZ instance");
      return false;
    }
    std::vector<CIMInstance> found;
    if (!runRoutine(*gateway, objectPath, lookup, found)) continue;
    for (CIMInstance& chunk : found) {
      chunk.setPath(chunkPath);
      collected.push_back(std::move(chunk));
    }
  }
  chunks.insert(chunks.end(), std::make_move_iterator(collected.begin()), std::make_move_iterator(collected.end()));
  return true;
}

void appendSelected(std::vector<CIMInstance>& chunks, uint8_t mask, const Lookup& lookup,
                    std::vector<CIMInstance>& out) {
  if (chunks.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "No chunk instances found");
    return;
  }
  // The chunks are the caller's to give away: each chosen one is moved on.
  for (CIMInstance& chunk : chunks) {
    if (mask == kEveryChunk) {
      out.push_back(std::move(chunk));
      continue;
    }
    const uint8_t bits = selectingBits(chunk) & mask;
    if (bits == 0) continue;
    const bool onlyByGroup = (bits & kGroupedChunks) != 0 && (bits & (kFreeExtents | kOrdinaryChunks)) == 0;
    if (lookup.renameGroupOnly && onlyByGroup) chunk.setClassName(kChunkClass);
    out.push_back(std::move(chunk));
  }
}

void getChunks(CIMObjectPath& path, uint8_t mask, const Lookup& lookup, std::vector<CIMInstance>& out) {
  std::vector<CIMInstance> chunks;
  const bool collected =
      path.keys().empty() ? collectEvery(path, lookup, chunks) : collectNamed(path, lookup, chunks);
  if (collected) appendSelected(chunks, mask, lookup, out);
}

std::string firstString(const CIMProperty& property) {
  std::vector<std::string> values;
  property.getStringValue().getStringData(values);
  return values.empty() ? std::string() : values.front();
}

}  // namespace

void CommonFunctions::GetPDChunks(CIMObjectPath& path, uint8_t mask, std::vector<CIMInstance>& out) {
  getChunks(path, mask, kDriveLookup, out);
}

void CommonFunctions::GetVDChunks(CIMObjectPath& path, uint8_t mask, std::vector<CIMInstance>& out) {
  getChunks(path, mask, kLogicalDriveLookup, out);
}

uint32_t CommonFunctions::GetVdID(CIMObjectPath& path) {
  uint32_t logicalDrive = 0;
  findVdID(path, logicalDrive);
  return logicalDrive;
}

bool CommonFunctions::findVdID(CIMObjectPath& path, uint32_t& logicalDrive) {
  const std::string extentId = firstString(path.getKey("InstanceID"));
  // Without an extent there is no drive to ask; an empty key must not reach
  // the routine as a drive named "__".
  if (extentId.empty()) return false;
  const std::string driveKey = getStringAt(extentId, 1) + "_" + getStringAt(getStringAt(extentId, 2), 1) + "_" +
                               getStringAt(getStringAt(extentId, 3), 1);
  CIMObjectPath drivePath(
      path.getHostName(), path.getNameSpace(), "QEL_DiskDriveView",
      {CIMProperty("DDDeviceID", CIMValue<std::string>(driveKey, false, false), true, PDT_STRING, false)});
  std::vector<CIMInstance> chunks;
  GetPDChunks(drivePath, kEveryChunk, chunks);
  bool found = false;
  for (CIMInstance& chunk : chunks) {
    // The drive's chunk listing names each extent "DeviceID"; the cached
    // extent views name it "SEDeviceID".
    const CIMProperty* extent = chunk.getPropertyByName("SEDeviceID");
    if (extent == nullptr) extent = chunk.getPropertyByName("DeviceID");
    if (extent == nullptr || firstString(*extent) != extentId) continue;
    const CIMProperty* pool = chunk.getPropertyByName("PoolId");
    if (pool == nullptr) continue;
    logicalDrive = static_cast<uint32_t>(std::strtoul(getStringAt(firstString(*pool), 2).c_str(), nullptr, 10));
    found = true;
  }
  return found;
}

CIM_FWF_NAMESPACE_END
