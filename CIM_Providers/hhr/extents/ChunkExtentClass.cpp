#include "CIM_Providers/hhr/extents/ChunkExtentClass.h"

#include "CIM_Providers/framework/values/CIMException.h"

HHR_NAMESPACE_BEGIN

void ChunkExtentClass::getKeyAttributes(CIMInstance& chunk, std::vector<CIMProperty>& keys) {
  keys = chunk.getKeyPropertyList();
  if (keys.empty()) throw CIMException(CIM_ERR_FAILED, "Internal Error, No Keys Available");
}

void ChunkExtentClass::getNonKeyAttributes(CIMInstance& chunk, std::vector<CIMProperty>& others) {
  for (const CIMProperty& property : chunk.properties()) {
    if (!property.m_isKey) others.push_back(property);
  }
}

HHR_NAMESPACE_END
