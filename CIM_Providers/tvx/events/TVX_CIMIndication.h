#pragma once
// The tiering indication: never registered, so no request reaches it; one
// object is made per event sent and builds and hands on one indication.
#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/tvx/TvxNamespace.h"

TVX_NAMESPACE_BEGIN

class TVX_CIMIndication : public AbstractInstanceProviderPlugin {
 public:
  TVX_CIMIndication() = default;
  ~TVX_CIMIndication() override = default;

  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;
  void enumerateInstances(CIMObjectPath&, std::vector<CIMInstance>&, bool) override {}
  void enumerateInstanceNames(CIMObjectPath&, std::vector<CIMObjectPath>&) override {}

  // Builds the indication (host, "root/PG_InterOp", "TVX_CIMIndication", the
  // properties as key bindings) and hands it to FrameworkFacade::notify.
  // The text argument is not read.
  void EventNotify(std::string unused, std::vector<CIMProperty>& keys);
  bool getKeysFromEventKeys(const std::vector<CIMProperty>& keys, std::vector<CIMProperty>& out);
};

TVX_NAMESPACE_END
