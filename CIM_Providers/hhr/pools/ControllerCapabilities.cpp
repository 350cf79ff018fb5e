/*
 * Answers requests for capability classes that have no cache object of their own: it reads the
 * cached controllers, takes the number out of each one's "CSName" and lets the subclass turn that
 * number into properties. The get and the name enumeration both run the full enumeration and then
 * filter or reduce its result, so its class check and its cache error apply to them too. Nothing
 * is kept between requests.
 */
#include "CIM_Providers/hhr/pools/ControllerCapabilities.h"

#include <cstdio>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kIncorrectClass = 5;

// A line longer than 159 characters is cut by snprintf, so a long class name shortens the trace
// but cannot overrun the buffer.
void trace(const char* format, const char* className) {
  char line[160];
  std::snprintf(line, sizeof line, format, className);
  KyvTrace(line);
}

// Traces the exit line however the operation ends.
class ExitTrace {
 public:
  // Keeps the pointers and no copies, so both strings must outlive the object.
  ExitTrace(const char* format, const char* className) : format_(format), className_(className) {}
  ~ExitTrace() { trace(format_, className_); }
  ExitTrace(const ExitTrace&) = delete;
  ExitTrace& operator=(const ExitTrace&) = delete;

 private:
  const char* format_;
  const char* className_;
};

}  // namespace

void ControllerCapabilities::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  trace("Entering %s::enumerateInstances()", className());
  if (CommonFunctions::toLower(path.getClassName()) != CommonFunctions::toLower(className())) {
    KyvLogMsg(KYV_LOG_ERROR, "%s:Incorrect Class Name requested", "enumerateInstances");
    trace("Exiting %s :: enumerateInstances()", className());
    throw CIMException(kIncorrectClass, "%s :: Incorrect Class Name requested", "enumerateInstances");
  }
  InstanceCacheService& cache = driveCacheOrThrow(path);
  std::vector<CIMInstance> controllers;
  // A nonzero result counts as "no controllers": whatever the read left is dropped and the client
  // gets an empty list, not an error.
  if (cache.getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, true, controllers) != 0) {
    controllers.clear();
    KyvLogMsg(KYV_LOG_DEBUG, "No primordial pool is present in the cache");
  }
  for (const CIMInstance& controller : controllers) {
    // Takes the number back out of the name: "qelController_3" gives "3".
    const std::string number = CommonFunctions::getStringAt(firstString(controller, "CSName").value_or(""), 2);
    CIMInstance instance;
    instance.setPath(path);
    for (const CIMProperty& property : propertiesOf(number)) instance.addProperty(property);
    out.push_back(instance);
  }
  trace("Exiting %s :: enumerateInstances()", className());
}

void ControllerCapabilities::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  trace("Entering %s :: getCIMInstance()", className());
  // Declared before the enumeration, so its line comes after the enumeration's own lines and is
  // traced even when the enumeration throws.
  ExitTrace exit("Exiting %s :: getCIMInstance()", className());
  std::vector<CIMInstance> all;
  enumerateInstances(path, all, false);
  for (CIMInstance& instance : all) {
    // Without a match "out" gains nothing and no error is raised.
    if (instance.getPath() == path) out.push_back(instance);
  }
}

void ControllerCapabilities::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  trace("Entering %s :: enumerateInstanceNames()", className());
  ExitTrace exit("Exiting %s :: enumerateInstanceNames()", className());
  std::vector<CIMInstance> all;
  enumerateInstances(path, all, false);
  for (CIMInstance& instance : all) out.push_back(instance.getPath());
}

HHR_NAMESPACE_END
