/*
 * Manages the life of the tiering adapter object and its capability tables. The raw masks
 * supportedFeatures, supportedAdjustments and chunksSupported have to be set first;
 * addDriverFeatures then expands them into one table entry per capability. The getters and setters
 * reach those tables by enum index through entryOf and setEntry, which check the range. Each
 * object owns its name buffer, which the constructors allocate and the destructor frees.
 */
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"

STOR_NAMESPACE_BEGIN

namespace {

// Pairs one bit of a driver mask with the table entry it switches on.
struct DriverBit {
  uint32_t bit;
  int entry;
};

constexpr DriverBit kFeatureBits[] = {
    {0x200, FeatCacheVolume}, {0x100, FeatTierVolume}, {0x2, FeatThinp},          {0x1, FeatDedup},
    {0x40, FeatWTCache},      {0x20, FeatWBCache},     {0x4, FeatCompress},       {0x8, FeatExpand},
    {0x10, FeatDataCache},    {0x400, FeatUserStatType0}, {0x800, FeatUserStatType1},
};

// The masks have gaps, here from 0x10 to 0x10000, so each bit is listed with its entry instead of
// being derived by shifting.
constexpr DriverBit kAdjustmentBits[] = {
    {0x1, AdjustKnobTune},      {0x2, AdjustMaxMoveChunks}, {0x4, AdjustMoveThreshold}, {0x8, AdjustUserStatDisplay},
    {0x10, AdjustVolumeName},   {0x10000, AdjustPoolName},  {0x20000, AdjustPoolLevel},
};

// A chunk-size bit n stands for chunks of 2^n sectors.
constexpr DriverBit kChunkBits[] = {
    {0x8, ChunkSupported_4K},     {0x80, ChunkSupported_64K},   {0x100, ChunkSupported_128K},
    {0x200, ChunkSupported_256K}, {0x400, ChunkSupported_512K}, {0x800, ChunkSupported_1MB},
    {0x2000, ChunkSupported_4MB}, {0x8000, ChunkSupported_16MB}, {0x10000, ChunkSupported_32MB},
};

// A volume may span 65,536 chunks: the limit in bytes of each chunk size.
constexpr uint64_t kMaxVolumeBytes[ChunkMaxIndex] = {
    0,           0x10000000ULL,  0x100000000ULL,  0x200000000ULL,   0x400000000ULL,
    0x800000000ULL, 0x1000000000ULL, 0x4000000000ULL, 0x10000000000ULL, 0x20000000000ULL,
};

template <typename T, size_t N>
T entryOf(const T (&table)[N], int index) {
  // The sign is tested first, since a negative index cast to size_t would become a huge number.
  // T() is zero for the integer tables used here.
  return index >= 0 && static_cast<size_t>(index) < N ? table[index] : T();
}

template <typename T, size_t N>
void setEntry(T (&table)[N], int index, T value) {
  if (index >= 0 && static_cast<size_t>(index) < N) table[index] = value;
}

template <size_t N>
void markBits(uint32_t (&table)[N], uint32_t reported, const DriverBit* bits, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Marks are only added: an entry whose bit is clear keeps its earlier value, and a reported
    // bit with no row in the list is ignored.
    if ((reported & bits[i].bit) != 0) setEntry(table, bits[i].entry, 1u);
  }
}

}  // namespace

// The trailing parentheses on the name buffer zero it, so getQuvexName gives an empty string until
// a name is stored.
ZeltAdapter::ZeltAdapter()
    : quvexName(new char[kQuvexNameSize]()),
      featureTable(),
      adjustmentTable(),
      chunkTable(),
      maxVolumeSize(),
      majorRevision(0),
      minorRevision(0),
      buildRevision(0),
      supportedFeatures(0),
      supportedAdjustments(0),
      chunksSupported(0),
      maxVirtualPoolLevels(0),
      maxLogicalDevices(0),
      maxLogicalDevicesPerPool(0),
      maxVolumes(0),
      maxVirtualPools(0),
      vandrellPlusEnabled(0),
      numberofLogicalDevices(0),
      numberofVirtualPools(0),
      numberofVirtualVolumes(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltAdapter::ZeltAdapter()");
}

