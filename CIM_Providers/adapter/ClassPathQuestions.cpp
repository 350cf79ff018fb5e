/*
 * Builds paths that carry no keys, asks the object manager about class inheritance, and tests
 * names for a part.
 */
#include "CIM_Providers/adapter/ClassPathQuestions.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/adapter/ObjectManagerUpCalls.h"

CIM_ADAPTER_NAMESPACE_BEGIN

fwf::CIMObjectPath classOnlyPath(const std::string& host, const std::string& nameSpace, const std::string& className) {
  fwf::CIMObjectPath path;
  path.setHost(host);
  path.setNameSpace(nameSpace);
  path.setClassName(className);
  return path;
}

bool classPathIsA(const CMPIBroker* broker, const CMPIObjectPath* path, const std::string& type, CMPIStatus* status) {
  // Checked from left to right, so no null pointer is followed; callers may pass a null status.
  if (broker == nullptr || broker->eft == nullptr || broker->eft->classPathIsA == nullptr) {
    if (status != nullptr) *status = CMPIStatus{CMPI_RC_ERR_NOT_SUPPORTED, nullptr};
    return false;
  }
  return upCallClassPathIsA(broker, path, type.c_str(), status) != 0;
}

bool containsText(const std::string& text, const char* part) {
  // A match may start anywhere: "QEL_" is found in "My_qel_Port" as well as at the front.
  return fwf::CommonFunctions::toLower(text).find(fwf::CommonFunctions::toLower(part)) != std::string::npos;
}

CIM_ADAPTER_NAMESPACE_END
