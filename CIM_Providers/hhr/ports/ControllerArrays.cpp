/*
 * Reads the controller views that hold one family of parallel arrays and turns a single array
 * position into a single property. Callers fetch the views with controllerArrays, bound their
 * loops by array length and build each instance through elementAt. The ElementKind they pass
 * decides which value type is read, so it has to agree with the type the view stores.
 */
#include "CIM_Providers/hhr/ports/ControllerArrays.h"

#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

std::vector<CIMInstance> controllerArrays(const CIMObjectPath& path, const char* prefix) {
  InstanceCacheService& cache = driveCacheOrThrow(path);
  std::vector<CIMInstance> views;
  // The key list is empty, so keys in the path do not narrow this read; callers filter the result
  // themselves.
  const uint32_t rc = cache.getRepositoryObject(QEL_OBJ_CONTROLLER, prefix, {}, false, views);
  // 1 is a read that found no view with arrays of the prefix.
  if (rc != 0 && rc != 1) {
    KyvLogMsg(KYV_LOG_DEBUG, "enumerateInstances Failed");
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve controller objects");
  }
  return views;
}

size_t elementCount(const CIMProperty& array, ElementKind kind) {
  switch (kind) {
    case ElementKind::Text:
      return array.getStringValue().m_data.size();
    case ElementKind::WideNumber:
      return array.getUint64Value().m_data.size();
    // Number and NumberList both land here: each is read from a uint16 array, and they differ only
    // in what elementAt makes of the element.
    default:
      return array.getUint16Value().m_data.size();
  }
}

std::optional<CIMProperty> elementAt(const CIMProperty& array, const ArrayProperty& wanted, size_t position) {
  // Positions count from 0: an array of three elements answers 0 to 2, and position 3 gives
  // nullopt instead of indexing past the end.
  if (position >= elementCount(array, wanted.kind)) return std::nullopt;
  switch (wanted.kind) {
    case ElementKind::Text:
      return stringProperty(wanted.name, array.getStringValue().m_data[position], wanted.isKey);
    case ElementKind::WideNumber:
      return CIMProperty(wanted.name,
                         CIMValue<unsigned long long>(array.getUint64Value().m_data[position], false, false),
                         wanted.isKey, PDT_UINT64, false);
    case ElementKind::NumberList:
      return uint16ArrayProperty(wanted.name, {array.getUint16Value().m_data[position]});
    default:
      return uint16Property(wanted.name, array.getUint16Value().m_data[position]);
  }
}

HHR_NAMESPACE_END
