#pragma once
// The sparing collections kept one per controller and computed from the
// controller view alone: the global redundancy set and the failover
// collection. Each answers gets, enumerations and names itself, with its
// entry and exit trace lines.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

struct ControllerCollectionRow {
  const char* className;    // the CIM class; requests for any other get nothing
  const char* traceName;    // the provider class named in the trace lines
  const char* idPrefix;     // InstanceID and ElementName: prefix "_" controller
  bool withSetProperties;   // the redundancy-set properties after ElementName
};

extern const ControllerCollectionRow kGlobalRedundancySetRow;
extern const ControllerCollectionRow kFailoverCollectionRow;

class ControllerCollection : public AbstractInstanceProviderPlugin {
 public:
  explicit ControllerCollection(const ControllerCollectionRow& row) : row_(row) {}

  // The instances whose path equals the request's (class, key count and
  // keys; host and namespace are not compared).
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  // One instance per cached controller with a "Name". No cache: code 1
  // "Failed to retrieve objects of <class>"; a failed cache query: code 1
  // "Failed to retrieve controller objects".
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;

  // The requests above do not use the hooks.
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}

 private:
  void trace(const char* word, const char* operation) const;

  const ControllerCollectionRow& row_;
};

HHR_NAMESPACE_END
