// Stand-ins, in the test build of the RAID provider, for the classes of the
// block-services and spare providers that come later: the spare
// configuration service hands its methods to the storage gateway's dispatch
// unchanged and answers a get of itself. Tests that build pools from goals can have the
// primordial fixed settings answer their level by key instead ("N_RAID_5" is
// "RAID 5"), a name the creation engine takes, unlike the stored token.
#include <cctype>

#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "tests/support/PropertyListPlugin.h"

namespace {

using namespace CIM_NS::fwf;

CIMProperty text(const std::string& name, const std::string& value, bool key) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), key, PDT_STRING, false);
}

std::string keyText(const CIMObjectPath& path, const std::string& name) {
  for (const CIMProperty& key : path.getKeyBindings()) {
    if (key.getName() == name && key.getType() == PDT_STRING && !key.m_stringValue.m_data.empty())
      return key.m_stringValue.m_data.front();
  }
  return "";
}

bool isNumber(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// One instance per get, made from the request's keys; the key decides
// whether the object exists and what it says.
struct KeyAnsweredPlugin : testsupport::PropertyListPlugin {
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override {
    CIMInstance instance(path.getClassName());
    if (answer(path, instance)) objects.push_back(instance);
  }
  virtual bool answer(const CIMObjectPath& path, CIMInstance& instance) = 0;
};

// "<Prefix>_N" with its controller's system name; methods to the dispatch.
template <const char* Prefix>
struct ServicePlugin : KeyAnsweredPlugin {
  bool answer(const CIMObjectPath& path, CIMInstance& instance) override {
    const std::string name = keyText(path, "Name");
    const std::string prefix = std::string(Prefix) + "_";
    if (name.compare(0, prefix.size(), prefix) != 0 || !isNumber(name.substr(prefix.size()))) return false;
    instance.addProperty(text("Name", name, true));
    instance.addProperty(text("SystemName", "qelController_" + name.substr(prefix.size()), true));
    return true;
  }
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override {
    CIM_NS::access::QelREZInterface* gateway = CIM_NS::access::QelREZInterface::getInstance();
    return gateway != nullptr ? gateway->execute(path, methodName, in, out) : 1;
  }
};

// "N_TOKEN": the level name is the token with blanks for "_".
struct FixedSettingPlugin : KeyAnsweredPlugin {
  bool answer(const CIMObjectPath& path, CIMInstance& instance) override {
    const std::string id = keyText(path, "InstanceID");
    const size_t underscore = id.find('_');
    if (underscore == std::string::npos || !isNumber(id.substr(0, underscore))) return false;
    std::string level = id.substr(underscore + 1);
    for (char& c : level)
      if (c == '_') c = ' ';
    instance.addProperty(text("InstanceID", id, true));
    instance.addProperty(text("ElementName", level, false));
    return true;
  }
};

constexpr char kSpareService[] = "SpareConfigService";

__attribute__((constructor)) void installPoolServicePlugins() {
  PluginRegistrationTable::setFactory("qel_spareconfigurationservice", createPlugin<ServicePlugin<kSpareService>>);
}

}  // namespace

// Called before the framework starts, while the factories can still change.
extern "C" __attribute__((visibility("default"))) void kalvorinTestGoalSettingsByKey() {
  CIM_NS::fwf::PluginRegistrationTable::setFactory("qel_primordialfixedstoragesettings",
                                                  CIM_NS::fwf::createPlugin<FixedSettingPlugin>);
}
