#include "CIM_Providers/hhr/views/QELSourceStoragePoolView.h"

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/views/ListedMethods.h"

HHR_NAMESPACE_BEGIN

namespace {

const char* const kSourcePoolMethods[] = {"GetVDPartition"};

}  // namespace

uint32_t QELSourceStoragePoolView::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                                const CIMMethodParam& in, CIMMethodParam& out) {
  static const ListedMethods methods{kSourcePoolMethods, 1, anyFailureIsFailed};
  KyvTrace("QELSourceStoragePoolView::InvokeMethod Enter");
  const uint32_t value = invokeListedMethod(methods, path, methodName, in, out);
  KyvTrace("QELSourceStoragePoolView::InvokeMethod Exit");
  return value;
}

HHR_NAMESPACE_END
