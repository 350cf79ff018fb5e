// Extrinsic methods and modifications, admitted for administrators only.
#include <exception>
#include <fstream>
#include <optional>

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/adapter/ClassDefaultRecord.h"
#include "CIM_Providers/adapter/MethodTarget.h"
#include "CIM_Providers/adapter/ObjectManagerUpCalls.h"
#include "CIM_Providers/adapter/RequestFacade.h"
#include "CIM_Providers/adapter/RequestedInstance.h"
#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "RaidLib/Util/SystemPaths.h"

CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::CIMException;
using fwf::CommonFunctions;
using fwf::FrameworkFacade;

namespace {

std::string hostText() {
  char host[256] = {0};
  KyvGetHostName(host, sizeof(host));
  host[sizeof(host) - 1] = '\0';
  return std::string("\\\\") + host;
}

// A routine that refused an argument of another type than it reads sent
// nothing: the client hears "type mismatch" naming the argument, with no
// return value, as from an object manager that checks the declaration.
void refuseArgumentOfAnotherType(const char* methodName) {
  const std::optional<fwf::ArgumentTypeRefusal> refused = fwf::argumentTypeRefusal();
  if (!refused) return;
  throw CIMException(fwf::CIM_ERR_TYPE_MISMATCH, "The argument %s of %s is %s; the call gives %s",
                     refused->name.c_str(), methodName, fwf::cimTypeWord(refused->expected).c_str(),
                     fwf::cimTypeWord(refused->given).c_str());
}

bool acceptedReturnValue(uint32_t value) {
  return value == 0 || value == 5 || value == 6 || value == 24 || value == 25 || providerMethodReturnValue(value);
}

// The path the method runs on; a path that names no instance is answered
// "not found" (the status, with no return value) before the class sees the
// call, and false then.
bool targetOf(FrameworkFacade& facade, const CIMObjectPath& request, const CMPIBroker* broker, CMPIStatus* status,
              CIMObjectPath& target) {
  try {
    target = methodTarget(facade, request);
    return true;
  } catch (const CIMException& e) {
    if (e.getErrCode() != fwf::CIM_ERR_NOT_FOUND) throw;
    setRequestStatus(status, broker, e);
    KyvTrace("Exiting CMPIAdapter::InvokeMethod");
    return false;
  }
}

// The class's defaults as a new instance of the class holds them now. Only
// for a modification without a property list: the object manager that sends
// those builds a new instance from the class, where the one that lists every
// property (OpenPegasus) hands back the client's instance.
void learnClassDefaults(const CMPIBroker* broker, const CMPIObjectPath* path, const CIMObjectPath& request) {
  CMPIStatus status{CMPI_RC_OK, nullptr};
  CMPIInstance* fresh = upCallNewInstance(broker, path, &status);
  if (fresh == nullptr || fresh->hdl == nullptr || status.rc != CMPI_RC_OK) return;
  recordClassDefaults(fresh, request);
  CMRelease(fresh);
}

}  // namespace

bool CMPIAdapter::admitted(const char* operation, const CMPIContext* context, const CMPIBroker* broker,
                           CMPIStatus* status, bool logUser) {
  const std::string host = hostText();
  CMPIStatus entryStatus{CMPI_RC_OK, nullptr};
  CMPIData entry{};
  if (context != nullptr && context->ft != nullptr && context->ft->getEntry != nullptr) {
    entry = context->ft->getEntry(context, CMPIPrincipal, &entryStatus);
  } else {
    entryStatus.rc = CMPI_RC_ERR_INVALID_HANDLE;
  }
  if (entryStatus.rc != CMPI_RC_OK) {
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "Failed to get context entry type CMPIPrinciple");
    KyvTrace(operation);
    return false;
  }
  // The principal must be a readable string: anything else is no user. The
  // returned pointer is the answer; object managers may leave the status of
  // CMGetCharsPtr unwritten.
  const char* principal = nullptr;
  const bool isText = entry.type == CMPI_string && entry.state == CMPI_goodValue && entry.value.string != nullptr &&
                      entry.value.string->hdl != nullptr;
  if (isText) principal = CMGetCharsPtr(entry.value.string, nullptr);
  if (isText && principal == nullptr) {
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "Failed to get CharsPtr from string username");
    KyvTrace(operation);
    return false;
  }
  std::string user = principal == nullptr ? std::string() : std::string(principal);
  const size_t blank = user.find(' ');
  if (blank != std::string::npos) user.erase(blank);
  if (logUser) KyvLogMsg(KYV_LOG_INFO, "UserName = %s, HostName = %s", user.c_str(), host.c_str());
  // A request without a user name changes nothing.
  if (!user.empty() && VerifyUserRole(user, host)) return true;
  setRequestStatus(status, broker, CMPI_RC_ERR_ACCESS_DENIED, user + " : is not a member of Administrator/root");
  KyvTrace(operation);
  return false;
}

bool CMPIAdapter::VerifyUserRole(std::string user, std::string) {
  std::ifstream passwd(systemPath("/etc/passwd"));
  if (!passwd) return false;
  std::vector<std::string> administrators;
  for (std::string line; std::getline(passwd, line);) {
    if (CommonFunctions::getStringAtPosition(line, 4, ':') == "0") {
      administrators.push_back(CommonFunctions::getStringAtPosition(line, 1, ':'));
    }
  }
  for (const std::string& name : administrators) {
    if (name == user) return true;
  }
  return false;
}

