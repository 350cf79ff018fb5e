#pragma once
// The cached enclosures (object type 7) and their SES elements (type 8),
// every cached property shown as stored. Neither can be modified. The
// chassis runs "LocateEnclosure" and "flashExpanderImage" through the
// routine table (0 on success, 4 otherwise, 1 for any other name); the SES
// element offers no method (7).

#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/AbstractMethodProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// The cache objects of one type under their own names; a change of that
// type names the same keys.
class EnclosureCacheView : public AbstractCachedInstanceProviderPlugin {
 public:
  EnclosureCacheView(_eQELObjectType type, const char* className);

  _eQELObjectType getViewClass() override { return m_type; }
  std::string getClassPrefix() override { return std::string(); }
  std::string getConcreteClassName() override { return m_className; }
  bool getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& viewKeys) override;
  // Refused with 7 " :: Not supported": the storage side changes neither.
  void modifyInstance(CIMObjectPath& path, CIMInstance& instance, std::vector<std::string>& propertyList) override;

 private:
  _eQELObjectType m_type;
  std::string m_className;
};

class QELChasis : public EnclosureCacheView, public AbstractMethodProviderPlugin {
 public:
  QELChasis();
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
};

class QELSESElement : public EnclosureCacheView {
 public:
  QELSESElement();
};

HHR_NAMESPACE_END
