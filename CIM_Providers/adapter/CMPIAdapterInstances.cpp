// Instance reads, the refused create, the delete handed to the framework, and
// the helpers that hand results to the object manager.
#include <exception>

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/adapter/ObjectManagerUpCalls.h"
#include "CIM_Providers/adapter/RequestedInstance.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/FrameworkFacade.h"

// Turns object manager calls about instances into calls on the framework facade and sends what
// comes back to the manager. The reads and the forwarded delete share one template, which converts
// the CMPI path, fetches the facade, runs the operation's lambda and turns exceptions into a
// request status. The lambdas of the reads collect the complete framework result first and then
// pass it to a return helper, which converts and delivers it element by element and ends with a
// done call. Creation bypasses all this and only sets a status.
CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::CIMException;
using fwf::FrameworkFacade;

namespace {

// The texts of one read operation.
struct ReadTexts {
  // Traced by the entry method itself, as is the exiting text; readOperation uses just the three
  // texts between them.
  const char* entering;
  // A format with exactly one %s, filled with the converted class name.
  const char* classLine;
  // A format whose arguments are fixed by readOperation: first the error code as an int, then the
  // message text. A new text must keep %d before %s.
  const char* caughtCim;
  // Plain text, logged through "%s", so it takes no arguments.
  const char* caughtOther;
  const char* exiting;
};

constexpr ReadTexts kGetInstance = {"Entering  CMPIAdapter::GetInstance", "CMPIAdapter::GetInstance ClassName:%s",
                                    "CMPIAdapter::GetInstance() caught CIMException: ErrCode = %d, ErrMessage= %s",
                                    "CMPIAdapter::GetInstance() caught Anonymous Exception",
                                    "Exiting CMPIAdapter::GetInstance"};
constexpr ReadTexts kEnumInstances = {"Entering CMPIAdapter::EnumInstances", "CMPIAdapter::EnumInstances ClassName:%s",
                                      "CMPIAdapter::EnumInstances() caught CIMException: ErrCode = %d, ErrMessage= %s",
                                      "CMPIAdapter::EnumInstances() caught Anonymous Exception",
                                      "Exiting CMPIAdapter::EnumInstances"};
constexpr ReadTexts kEnumInstanceNames = {
    "Entering CMPIAdapter::EnumInstanceNames", "CMPIAdapter::EnumInstanceNames ClassName:%s",
    "CMPIAdapter::EnumInstanceNames() caught CIMException: ErrCode = %d, ErrMessage= %s",
    "CMPIAdapter::EnumInstanceNames() caught Anonymous Exception", "Exiting CMPIAdapter::EnumInstanceNames"};

constexpr ReadTexts kDeleteInstance = {
    "Entering CMPIAdapter::DeleteInstance", "CMPIAdapter::DeleteInstance ClassName:%s",
    "CMPIAdapter::DeleteInstance() caught CIMException: ErrCode = %d, ErrMessage= %s",
    "CMPIAdapter::DeleteInstance() caught Anonymous Exception", "Exiting CMPIAdapter::DeleteInstance"};

// Runs the body of a read operation under its exception handler.
template <typename Body>
void readOperation(const ReadTexts& texts, const CMPIObjectPath* cmpiPath, bool withKeys, const CMPIBroker* broker,
                   CMPIStatus* status, Body body) {
  // Conversion, facade lookup and body all run inside this try, so what they throw ends as a
  // status instead of passing to the caller. On success nothing here writes the status; it keeps
  // what the caller or the body put there.
  try {
    CIMObjectPath path;
    CMPIHelper::CMPIObjectPathToFrameworkObjectPath(cmpiPath, withKeys, path);
    // The conversion throws for most bad paths, but when the namespace or class text is null it
    // just logs and returns, leaving the class name unset. This check stops such a path before it
    // reaches the facade.
    if (path.getClassName().empty()) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to convert CMPI ObjectPath to CIM ObjectPath");
      throw CIMException(fwf::CIM_ERR_ADAPTER_FAILURE,
                         std::string("Failed to convert CMPI ObjectPath to CIM ObjectPath"));
    }
    KyvLogMsg(KYV_LOG_INFO, texts.classLine, path.getClassName().c_str());
    FrameworkFacade* facade = FrameworkFacade::getInstance();
    if (facade == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to create FrameworkFacade instance");
      throw CIMException(fwf::CIM_ERR_ADAPTER_FAILURE, std::string("Failed to Create FrameworkFacade Instance"));
    }
    body(*facade, path);
  } catch (const CIMException& e) {
    // The specific handler must stay ahead of the catch-all, or the framework's own error code and
    // message would be replaced by the general failure.
    setRequestStatus(status, broker, e);
    KyvLogMsg(KYV_LOG_ERROR, texts.caughtCim, static_cast<int>(e.getErrCode()), e.getErrMessage().c_str());
  } catch (...) {
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "Failed : Unknown Error");
    KyvLogMsg(KYV_LOG_ERROR, "%s", texts.caughtOther);
  }
}

}  // namespace

// Keys are converted here because the path must single out one instance. If namedInstance throws,
// for example, ReturnInstances is not reached: the result gets neither an instance nor a done
// call, and the status alone carries the answer.
void CMPIAdapter::GetInstance(CMPIInstanceMI*, const CMPIContext* context, const CMPIResult* result,
                              const CMPIObjectPath* path, const char** properties, const CMPIBroker* broker,
                              CMPIStatus* status) {
  KyvTrace(kGetInstance.entering);
  setContext(context);
  readOperation(kGetInstance, path, true, broker, status, [&](FrameworkFacade& facade, CIMObjectPath& request) {
    // Wrapped in a vector of one so that a single read goes through the same return helper as an
    // enumeration.
    std::vector<CIMInstance> instances{namedInstance(facade, request)};
    ReturnInstances(broker, result, properties, instances, status);
  });
  // Reached after failures too, since readOperation absorbs the exceptions it catches.
  KyvTrace(kGetInstance.exiting);
}