void CMPIAdapter::InvokeMethod(CMPIMethodMI*, const CMPIContext* context, const CMPIResult* result,
                               const CMPIObjectPath* path, const char* methodName, const CMPIArgs* in, CMPIArgs* out,
                               const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::InvokeMethod");
  KyvLogMsg(KYV_LOG_INFO, "CMPIAdapter::InvokeMethod:%s", methodName == nullptr ? "" : methodName);
  try {
    if (!admitted("Exiting CMPIAdapter::InvokeMethod", context, broker, status, true)) return;
    fwf::clearArgumentTypeRefusal();
    CIMObjectPath request;
    CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path, true, request);
    CIMMethodParam inParams;
    CIMMethodParam outParams;
    CMPIHelper::CMPIArgsToFrameWorkMethodParam(in, inParams);
    FrameworkFacade& facade = requestFacade();
    CIMObjectPath target;
    if (!targetOf(facade, request, broker, status, target)) return;
    const uint32_t returned =
        facade.invokeMethod(target, methodName == nullptr ? "" : methodName, inParams, outParams);
    if (returned != 0) refuseArgumentOfAnotherType(methodName == nullptr ? "" : methodName);
    if (!acceptedReturnValue(returned)) {
      KyvLogMsg(KYV_LOG_ERROR, "InvokeMethod returns error = %d", static_cast<int>(returned));
      throw CIMException(fwf::CIM_ERR_FAILED, std::string(" :: Operation Failed"));
    }
    FormArguments(broker, result, outParams, out, status);
    CMPIValue value{};
    value.uint32 = returned;
    upCallReturnData(result, &value, CMPI_uint32);
    upCallReturnDone(result);
    KyvTrace("Exiting CMPIAdapter::InvokeMethod");
  } catch (const RequestLeftByTeardown& e) {
    // The object manager is no longer answered: no return value.
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, e.getErrMessage());
  } catch (const CIMException& e) {
    // A method the class does not have, or an argument of another type, ran
    // nothing and has no return value.
    if (e.getErrCode() == fwf::CIM_ERR_METHOD_NOT_FOUND || e.getErrCode() == fwf::CIM_ERR_TYPE_MISMATCH) {
      setRequestStatus(status, broker, e);
      KyvTrace("Exiting CMPIAdapter::InvokeMethod");
      return;
    }
    CMPIValue value{};
    value.uint32 = e.getErrCode();
    upCallReturnData(result, &value, CMPI_uint32);
    upCallReturnDone(result);
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, e.getErrMessage());
    KyvTrace("Exiting CMPIAdapter::InvokeMethod");
  } catch (...) {
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "Failed : Unknown Error");
  }
}

void CMPIAdapter::FormArguments(const CMPIBroker* broker, const CMPIResult*, CIMMethodParam& outParams, CMPIArgs* out,
                                CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::FormArguments()");
  if (outParams.getArgumentCount() >= 1) {
    // The container is checked before it is written, not after.
    if (out == nullptr || out->hdl == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to convert CIM Arguments to CMPI Arguments");
      setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "Failed to convert CIM Arguments to CMPI Arguments");
    } else {
      CMPIHelper::FrameworkArgumentsToCMPIArguments(outParams, out, broker);
    }
  }
  KyvTrace("Exiting CMPIAdapter::FormArguments()");
}

void CMPIAdapter::ModifyInstance(CMPIInstanceMI*, const CMPIContext* context, const CMPIResult*,
                                 const CMPIObjectPath* path, const CMPIInstance* instance, const char** properties,
                                 const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::ModifyInstance");
  try {
    if (!admitted("Exiting CMPIAdapter::ModifyInstance", context, broker, status, false)) return;
    CIMObjectPath request;
    CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path, true, request);
    KyvLogMsg(KYV_LOG_INFO, "CMPIAdapter::ModifyInstance ClassName:%s", request.getClassName().c_str());
    CIMInstance modified;
    CMPIHelper::CMPIInstanceToFrameworkInstance(instance, request, modified);
    FrameworkFacade& facade = requestFacade();
    CIMObjectPath named = request;
    const CIMInstance current = namedInstance(facade, named);
    HandedBack extras;
    CMPIHelper::nullAndArrayProperties(instance, extras.nullNames, extras.arrays, extras.references);
    CMPIHelper::givenValueTypes(instance, extras.givenTypes);
    // A null property list names every property the modification gives a
    // value, those the instance lacks among them: the object manager that
    // sends one (sfcb) fills the class's defaults into what the client did
    // not send, and those defaults are no change.
    std::vector<std::string> names;
    if (properties == nullptr) {
      for (const GivenValue& given : extras.givenTypes) names.push_back(given.name);
      learnClassDefaults(broker, path, request);
    } else {
      CMPIHelper::ConvertChartoStringVector(properties, names);
    }
    // Only an instance the path names, only properties it has, only values
    // of their types, and only those whose value changes; a key keeps its
    // value.
    extras.classDefaults = recordedClassDefaults(request.getNameSpace(), request.getClassName());
    std::vector<std::string> changes = changedProperties(current, modified, extras, names);
    // The classes read the keys by their declared names, which the client
    // may have written in another case: they get the instance's own path.
    request = asRequested(current.getPath(), request);
    facade.modifyInstance(request, modified, changes);
  } catch (const CIMException& e) {
    setRequestStatus(status, broker, e);
  } catch (...) {
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "Failed : Unknown Error");
  }
  KyvTrace("Exiting CMPIAdapter::ModifyInstance");
}

CIM_ADAPTER_NAMESPACE_END
