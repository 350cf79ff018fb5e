/*
 * Keeps the links and range of a tiering chunk, with construction, copying and the sorting of a
 * provider into the field of its kind. Both copy operations let RaidObject copy its part and then
 * share copyLinks for the rest.
 */
#include "RaidModel/Interface/Logical/Chunk.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Tiering/LogicalDevice.h"
#include "RaidModel/Interface/Tiering/VirtualPool.h"
#include "RaidModel/Interface/Tiering/VirtualVolume.h"

STOR_NAMESPACE_BEGIN

Chunk::Chunk()
    : provider(nullptr),
      providerLogical(nullptr),
      providerPool(nullptr),
      providerVolume(nullptr),
      consumerPool(nullptr),
      consumerVolume(nullptr),
      startRange(0),
      endRange(0),
      numValidLDExtensions(0),
      maxAllowedChunks(0),
      usedSizeFromPool(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Chunk::Chunk()");
}

// The base part is copied as well, so what the copy takes over from the tree node is decided by
// RaidObject.
Chunk::Chunk(const Chunk& other) : RaidObject(other) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Chunk::Chunk(const Chunk &)");
  copyLinks(other);
}

Chunk& Chunk::operator=(const Chunk& other) {
  if (this == &other) return *this;
  RaidObject::operator=(other);
  copyLinks(other);
  return *this;
}

Chunk::~Chunk() { StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Chunk::~Chunk()"); }

// Pointers are copied as they are; the objects behind them are shared, not duplicated. A field
// added to the class must be added here too, or both copy operations would miss it.
void Chunk::copyLinks(const Chunk& other) {
  provider = other.provider;
  providerLogical = other.providerLogical;
  providerPool = other.providerPool;
  providerVolume = other.providerVolume;
  consumerPool = other.consumerPool;
  consumerVolume = other.consumerVolume;
  startRange = other.startRange;
  endRange = other.endRange;
  numValidLDExtensions = other.numValidLDExtensions;
  maxAllowedChunks = other.maxAllowedChunks;
  usedSizeFromPool = other.usedSizeFromPool;
}

bool Chunk::isInstanceOf(const char* name) const {
  // The null test comes first because strcmp must not be given a null pointer.
  if (name != nullptr && std::strcmp(name, "Chunk") == 0) return true;
  return RaidObject::isInstanceOf(name);
}

void Chunk::setProvider(RaidObject* object) {
  provider = object;
  if (object == nullptr) {
    providerPool = nullptr;
    return;
  }
  // At most one typed field is written per call, and an object of none of the three kinds is
  // reachable through provider alone.
  if (object->isInstanceOf("VirtualPool")) {
    providerPool = static_cast<VirtualPool*>(object);
  } else if (object->isInstanceOf("LogicalDevice")) {
    providerLogical = static_cast<LogicalDevice*>(object);
  } else if (object->isInstanceOf("VirtualVolume")) {
    providerVolume = static_cast<VirtualVolume*>(object);
  }
}

STOR_NAMESPACE_END
