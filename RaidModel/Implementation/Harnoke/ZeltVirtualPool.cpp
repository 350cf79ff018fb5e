/*
 * Turns one record of the driver's pool reply into a pool object and keeps its capacity figures in
 * step. build starts from an empty pool, copies the record's values and derives the level, the
 * internal flag and the state flags from them. Used capacity starts at zero and grows with later
 * calls of setUsedCapacity, which also recompute what is available. Name and description sit in
 * fixed-size heap buffers that belong to one pool and are freed in its destructor.
 */
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectFields.h"

STOR_NAMESPACE_BEGIN

namespace {

// The driver numbers tier levels 1 (Tier 0) and 3 (Tier 1).
uint32_t levelOfDriverLevel(uint8_t driverLevel) { return driverLevel == 3 ? 1 : 0; }

}  // namespace

ZeltVirtualPool::ZeltVirtualPool()
    : name(newTextField(kNameSize)),
      description(newTextField(kDescriptionSize)),
      poolNumber(0),
      status(0),
      poolId(0),
      numberofValidLDs(0),
      numberofValidVDs(0),
      capacity(0),
      usedCapacity(0),
      availableCapacity(0),
      furtherCapacity(0),
      chunkSize(0),
      level(0),
      dataCacheInternalPool(false),
      offline(false),
      online(false),
      subOptimal(false),
      usedByVolume(false) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltVirtualPool::ZeltVirtualPool()");
}

// The two texts are duplicated rather than their pointers copied, since both pools' destructors
// free what they point to.
ZeltVirtualPool::ZeltVirtualPool(const ZeltVirtualPool& other)
    : VirtualPool(other),
      name(copyTextField(other.name, kNameSize)),
      description(copyTextField(other.description, kDescriptionSize)),
      poolNumber(other.poolNumber),
      status(other.status),
      poolId(other.poolId),
      numberofValidLDs(other.numberofValidLDs),
      numberofValidVDs(other.numberofValidVDs),
      capacity(other.capacity),
      usedCapacity(other.usedCapacity),
      availableCapacity(other.availableCapacity),
      furtherCapacity(other.furtherCapacity),
      chunkSize(other.chunkSize),
      level(other.level),
      dataCacheInternalPool(other.dataCacheInternalPool),
      offline(other.offline),
      online(other.online),
      subOptimal(other.subOptimal),
      usedByVolume(other.usedByVolume) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "ZeltVirtualPool::ZeltVirtualPool(const ZeltVirtualPool &)");
}

ZeltVirtualPool::~ZeltVirtualPool() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltVirtualPool::~ZeltVirtualPool()");
  delete[] name;
  delete[] description;
}

// The caller owns the result. A null buffer gives a pool with its default values, not a null
// pointer.
ZeltVirtualPool* ZeltVirtualPool::build(_JOV_IOCTL_TIERS_BUFFER* buffer, unsigned index) {
  auto* pool = new ZeltVirtualPool();
  if (buffer == nullptr) return pool;
  JovPoolRecord record = readJovPool(*buffer, index);
  storeText(pool->name, kNameSize, record.name);
  storeText(pool->description, kDescriptionSize, record.description);
  // The position in the reply, which is not interchangeable with poolId, the driver's own id for
  // the pool.
  pool->poolNumber = index;
  pool->status = record.status;
  pool->poolId = record.poolId;
  pool->numberofValidLDs = static_cast<uint32_t>(record.members.size());
  pool->numberofValidVDs = record.volumeCount;
  pool->capacity = record.capacity;
  pool->furtherCapacity = record.furtherCapacity;
  pool->chunkSize = record.chunkSize;
  pool->usedCapacity = 0;
  // The pool counts as wholly free until setUsedCapacity is called.
  pool->availableCapacity = pool->capacity;
  // Driver level 3 becomes 1; any other value, 1 included, becomes 0.
  pool->level = levelOfDriverLevel(record.driverLevel);
  pool->dataCacheInternalPool = (record.flags & jovpool::kFlagInternal) != 0;
  // Derives the three flags from status, so status has to be stored first.
  setStateFlags(pool->status, pool->offline, pool->online, pool->subOptimal);
  return pool;
}

// Accumulates instead of replacing: with a capacity of 1000, calls with 300 and 500 leave 200
// available, and a further 400 brings the use to 1200 and the available figure to 0.
void ZeltVirtualPool::setUsedCapacity(uint64_t sectors) {
  usedCapacity += sectors;
  updateAvailableCapacity();
}

// A driver that reports more use than capacity leaves nothing available
// rather than a wrapped-around figure.
void ZeltVirtualPool::updateAvailableCapacity() {
  availableCapacity = usedCapacity <= capacity ? capacity - usedCapacity : 0;
}

STOR_NAMESPACE_END