// A new scalar field must be added to this initialiser list, and a new table to the copies in the
// body, or the copy would hold an indeterminate value.
ZeltAdapter::ZeltAdapter(const ZeltAdapter& other)
    : Adapter(other),
      quvexName(new char[kQuvexNameSize]),
      majorRevision(other.majorRevision),
      minorRevision(other.minorRevision),
      buildRevision(other.buildRevision),
      supportedFeatures(other.supportedFeatures),
      supportedAdjustments(other.supportedAdjustments),
      chunksSupported(other.chunksSupported),
      maxVirtualPoolLevels(other.maxVirtualPoolLevels),
      maxLogicalDevices(other.maxLogicalDevices),
      maxLogicalDevicesPerPool(other.maxLogicalDevicesPerPool),
      maxVolumes(other.maxVolumes),
      maxVirtualPools(other.maxVirtualPools),
      vandrellPlusEnabled(other.vandrellPlusEnabled),
      numberofLogicalDevices(other.numberofLogicalDevices),
      numberofVirtualPools(other.numberofVirtualPools),
      numberofVirtualVolumes(other.numberofVirtualVolumes) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "ZeltAdapter::ZeltAdapter(const ZeltAdapter &)");
  // Copies the whole 64-byte buffer, which is why the allocation above needs no zeroing. Sharing
  // the pointer instead would make both destructors free the same memory.
  std::memcpy(quvexName, other.quvexName, kQuvexNameSize);
  std::memcpy(featureTable, other.featureTable, sizeof featureTable);
  std::memcpy(adjustmentTable, other.adjustmentTable, sizeof adjustmentTable);
  std::memcpy(chunkTable, other.chunkTable, sizeof chunkTable);
  std::memcpy(maxVolumeSize, other.maxVolumeSize, sizeof maxVolumeSize);
}

ZeltAdapter::~ZeltAdapter() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltAdapter::~ZeltAdapter()");
  // quvexName is a public member, so whatever it points to at this moment must have come from
  // new[].
  delete[] quvexName;
}

bool ZeltAdapter::isInstanceOf(const char* name) const {
  // The null test has to come before strcmp, which may not be given null. Other names, null
  // included, are left to the base class to answer.
  if (name != nullptr && std::strcmp(name, "ZeltAdapter") == 0) return true;
  return Adapter::isInstanceOf(name);
}

void ZeltAdapter::addDriverFeatures() {
  markBits(featureTable, supportedFeatures, kFeatureBits, sizeof kFeatureBits / sizeof kFeatureBits[0]);
  markBits(adjustmentTable, supportedAdjustments, kAdjustmentBits, sizeof kAdjustmentBits / sizeof kAdjustmentBits[0]);
  // A chunk mask of 0x88 marks ChunkSupported_4K and ChunkSupported_64K.
  markBits(chunkTable, chunksSupported, kChunkBits, sizeof kChunkBits / sizeof kChunkBits[0]);
  // The limits are written for each chunk size whether or not the driver reported it. For 4K
  // chunks the limit is 65,536 * 4,096 = 0x10000000 bytes.
  for (int entry = ChunkSupported_4K; entry < ChunkMaxIndex; ++entry) {
    setMaxVolumeSizeSupported(static_cast<EnumSupportedChunk>(entry), kMaxVolumeBytes[entry]);
  }
}

// Leaves the raw masks and maxVolumeSize alone, so setAll(0) followed by addDriverFeatures
// rebuilds the three tables from the masks.
void ZeltAdapter::setAll(uint32_t value) {
  for (uint32_t& entry : featureTable) entry = value;
  for (uint32_t& entry : adjustmentTable) entry = value;
  for (uint32_t& entry : chunkTable) entry = value;
}

// A 0 can mean an unmarked feature or an index outside the table; the caller cannot tell which.
uint32_t ZeltAdapter::getFeature(EnumFeature index) const { return entryOf(featureTable, index); }
// Changes the table entry only; the supportedFeatures mask stays as it was.
void ZeltAdapter::setFeature(EnumFeature index, uint32_t value) { setEntry(featureTable, index, value); }

uint32_t ZeltAdapter::getSupportedAdjustment(EnumSupportedAdjustment index) const {
  return entryOf(adjustmentTable, index);
}
void ZeltAdapter::setSupportedAdjustment(EnumSupportedAdjustment index, uint32_t value) {
  setEntry(adjustmentTable, index, value);
}

uint32_t ZeltAdapter::getSupportedChunk(EnumSupportedChunk index) const { return entryOf(chunkTable, index); }
void ZeltAdapter::setSupportedChunk(EnumSupportedChunk index, uint32_t value) { setEntry(chunkTable, index, value); }

// A nonzero limit does not show that the driver supports the chunk size; getSupportedChunk answers
// that.
uint64_t ZeltAdapter::getMaxVolumeSizeSupported(EnumSupportedChunk index) const {
  return entryOf(maxVolumeSize, index);
}
// A later addDriverFeatures overwrites limits set here from ChunkSupported_4K upwards.
void ZeltAdapter::setMaxVolumeSizeSupported(EnumSupportedChunk index, uint64_t bytes) {
  setEntry(maxVolumeSize, index, bytes);
}

STOR_NAMESPACE_END
