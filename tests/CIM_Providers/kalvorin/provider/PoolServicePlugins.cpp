// A stand-in, in the test build of the RAID provider: tests that build pools
// from goals can have the primordial fixed settings answer their level by key
// instead ("N_RAID_5" is "RAID 5"), a name the creation engine takes, unlike
// the stored token.
#include <cctype>

#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "tests/support/PropertyListPlugin.h"

namespace {

using namespace CIM_NS::fwf;

CIMProperty text(const std::string& name, const std::string& value, bool key) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), key, PDT_STRING, false);
}

std::string keyText(const CIMObjectPath& path, const std::string& name) {
  for (const CIMProperty& key : path.getKeyBindings()) {
    if (key.getName() == name && key.getType() == PDT_STRING && !key.stringValue().m_data.empty())
      return key.stringValue().m_data.front();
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

}  // namespace

// Called before the framework starts, while the factories can still change.
extern "C" __attribute__((visibility("default"))) void kalvorinTestGoalSettingsByKey() {
  CIM_NS::fwf::PluginRegistrationTable::setFactory("qel_primordialfixedstoragesettings",
                                                  CIM_NS::fwf::createPlugin<FixedSettingPlugin>);
}
