// The gateway's free functions: the build signature, and the controller
// count and enumeration callbacks that nothing calls yet.
#include <vector>

#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "RaidLib/Util/StorLibPlugin.h"

// Logs a build signature, reports the storage library's adapter count through the gateway
// singleton, and offers two enumeration callbacks that gather results through an untyped context
// pointer: one counts, the other copies records.
ACCESS_NAMESPACE_BEGIN

void REZIF_PutSignature() {
  KyvLogMsg(KYV_LOG_FATAL, "[ORUIF]BUILD_NUMBER         :   %d", 0);
  KyvLogMsg(KYV_LOG_FATAL, "[ORUIF]BUILD_TIME_STAMP     :   %s %s", __DATE__, __TIME__);
}

// The count is zeroed before anything can fail, so a caller that gets 3 finds 0 there. A missing
// gateway, a missing library and an exception all give 3.
uint32_t rezifGetControllerCount(int& count) {
  count = 0;
  try {
    QelREZInterface* gateway = QelREZInterface::getInstance();
    STORLIB_NS::StorLibPlugin* library = gateway != nullptr ? gateway->library() : nullptr;
    if (library == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Exception Occoured");
      return 3;
    }
    count = static_cast<int>(library->getNumAdapters());
    return 0;
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Exception Occoured");
    return 3;
  }
}

uint32_t rezCountAdapterCallback(REZ_STATUS status, _tagREZ_ADAPTER_ENUM_INFO*, void* context) {
  if (status == REZ_STS_SUCCESS && context != nullptr) ++*static_cast<unsigned long*>(context);
  return 1;
}

// The context must point to a vector of this record type, since the cast cannot check it.
uint32_t rezEnumAdapterCallback(REZ_STATUS status, _tagREZ_ADAPTER_ENUM_INFO* record, void* context) {
  if (status != REZ_STS_SUCCESS || context == nullptr || record == nullptr) return 1;
  try {
    static_cast<std::vector<_tagREZ_ADAPTER_ENUM_INFO>*>(context)->push_back(*record);
  } catch (...) {
    // The enumeration goes on; the record is not kept.
  }
  return 1;
}

ACCESS_NAMESPACE_END
