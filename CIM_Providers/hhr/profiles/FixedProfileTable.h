#pragma once
// A registered-profile class answered from a fixed table: one instance per
// row, in table order, on the request's host and in the namespace the request
// names (the object manager's interop namespace, whatever its name).

#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/profiles/RegisteredProfileRow.h"
#include "CIM_Providers/hhr/profiles/SelfEnumeratingPlugin.h"

HHR_NAMESPACE_BEGIN

class FixedProfileTable : public SelfEnumeratingPlugin<AbstractInstanceProviderPlugin> {
 public:
  FixedProfileTable(std::string className, const std::vector<_RegProfile>& rows)
      : m_className(std::move(className)), m_rows(rows) {}

  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) override {
    for (const _RegProfile& row : m_rows) out.push_back(profileInstance(row, path.getHostName(), path.getNameSpace(), m_className));
  }

 private:
  std::string m_className;
  std::vector<_RegProfile> m_rows;
};

// "QEL_RegisteredProfile": the four profiles.
class QELRegisteredProfile : public FixedProfileTable {
 public:
  QELRegisteredProfile() : FixedProfileTable(kRegisteredProfileClass, registeredProfileRows()) {}
};

// "QEL_RegisteredSubProfile": the fourteen sub-profiles.
class QELRegisteredSubProfile : public FixedProfileTable {
 public:
  QELRegisteredSubProfile() : FixedProfileTable(kRegisteredSubProfileClass, registeredSubProfileRows()) {}
};

HHR_NAMESPACE_END
