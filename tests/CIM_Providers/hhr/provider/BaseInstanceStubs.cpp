// Stand-ins, in this test build only, for base classes whose providers this
// build does not have yet: the concrete pool, the storage volume, the
// primordial pool and the card, each with the identity the view
// associations read. They are set before the provider's own factories, so a
// real provider of the class takes its place.
#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/values/CIMException.h"

namespace {

using namespace CIM_NS::fwf;

template <_eQELObjectType View, const char* Prefix>
struct CachedStub : AbstractCachedInstanceProviderPlugin {
  _eQELObjectType getViewClass() override { return View; }
  std::string getClassPrefix() override { return Prefix; }
};

constexpr char kPool[] = "SP";
constexpr char kVolume[] = "SV";
constexpr char kCard[] = "CD";

// One primordial pool per cached controller; "InstanceID" is the text after
// the first "_" of the controller's name.
struct PrimordialPoolStub : AbstractInstanceProviderPlugin {
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override {
    InstanceCacheService* cache = StorageSide::cacheManager(true);
    if (cache == nullptr) throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", path.getClassName().c_str());
    cache->getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, true, objects);
    std::vector<CIMProperty> wanted = path.getKeyBindings();
    if (wanted.empty()) return;
    std::vector<CIMInstance> kept;
    for (CIMInstance& object : objects) {
      std::vector<CIMProperty> keys;
      getKeyAttributes(object, keys);
      if (CIMObjectPath("", "", "", keys) == CIMObjectPath("", "", "", wanted)) kept.push_back(object);
    }
    objects = kept;
  }
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override {
    CIMProperty* name = object.getPropertyByName("CSName");
    if (name == nullptr) return;
    keys.emplace_back("InstanceID",
                      CIMValue<std::string>(CommonFunctions::getStringAt(name->getStringValue().m_data.front(), 2),
                                            false, false),
                      true, PDT_STRING, false);
  }
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
};

__attribute__((constructor(200))) void installBaseInstanceStubs() {
  PluginRegistrationTable::setFactory("qel_concretestoragepool",
                                      createPlugin<CachedStub<QEL_OBJ_CONCRETE_POOL, kPool>>);
  PluginRegistrationTable::setFactory("qel_storagevolume", createPlugin<CachedStub<QEL_OBJ_STORAGE_VOLUME, kVolume>>);
  PluginRegistrationTable::setFactory("qel_card", createPlugin<CachedStub<QEL_OBJ_CONTROLLER, kCard>>);
  PluginRegistrationTable::setFactory("qel_primordialstoragepool", createPlugin<PrimordialPoolStub>);
}

}  // namespace
