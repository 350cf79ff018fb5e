/*
 * Converts a chunk of a hard drive into a QEL_StorageExtent instance and such instances back into
 * chunk requests. addChunkDetails writes block positions as byte addresses;
 * rezutGetChunkSpecFromCimInst sends each instance through chunkSpecOf, which turns the start
 * address back into blocks. Reading leans on firstValue for the first element of a property's
 * value list and on parseIdentifierFields for the ids packed in PoolId and DeviceID. One refused
 * instance stops the whole conversion, so requests are handed over for all instances or for none.
 */
#include "CIM_Providers/access/instances/ChunkInstances.h"

#include "CIM_Providers/access/instances/CacheLookups.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::ChunkSpec;

namespace {

// Must stay in step with chunkSpecOf, which divides by this size through a shift by 9 (2 to the
// 9th is 512).
constexpr unsigned long long kBlockBytes = 512;
// Channel, device and logical-drive ids stay below the value meaning "unset".
constexpr uint64_t kLargestId = 0x7ffffffe;
constexpr uint64_t kLargestController = 0xffff;
// The properties of a chunk of a logical drive; a free extent has one fewer.
constexpr uint32_t kChunkPropertyCount = 15;

// The caller passes the accessor that fits T. Elements after the first are ignored, and `value`
// keeps its old content when the property is absent or its list is empty.
template <typename T>
bool firstValue(CIMInstance& instance, const char* name, std::vector<T> (*valuesOf)(const CIMProperty&), T& value) {
  const CIMProperty* property = instance.getPropertyByName(name);
  if (property == nullptr) return false;
  const std::vector<T> values = valuesOf(*property);
  if (values.empty()) return false;
  value = values.front();
  return true;
}

std::vector<std::string> stringsOf(const CIMProperty& p) { return p.getStringValue().m_data; }
std::vector<unsigned long long> uint64sOf(const CIMProperty& p) { return p.getUint64Value().m_data; }
std::vector<unsigned short> uint16sOf(const CIMProperty& p) { return p.getUint16Value().m_data; }

// Logs and yields false in one step, so a failed check in chunkSpecOf can return the result
// directly.
bool refuse(const char* property) {
  KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Chunk instance without a usable %s", property);
  return false;
}

// One request from one chunk instance.
bool chunkSpecOf(CIMInstance& instance, ChunkSpec& spec) {
  spec.reset();
  // A free extent has no PoolId, so its absence is accepted. One that is present must be readable:
  // skipping a broken one would lose the link to the logical drive.
  if (instance.getPropertyByName("PoolId") != nullptr) {
    std::string pool;
    std::vector<uint64_t> ids;
    // The order of the tests matters: `ids` is sure to have two entries only after
    // parseIdentifierFields has succeeded.
    if (!firstValue(instance, "PoolId", stringsOf, pool) || !parseIdentifierFields(pool, 2, kLargestId, ids) ||
        ids[0] > kLargestController)
      return refuse("PoolId");
    spec.setLogicalID(static_cast<unsigned long>(ids[1]));
  }
  std::string deviceId;
  std::vector<uint64_t> fields;
  // The last field is a byte offset that may exceed the id limits, so the parse admits 64-bit
  // numbers and the first three fields are limited afterwards. "1_0_4_1048576" gives controller 1,
  // channel 0 and device 4; the offset is only checked for form, as the start is taken from
  // StartAddress.
  if (!firstValue(instance, "DeviceID", stringsOf, deviceId) ||
      !parseIdentifierFields(deviceId, 4, UINT64_MAX, fields) || fields[0] > kLargestController ||
      fields[1] > kLargestId || fields[2] > kLargestId)
    return refuse("DeviceID");
  // Written directly, so that a chunk of a logical drive keeps its logical ID.
  spec.channelID = static_cast<unsigned long>(fields[1]);
  spec.deviceID = static_cast<unsigned long>(fields[2]);
  unsigned long long start = 0;
  unsigned long long count = 0;
  unsigned short group = 0;
  unsigned short type = 0;
  if (!firstValue(instance, "StartAddress", uint64sOf, start)) return refuse("StartAddress");
  if (!firstValue(instance, "NumberOfBlocks", uint64sOf, count)) return refuse("NumberOfBlocks");
  if (!firstValue(instance, "Group", uint16sOf, group)) return refuse("Group");
  if (!firstValue(instance, "ChunkType", uint16sOf, type)) return refuse("ChunkType");
  // Bytes become blocks, 1048576 >> 9 being 2048. NumberOfBlocks is already in blocks and is not
  // converted.
  spec.start = start >> 9;
  spec.count = count;
  spec.group = group;
  spec.type = static_cast<STORLIB_NS::EnumChunkType>(type);
  return true;
}

}  // namespace