void CMPIAdapter::EnumInstances(CMPIInstanceMI*, const CMPIContext* context, const CMPIResult* result,
                                const CMPIObjectPath* path, const char** properties, const CMPIBroker* broker,
                                CMPIStatus* status) {
  KyvTrace(kEnumInstances.entering);
  setContext(context);
  // Passes false for the keys: an enumeration asks about the class, so key bindings in the path
  // are not converted.
  readOperation(kEnumInstances, path, false, broker, status, [&](FrameworkFacade& facade, CIMObjectPath& request) {
    std::vector<CIMInstance> instances;
    // Fills the whole vector before anything is delivered, so an exception during the enumeration
    // leaves no partial list with the object manager.
    facade.enumerateInstances(request, instances);
    ReturnInstances(broker, result, properties, instances, status);
  });
  KyvTrace(kEnumInstances.exiting);
}

void CMPIAdapter::EnumInstanceNames(CMPIInstanceMI*, const CMPIContext* context, const CMPIResult* result,
                                    const CMPIObjectPath* path, const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace(kEnumInstanceNames.entering);
  setContext(context);
  // Works as EnumInstances does, but collects paths only and takes no property list, as a path has
  // no properties to filter.
  readOperation(kEnumInstanceNames, path, false, broker, status, [&](FrameworkFacade& facade, CIMObjectPath& request) {
    std::vector<CIMObjectPath> paths;
    facade.enumerateInstanceNames(request, paths);
    ReturnObjectPaths(broker, result, paths, status);
  });
  KyvTrace(kEnumInstanceNames.exiting);
}

// Creating instances is not offered: the request is refused rather than
// reported as done.
void CMPIAdapter::CreateInstance(CMPIInstanceMI*, const CMPIContext*, const CMPIResult*, const CMPIObjectPath*,
                                 const CMPIInstance*, const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::CreateInstance");
  KyvTrace("CMPIAdapter::CreateInstance :- This method is not supported right now");
  // The status is the entire answer; the result parameter is unnamed and gets no done call.
  setRequestStatus(status, broker, CMPI_RC_ERR_NOT_SUPPORTED,
                   "CMPIAdapter::CreateInstance :- This method is not supported right now");
  KyvTrace("Exiting CMPIAdapter::CreateInstance");
}

// A delete request handed to the framework, whose provider class answers it
// (or refuses it).
void CMPIAdapter::ForwardDeleteInstance(const CMPIObjectPath* path, const CMPIBroker* broker, CMPIStatus* status) {
  // Keys are converted, as the request must name the instance to delete. There is no result to
  // fill: a refusal thrown by the framework becomes the status in readOperation, and a normal
  // return leaves the status untouched.
  readOperation(kDeleteInstance, path, true, broker, status,
                [&](FrameworkFacade& facade, CIMObjectPath& request) { facade.deleteInstance(request); });
}

// Delivers instances in vector order, each converted by the broker with the caller's property
// list. Three convertible instances give three upCallReturnInstance calls, then one
// upCallReturnDone.
void CMPIAdapter::ReturnInstances(const CMPIBroker* broker, const CMPIResult* result, const char** properties,
                                  std::vector<CIMInstance>& instances, CMPIStatus* status) {
  const uint32_t count = static_cast<uint32_t>(instances.size());
  for (uint32_t i = 0; i < count; ++i) {
    CMPIInstance* made = CMPIHelper::FrameworkInstanceToCMPIInstance(instances[i], broker, properties);
    // A CMPI object is usable only with a non-null hdl, so both the pointer and its handle are
    // tested before the up-call.
    if (made != nullptr && made->hdl != nullptr) {
      upCallReturnInstance(result, made);
      continue;
    }
    KyvLogMsg(KYV_LOG_ERROR, "Failed to convert CIM Instance to CMPI Instance");
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "Failed to convert CIM Instance to CMPI Instance");
    KyvTrace("Exiting CMPIAdapter::ReturnInstances() with error");
  }
  // Stands outside the loop so that an empty vector is still answered: no instances, then done.
  upCallReturnDone(result);
}

// The counterpart of ReturnInstances for paths, with the same order of calls; an empty list again
// yields just the done call.
void CMPIAdapter::ReturnObjectPaths(const CMPIBroker* broker, const CMPIResult* result,
                                    std::vector<CIMObjectPath>& paths, CMPIStatus* status) {
  const uint32_t count = static_cast<uint32_t>(paths.size());
  for (uint32_t i = 0; i < count; ++i) {
    CMPIObjectPath* made = CMPIHelper::FrameworkObjectPathToCMPIObjectPath(paths[i], broker);
    if (made != nullptr && made->hdl != nullptr) {
      upCallReturnObjectPath(result, made);
      continue;
    }
    KyvLogMsg(KYV_LOG_ERROR, "Failed to convert CIM ObjectPath to CMPI ObjectPath");
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "Failed to convert CIM ObjectPath to CMPI ObjectPath");
    KyvTrace("Exiting CMPIAdapter::ReturnObjectPaths() with error");
  }
  upCallReturnDone(result);
}

CIM_ADAPTER_NAMESPACE_END
