/*
 * Provides the lookups and names that the controller builders start from. A lookup goes from the
 * gateway singleton to its library, then through the library's System to the object at a
 * controller address. A missing library is thrown, while a missing controller comes back as null,
 * so callers have to handle the two differently.
 */
#include "CIM_Providers/access/builders/BuilderSupport.h"

#include <cstdarg>
#include <cstdio>

#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Tree/System.h"

ACCESS_NAMESPACE_BEGIN

int32_t g_AdapterIndex = 0;

STORLIB_NS::Addr controllerAddress(unsigned long index) {
  return STORLIB_NS::Addr(index, kUnsetId, kUnsetId, kUnsetId, kUnsetId, kUnsetChunkId, kUnsetId, kUnsetId);
}

STORLIB_NS::StorLibPlugin* gatewayLibrary() {
  QelREZInterface* gateway = QelREZInterface::getInstance();
  STORLIB_NS::StorLibPlugin* library = gateway != nullptr ? gateway->library() : nullptr;
  if (library == nullptr) throw REZIF_NO_LIBRARY;
  return library;
}

STORLIB_NS::Adapter* controllerOnTree(STORLIB_NS::StorLibPlugin* library, unsigned long index) {
  STORLIB_NS::System* system = library->getSystem();
  if (system == nullptr) return nullptr;
  STORLIB_NS::RaidObject* object = system->getObject(controllerAddress(index));
  // The tree hands out general RaidObject pointers; this type test is what makes the static_cast
  // below valid.
  if (object == nullptr || !object->isInstanceOf("Adapter")) return nullptr;
  return static_cast<STORLIB_NS::Adapter*>(object);
}

STORLIB_NS::RaidObject* controllerAbove(STORLIB_NS::RaidObject* object) {
  for (STORLIB_NS::RaidObject* at = object; at != nullptr; at = at->getParent()) {
    if (at->isInstanceOf("QelAdapter")) return at;
  }
  return nullptr;
}

std::string formatName(const char* format, ...) {
  // vsnprintf stops at 255 characters plus the terminator, so a longer name comes back shortened.
  char text[256] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

ACCESS_NAMESPACE_END
