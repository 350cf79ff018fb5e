/*
 * Turns the raw objects of a provider class into get and enumerate answers. A request first calls
 * getRepositoryObjects, then asks for the properties of each object in turn and appends one result
 * to the caller's list. getCIMInstance and enumerateInstances share buildInstances, while
 * enumerateInstanceNames needs the keys alone and makes paths. No state is kept between calls; the
 * key and property lists are local and must be emptied after each object, because the hooks
 * append. A CIMException from a hook is logged and thrown again with its code and message. The
 * remaining operations refuse the request or do nothing.
 */
#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/os/KyvOs.h"

#include <utility>

CIM_FWF_NAMESPACE_BEGIN

void AbstractInstanceProviderPlugin::throwNotSupported(const char* operation) {
  throw CIMException(CIM_ERR_NOT_SUPPORTED, "%s :: %s", operation, " :: Not supported");
}

// The raw objects that answer the request; an empty answer is logged.
std::vector<CIMInstance> AbstractInstanceProviderPlugin::repositoryObjects(const char* operation,
                                                                           CIMObjectPath& path) {
  std::vector<CIMInstance> objects;
  getRepositoryObjects(path, objects);
  // An empty answer is no error: the loops over it run zero times and the caller's list stays as
  // it was.
  if (objects.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: Empty list returned for class %s", operation, path.getClassName().c_str());
  }
  return objects;
}

// buildInstances calls this once per object and does not read the object afterwards, which is what
// lets an override move the properties out.
void AbstractInstanceProviderPlugin::takeAttributes(CIMInstance& object, std::vector<CIMProperty>& keys,
                                                    std::vector<CIMProperty>& others) {
  getKeyAttributes(object, keys);
  getNonKeyAttributes(object, others);
}

// One instance per repository object, in the objects' order, each addressed
// by the request (host, namespace, class) and carrying the object's keys
// first, then its other properties.
void AbstractInstanceProviderPlugin::buildInstances(const char* operation, CIMObjectPath& path,
                                                    std::vector<CIMInstance>& out) {
  std::vector<CIMProperty> keys;
  std::vector<CIMProperty> others;
  try {
    // The returned vector is a temporary that lives as long as the loop, so takeAttributes may
    // change or empty the objects through the reference.
    for (CIMInstance& object : repositoryObjects(operation, path)) {
      takeAttributes(object, keys, others);
      // The gathered lists are this call's own: their properties are moved
      // into the instance, which is moved on.
      CIMInstance instance;
      instance.setPath(path);
      instance.reserveProperties(static_cast<uint32_t>(keys.size() + others.size()));
      for (CIMProperty& key : keys) instance.addCimKeyBinding(std::move(key));
      // Moving from the elements does not shorten the list. Without the clear, the next object's
      // keys would be appended behind these: with two keys per object, the second instance would
      // be given four.
      keys.clear();
      for (CIMProperty& other : others) instance.addProperty(std::move(other));
      others.clear();
      out.push_back(std::move(instance));
    }
  } catch (const CIMException& e) {
    // Only a CIMException is caught here; other exception types pass through unlogged. Instances
    // appended before the failure stay in the caller's list.
    keys.clear();
    others.clear();
    KyvLogMsg(KYV_LOG_ERROR, "%s :: %s", operation, e.getErrMessage().c_str());
    throw CIMException(e.getErrCode(), e.getErrMessage());
  }
}

void AbstractInstanceProviderPlugin::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  buildInstances("getCIMInstance", path, out);
}

void AbstractInstanceProviderPlugin::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  buildInstances("enumerateInstances", path, out);
}

void AbstractInstanceProviderPlugin::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  static const char* const operation = "enumerateInstanceNames";
  std::vector<CIMProperty> keys;
  try {
    for (CIMInstance& object : repositoryObjects(operation, path)) {
      // The other properties are not fetched, since a path carries keys only.
      getKeyAttributes(object, keys);
      out.emplace_back(path.getHostName(), path.getNameSpace(), path.getClassName(), keys);
      keys.clear();
    }
  } catch (const CIMException& e) {
    keys.clear();
    KyvLogMsg(KYV_LOG_ERROR, "%s :: %s.", operation, e.getErrMessage().c_str());
    throw CIMException(e.getErrCode(), e.getErrMessage());
  }
}

void AbstractInstanceProviderPlugin::modifyInstance(CIMObjectPath&, CIMInstance&, std::vector<std::string>&) {
  throwNotSupported("modifyInstance");
}

void AbstractInstanceProviderPlugin::createInstance(CIMObjectPath&, CIMInstance&) {
  throwNotSupported("createInstance");
}

void AbstractInstanceProviderPlugin::deleteInstance(const CIMObjectPath&) { throwNotSupported("deleteInstance"); }

void AbstractInstanceProviderPlugin::associators(CIMObjectPath&, std::string&, std::vector<CIMInstance>&,
                                                 std::string&, std::string&, std::string&, const char**) {
  throwNotSupported("associators");
}

void AbstractInstanceProviderPlugin::associatorNames(CIMObjectPath&, std::string&, std::vector<CIMObjectPath>&,
                                                     std::string&, std::string&, std::string&) {
  throwNotSupported("associatorNames");
}

void AbstractInstanceProviderPlugin::references(CIMObjectPath&, const std::string&, std::vector<CIMInstance>&,
                                                const std::string&) {
  throwNotSupported("references");
}

void AbstractInstanceProviderPlugin::referencesNames(CIMObjectPath&, const std::string&, const std::string&,
                                                     std::vector<CIMObjectPath>&) {
  throwNotSupported("referencesNames");
}

uint32_t AbstractInstanceProviderPlugin::invokeMethod(const CIMObjectPath&, const std::string&,
                                                      const CIMMethodParam&, CIMMethodParam&) {
  // Unlike the operations above, the refusal is a return value and not an exception.
  return CIM_ERR_NOT_SUPPORTED;
}

void AbstractInstanceProviderPlugin::pushCompletedJobObject(_CompletedJob) {}

void AbstractInstanceProviderPlugin::popCompletedJobObject(std::string) {}

CIM_FWF_NAMESPACE_END
