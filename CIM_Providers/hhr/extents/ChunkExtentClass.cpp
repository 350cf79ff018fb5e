/*
 * Splits chunk records into key and other properties, and finds a single chunk by its DeviceID.
 * The lookup derives the drive's id from the chunk's id, reads that drive's chunks and compares
 * each with the requested id.
 */
#include "CIM_Providers/hhr/extents/ChunkExtentClass.h"

#include <optional>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ExtentIds.h"

HHR_NAMESPACE_BEGIN

namespace {

void requireKeys(const std::vector<CIMProperty>& keys) {
  if (keys.empty()) throw CIMException(CIM_ERR_FAILED, "Internal Error, No Keys Available");
}

// The last key binding named "DeviceID" (in any case); absent when there is
// none.
std::optional<CIMProperty> lastDeviceId(const std::vector<CIMProperty>& keys) {
  // Each match overwrites the one before, so a repeated key resolves to its last binding.
  std::optional<CIMProperty> found;
  for (const CIMProperty& key : keys) {
    if (CommonFunctions::sameName(key.getName(), "DeviceID")) found = key;
  }
  return found;
}

}  // namespace

void ChunkExtentClass::getKeyAttributes(CIMInstance& chunk, std::vector<CIMProperty>& keys) {
  // The list is replaced here, whereas getNonKeyAttributes appends to its list.
  keys = chunk.getKeyPropertyList();
  requireKeys(keys);
}

void ChunkExtentClass::getNonKeyAttributes(CIMInstance& chunk, std::vector<CIMProperty>& others) {
  for (const CIMProperty& property : chunk.properties()) {
    if (!property.m_isKey) others.push_back(property);
  }
}

void ChunkExtentClass::takeAttributes(CIMInstance& chunk, std::vector<CIMProperty>& keys,
                                      std::vector<CIMProperty>& others) {
  // Only keys is emptied beforehand; what others already holds is not cleared here. The check must
  // follow the take, since it tests the record's own keys.
  keys.clear();
  chunk.takeKeysAndOthers(keys, others);
  requireKeys(keys);
}

void ChunkExtentClass::appendNamedChunk(const CIMObjectPath& path, uint8_t kinds, std::vector<CIMInstance>& chunks) {
  std::optional<CIMProperty> deviceId = lastDeviceId(path.getKeyBindings());
  if (!deviceId) {
    throw CIMException(CIM_ERR_KEY_NOT_PROPER, "Key is not proper for  %s getInstance",
                       path.getClassName().c_str());
  }
  const std::optional<std::string> wanted = firstString({*deviceId}, "DeviceID");
  // A DeviceID without a usable string value finds nothing, unlike a missing key, which throws.
  if (!wanted) return;
  // The first three parts of a chunk's id name its drive, so only that drive's chunks need
  // reading.
  const std::optional<std::string> driveId = rebuiltId(*wanted, 3);
  if (!driveId) return;
  // The drive is passed as a bare path whose single key is DDDeviceID; its other fields stay
  // empty.
  CIMObjectPath drivePath("", "", "", {stringProperty("DDDeviceID", *driveId, true)});
  std::vector<CIMInstance> driveChunks;
  CommonFunctions::GetPDChunks(drivePath, kinds, driveChunks);
  for (CIMInstance& chunk : driveChunks) {
    // A chunk without a DeviceID compares unequal and is skipped.
    if (firstString(chunk, "DeviceID") != *wanted) continue;
    KyvLogMsg(KYV_LOG_DEBUG, "Returning required Concrete Extent");
    chunks.push_back(chunk);
    // At most one chunk is appended; when none matches, chunks stays as it was and no error is
    // raised.
    return;
  }
}

HHR_NAMESPACE_END
