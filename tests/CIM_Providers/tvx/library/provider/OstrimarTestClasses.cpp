// A test build of the tiering provider: the library's own objects with two
// provider classes installed when it is loaded, before any start fills the
// registry: an instance class (TVX_LogicalDevice) that answers one instance
// and refuses deletes as every tiering class does, and a test association
// (registered as TVX_VirtualPoolMember) between the standard class "CIM_Foo"
// and TVX_LogicalDevice. The association answers each request with one item
// that names the request, or fails with the code its role names
// ("fail7", "fail24"). Its thread starts can be made to fail
// (FailingThreadStart.cpp).
#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/values/CIMException.h"

using namespace CIM_NS::fwf;

namespace {

const char* kNs = "root/kyv/tvx/smi_15";

CIMProperty text(const std::string& name, const std::string& value, bool key) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), key, PDT_STRING, false);
}

CIMObjectPath pathOf(const std::string& className, const std::string& key) {
  return CIMObjectPath("", kNs, className, {text("Name", key, true)});
}

CIMInstance instanceOf(const std::string& className, const std::string& key) {
  CIMInstance instance(className);
  CIMObjectPath path = pathOf(className, key);
  instance.setPath(path);
  instance.addProperty(text("Name", key, true));
  return instance;
}

void failAsRoleSays(const std::string& role) {
  if (role == "fail7") throw CIMException(7, std::string("not supported here"));
  if (role == "fail24") throw CIMException(24, std::string("adapter failure"));
}

struct TestLogicalDevice : AbstractInstanceProviderPlugin {
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}
  void enumerateInstances(CIMObjectPath&, std::vector<CIMInstance>& out, bool) override {
    out.push_back(instanceOf("TVX_LogicalDevice", "ld1"));
  }
  void enumerateInstanceNames(CIMObjectPath&, std::vector<CIMObjectPath>& out) override {
    out.push_back(pathOf("TVX_LogicalDevice", "ld1"));
  }
};

struct TestAssociation : AbstractAssociationProviderPlugin {
  bool MatchInstances(CIMInstance&, CIMInstance&, std::vector<CIMProperty>&) override { return true; }
  std::string getAntecedent() override { return "CIM_Foo"; }
  std::string getDependent() override { return "TVX_LogicalDevice"; }
  std::string getAntecedentPropertyName() override { return "GroupComponent"; }
  std::string getDependentPropertyName() override { return "PartComponent"; }

  void references(CIMObjectPath& path, const std::string& resultClass, std::vector<CIMInstance>& out,
                  const std::string& role) override {
    failAsRoleSays(role);
    out.push_back(instanceOf("TVX_VirtualPoolMember", "ref:" + path.getClassName() + ">" + resultClass));
  }
  void referencesNames(CIMObjectPath& path, const std::string& resultClass, const std::string& role,
                       std::vector<CIMObjectPath>& out) override {
    failAsRoleSays(role);
    out.push_back(pathOf("TVX_VirtualPoolMember", "refname:" + path.getClassName() + ">" + resultClass));
  }
  // The far ends: one of class TVX_X (below CIM_Foo) and one of TVX_Y.
  void associators(CIMObjectPath& path, std::string&, std::vector<CIMInstance>& out, std::string& role,
                   std::string&, std::string& resultClass, const char**) override {
    failAsRoleSays(role);
    out.push_back(instanceOf("TVX_X", "assoc:" + path.getClassName() + ">" + resultClass));
    out.push_back(instanceOf("TVX_Y", "assoc:" + path.getClassName() + ">" + resultClass));
  }
  void associatorNames(CIMObjectPath& path, std::string&, std::vector<CIMObjectPath>& out, std::string& role,
                       std::string&, std::string& resultClass) override {
    failAsRoleSays(role);
    out.push_back(pathOf("TVX_X", "assocname:" + path.getClassName() + ">" + resultClass));
    out.push_back(pathOf("TVX_Y", "assocname:" + path.getClassName() + ">" + resultClass));
  }
};

__attribute__((constructor)) void installTestClasses() {
  PluginRegistrationTable::setFactory("tvx_logicaldevice", &createPlugin<TestLogicalDevice>);
  PluginRegistrationTable::setFactory("tvx_virtualpoolmember", &createPlugin<TestAssociation>);
}

}  // namespace
