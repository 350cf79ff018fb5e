#pragma once
// "QEL_PrimordialStoragePoolView": one instance per controller, made at each
// request from the cached controllers: the controller's number as pool id
// and name, and the managed space summed over its drive views.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELPrimordialStoragePoolView : public AbstractInstanceProviderPlugin {
 public:
  // "SPInstanceID": the controller's number text.
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override;
  // "SPElementName", "SPPoolID", "SPTotalManagedSpace" and
  // "SPRemainingManagedSpace" (bytes over the controller's drives).
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& properties) override;
  // Every cached controller, or for a get the one that the text before the
  // first "_" of "SPInstanceID" numbers (none when it is no number; code 20
  // without that key).
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;
};

HHR_NAMESPACE_END
