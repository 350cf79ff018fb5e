#include "CIM_Providers/hhr/extents/ChunkExtentClass.h"

#include "CIM_Providers/framework/values/CIMException.h"

HHR_NAMESPACE_BEGIN

namespace {

void requireKeys(const std::vector<CIMProperty>& keys) {
  if (keys.empty()) throw CIMException(CIM_ERR_FAILED, "Internal Error, No Keys Available");
}

}  // namespace

void ChunkExtentClass::getKeyAttributes(CIMInstance& chunk, std::vector<CIMProperty>& keys) {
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
  keys.clear();
  chunk.takeKeysAndOthers(keys, others);
  requireKeys(keys);
}

HHR_NAMESPACE_END
