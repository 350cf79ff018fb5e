/*
 * Implements a pool node that fills its member lists while the tree is being built, as addChild
 * reports each added node to the ancestors.
 */
#include "RaidModel/Interface/Tiering/VirtualPool.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Logical/Chunk.h"

STOR_NAMESPACE_BEGIN

VirtualPool::VirtualPool() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "JovTier::JovTier()");
}

bool VirtualPool::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "VirtualPool") == 0) return true;
  return RaidObject::isInstanceOf(name);
}

void VirtualPool::descendantAdded(RaidObject* object) {
  // The kind test must precede the cast below, which is unchecked.
  if (object == nullptr || !object->isInstanceOf("Chunk")) return;
  const Chunk* chunk = static_cast<const Chunk*>(object);
  if (chunk->getProviderLogical() != nullptr) {
    // Entries are not compared with earlier ones: two chunks with the same provider give two
    // entries.
    memberLogicalDevices.push_back(chunk->getProviderLogical());
  } else {
    memberVirtualPools.push_back(chunk->getProviderVirtualPool());
  }
}

STOR_NAMESPACE_END
