/*
 * Publishes cached enclosures and SES elements through a shared base that is told its object type
 * and class name. Constructing a view also registers it as an observer of that type. Only the
 * chassis adds methods, which it checks against a fixed list before running the routine.
 */
#include "CIM_Providers/hhr/enclosures/EnclosureViews.h"

#include "CIM_Providers/framework/DeclaredName.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/MethodOutcome.h"
#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

EnclosureCacheView::EnclosureCacheView(_eQELObjectType type, const char* className)
    : m_type(type), m_className(className) {
  registerObserver(type, this);
}

bool EnclosureCacheView::getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys,
                                              std::vector<CIMProperty>& viewKeys) {
  KyvTrace("ENTER:: getKeysFromEventKeys");
  // Event keys already have the view's names, so they replace viewKeys unchanged and the result is
  // always true.
  viewKeys = eventKeys;
  KyvTrace("EXIT:: getKeysFromEventKeys");
  return true;
}

void EnclosureCacheView::modifyInstance(CIMObjectPath& path, CIMInstance&, std::vector<std::string>&) {
  KyvLogMsg(KYV_LOG_ERROR, "%s :: %s Modify Not supported", "modifyInstance", path.getClassName().c_str());
  throw CIMException(CIM_ERR_NOT_SUPPORTED, "%s", " :: Not supported");
}

QELChasis::QELChasis() : EnclosureCacheView(QEL_OBJ_ENCLOSURE, "QEL_EnclosureChassis") {}

uint32_t QELChasis::invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                                 CIMMethodParam& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "QELChasis::InvokeMethod Enter");
  static const char* const kMethods[] = {"LocateEnclosure", "flashExpanderImage"};
  // From here on the declared spelling is what runs; a null means the name is not in the list, and
  // no routine is started.
  const char* declared = declaredName(kMethods, methodName);
  if (declared == nullptr) {
    logMethodNotSupported(methodName, path);
    return kMethodNotOffered;
  }
  uint32_t result = 0;
  // result counts only if the routine ran. A failed run and a nonzero result both become
  // kMethodFailed, so the caller does not see the routine's own code.
  if (!runRoutine(path, declared, in, out, result) || result != 0) {
    logMethodFailed(methodName, path);
    return kMethodFailed;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "QELChasis::InvokeMethod Exit");
  return 0;
}

QELSESElement::QELSESElement() : EnclosureCacheView(QEL_OBJ_SES_ELEMENT, "QEL_SESElement") {}

HHR_NAMESPACE_END
