// What a client names in a request, routed by the framework facade: the
// class of the path (any case, registered or not), the association class,
// role, result role and result class of the association requests, and the
// method name. Every row of the registration table holds a plug-in of its
// kind; the instance plug-ins answer objects named by the input, and the
// association plug-ins join two registered classes, so the association
// requests enumerate both ends through the facade as they do in the
// provider. A request may be refused with a CIMException and nothing else.
//
// Input: an operation byte, a class byte (a row of the table, its class
// name's case flipped by bit 7, or a word of the input when beyond the
// table), then words: the class (when the byte chose a word), the
// association class, the role, the result role, the result class, the
// method name, and the names of the objects every instance plug-in holds.
// A word is a length byte and that many bytes.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "fuzz/LengthPrefixedInput.h"

using namespace qel::cim::fwf;

namespace {

const char kHost[] = "host1";
const char kNamespace[] = "root/kyv/qel/smi_15";

// The object names of the current input.
std::vector<std::string> g_names;

CIMProperty text(const std::string& name, const std::string& value, bool isKey) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), isKey, PDT_STRING, false);
}

struct FuzzInstancePlugin : AbstractInstanceProviderPlugin {
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override {
    const CIMProperty* name = object.getPropertyByName("Name");
    if (name != nullptr) keys.push_back(*name);
  }
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>& others) override {
    others.push_back(text("ElementName", "fuzz", false));
  }
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override {
    for (const std::string& name : g_names) {
      CIMInstance object(path.getClassName());
      object.addProperty(text("Name", name, true));
      objects.push_back(object);
    }
  }
};

// The instance classes of the table, in order: the ends of the associations.
std::vector<std::string>& instanceClasses() {
  static std::vector<std::string> classes;
  return classes;
}

struct FuzzAssociationPlugin : AbstractAssociationProviderPlugin {
  FuzzAssociationPlugin() {
    static size_t made = 0;
    const std::vector<std::string>& ends = instanceClasses();
    antecedent_ = ends[made % ends.size()];
    dependent_ = ends[(made + 1) % ends.size()];
    ++made;
  }
  // Objects whose names start alike belong together.
  bool MatchInstances(CIMInstance& antecedent, CIMInstance& dependent, std::vector<CIMProperty>&) override {
    const CIMProperty* a = antecedent.getPropertyByName("Name");
    const CIMProperty* d = dependent.getPropertyByName("Name");
    if (a == nullptr || d == nullptr) return false;
    std::vector<std::string> av, dv;
    a->getStringValue().getStringData(av);
    d->getStringValue().getStringData(dv);
    return !av.empty() && !dv.empty() && !av[0].empty() && !dv[0].empty() && av[0][0] == dv[0][0];
  }
  std::string getAntecedent() override { return antecedent_; }
  std::string getDependent() override { return dependent_; }
  std::string getAntecedentPropertyName() override { return "Antecedent"; }
  std::string getDependentPropertyName() override { return "Dependent"; }

 private:
  std::string antecedent_;
  std::string dependent_;
};

bool registerEveryRow() {
  for (size_t i = 0; i < PluginRegistrationTable::kRowCount; ++i) {
    const PluginRegistrationRow& row = PluginRegistrationTable::row(i);
    if (row.kind != PluginKind::Association) instanceClasses().push_back(row.key);
  }
  for (size_t i = 0; i < PluginRegistrationTable::kRowCount; ++i) {
    const PluginRegistrationRow& row = PluginRegistrationTable::row(i);
    PluginRegistrationTable::setFactory(row.key, row.kind == PluginKind::Association
                                                     ? createPlugin<FuzzAssociationPlugin>
                                                     : createPlugin<FuzzInstancePlugin>);
  }
  PluginsManager* registry = PluginsManager::getInstance();
  return registry != nullptr && registry->initialize(false);
}

std::string className(uint8_t choice, LengthPrefixedInput& in) {
  const size_t row = choice & 0x7F;
  if (row >= PluginRegistrationTable::kRowCount) return in.word();
  std::string name = PluginRegistrationTable::row(row).key;
  if ((choice & 0x80) != 0) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

void dispatch(FrameworkFacade& facade, uint8_t operation, const std::string& cls, LengthPrefixedInput& in) {
  std::string assocClass = in.word();
  std::string role = in.word();
  std::string resultRole = in.word();
  std::string resultClass = in.word();
  const std::string method = in.word();
  g_names.clear();
  while (!in.empty() && g_names.size() < 8) g_names.push_back(in.word());

  CIMObjectPath path(kHost, kNamespace, cls, {});
  if (!g_names.empty()) path = CIMObjectPath(kHost, kNamespace, cls, {text("Name", g_names.front(), true)});
  std::vector<CIMInstance> instances;
  std::vector<CIMObjectPath> paths;
  switch (operation % 12) {
    case 0:
      facade.getCIMInstance(path, instances);
      break;
    case 1:
      facade.enumerateInstances(path, instances);
      break;
    case 2:
      facade.enumerateInstanceNames(path, paths);
      break;
    case 3: {
      CIMInstance changed(cls);
      std::vector<std::string> list{"ElementName"};
      facade.modifyInstance(path, changed, list);
      break;
    }
    case 4: {
      CIMInstance created(cls);
      facade.createInstance(path, created);
      break;
    }
    case 5:
      facade.deleteInstance(path);
      break;
    case 6: {
      const char* properties[] = {"Name", nullptr};
      facade.associators(path, assocClass, instances, role, resultRole, resultClass, properties);
      break;
    }
    case 7:
      facade.associatorsNames(path, assocClass, paths, role, resultRole, resultClass);
      break;
    case 8:
      facade.references(path, assocClass, role, instances);
      break;
    case 9:
      facade.referencesNames(path, assocClass, role, paths);
      break;
    case 10: {
      CIMMethodParam args, out;
      facade.invokeMethod(path, method, args, out);
      break;
    }
    default: {
      std::string antecedent, dependent;
      facade.getAntecedentAndDependentNames(assocClass, antecedent, dependent);
      facade.getPlugIn(cls);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = registerEveryRow();
  static FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (!registered || facade == nullptr || size < 2) return 0;
  LengthPrefixedInput in(data + 2, size - 2);
  const std::string cls = className(data[1], in);
  try {
    dispatch(*facade, data[0], cls, in);
  } catch (const CIMException&) {
    // A refused request.
  }
  g_names.clear();
  return 0;
}
