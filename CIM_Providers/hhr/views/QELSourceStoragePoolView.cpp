/*
 * Offers the single method GetVDPartition on source pools by passing a one-name list to
 * invokeListedMethod, which does the matching, running and reporting.
 */
#include "CIM_Providers/hhr/views/QELSourceStoragePoolView.h"

#include "CIM_Providers/hhr/views/ListedMethods.h"

HHR_NAMESPACE_BEGIN

namespace {

const char* const kSourcePoolMethods[] = {"GetVDPartition"};

}  // namespace

uint32_t QELSourceStoragePoolView::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                                const CIMMethodParam& in, CIMMethodParam& out) {
  // A failed partition list is reported as failed (4), not as done.
  static const ListedMethods methods{"QELSourceStoragePoolView",
                                     kSourcePoolMethods,
                                     sizeof kSourcePoolMethods / sizeof kSourcePoolMethods[0],
                                     "GetVDChunk called",
                                     false,
                                     anyFailureIsFailed,
                                     nullptr,
                                     true};
  // With these settings a failed routine gets no debug line of its own, but the exit line is still
  // written after it.
  return invokeListedMethod(methods, path, methodName, in, out);
}

HHR_NAMESPACE_END
