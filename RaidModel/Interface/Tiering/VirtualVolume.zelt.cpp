/*
 * Implements a volume node that fills its member lists while the tree is being built, as addChild
 * reports each added node to the ancestors.
 */
#include "RaidModel/Interface/Tiering/VirtualVolume.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Logical/Chunk.h"

STOR_NAMESPACE_BEGIN

VirtualVolume::VirtualVolume() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "VirtualVolume::VirtualVolume()");
}

bool VirtualVolume::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "VirtualVolume") == 0) return true;
  return RaidObject::isInstanceOf(name);
}

void VirtualVolume::descendantAdded(RaidObject* object) {
  // Nodes of other kinds are ignored; the test must precede the unchecked cast below.
  if (object == nullptr || !object->isInstanceOf("Chunk")) return;
  const Chunk* chunk = static_cast<const Chunk*>(object);
  // The provider volume takes precedence, so a chunk adds to one list and not to both.
  if (chunk->getProviderVirtualVolume() != nullptr) {
    memberVirtualVolumes.push_back(chunk->getProviderVirtualVolume());
  } else {
    memberVirtualPools.push_back(chunk->getProviderVirtualPool());
  }
}

STOR_NAMESPACE_END