void addChunkDetails(rezCIMInstanceWrapper& instance, _pdiskIdf device, int logicalDrive,
                     unsigned long long startBlock, unsigned long long blockCount, STORLIB_NS::EnumChunkType type,
                     unsigned int group, STORLIB_NS::EnumChunkState state, unsigned int groupPosition,
                     unsigned int groupSize) {
  const unsigned long long startByte = startBlock * kBlockBytes;
  instance.reserveProperties(kChunkPropertyCount);
  instance.rezAddProp<std::string>("SystemCreationClassName", "QEL_ControllerComputerSystem", true, true);
  instance.rezAddProp<std::string>("SystemName", controllerName(static_cast<unsigned>(device.adapterId)), true, true);
  instance.rezAddProp<std::string>("CreationClassName", "QEL_StorageExtent", true, true);
  // The start byte tells apart the chunks of one device. chunkSpecOf needs four numeric fields
  // here when the instance comes back.
  instance.rezAddProp<std::string>(
      "DeviceID", deviceKey(device.adapterId, device.channelId, device.deviceId) + "_" + std::to_string(startByte),
      true, true);
  instance.rezAddProp<unsigned long long>("StartAddress", startByte, false, false);
  // The first byte after the chunk: 1024 blocks from block 2048 run from byte 1048576 to 1572864.
  instance.rezAddProp<unsigned long long>("EndAddress", (startBlock + blockCount) * kBlockBytes, false, false);
  if (logicalDrive != -1) {
    instance.rezAddProp<std::vector<std::string>>(
        "PoolId", std::vector<std::string>(1, logicalDriveKey(device.adapterId, logicalDrive)), false, false);
  }
  instance.rezAddProp<unsigned long long>("NumberOfBlocks", blockCount, false, false);
  instance.rezAddProp<unsigned long long>("BlockSize", kBlockBytes, false, false);
  instance.rezAddProp<unsigned short>("ChunkState", static_cast<unsigned short>(state), false, false);
  instance.rezAddProp<unsigned short>("ChunkType", static_cast<unsigned short>(type), false, false);
  instance.rezAddProp<bool>("IsReserverd", false, false, false);
  instance.rezAddProp<unsigned short>("Group", static_cast<unsigned short>(group), false, false);
  instance.rezAddProp<unsigned short>("GroupNum", static_cast<unsigned short>(groupPosition), false, false);
  instance.rezAddProp<unsigned short>("GroupSize", static_cast<unsigned short>(groupSize), false, false);
}

uint32_t rezutGetChunkSpecFromCimInst(std::vector<CIMInstance> instances, std::vector<ChunkSpec>& out) {
  // Collected apart from `out`, so that a refusal at a later instance does not leave the requests
  // of earlier ones behind.
  std::vector<ChunkSpec> converted;
  for (CIMInstance& instance : instances) {
    ChunkSpec spec;
    if (!chunkSpecOf(instance, spec)) return REZIF_INVALID_PARAM;
    converted.push_back(spec);
  }
  out.insert(out.end(), converted.begin(), converted.end());
  return REZIF_SUCCESS;
}

uint32_t rezutGetChunkSpecFromCimInst(std::vector<CIMInstance> instances, std::vector<ChunkSpec>& out,
                                      STORLIB_NS::FreeSpaceVector&) {
  // Emptied before the conversion, so after a refusal `out` is empty rather than holding its
  // former requests.
  out.clear();
  return rezutGetChunkSpecFromCimInst(std::move(instances), out);
}

ACCESS_NAMESPACE_END
