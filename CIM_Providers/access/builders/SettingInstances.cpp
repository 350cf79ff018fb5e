// Storage settings: one fixed placeholder per RAID type a controller
// supports (type 15), and the settings that CreateSetting makes from a
// pool's capabilities (types 16 and 17).
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/PropertyRows.h"
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"

// Builds storage setting instances and puts them in the object cache along two separate paths. The
// first walks the RAID types a controller supports and stores one setting per type, with the ID
// and name filled in and every other value false or zero. The second takes a capabilities
// instance, copies its ranges or defaults into a new setting, stores that and returns the path to
// it. The second path also writes to the cache side that is being rebuilt, so that the setting
// outlives the switch. Both hand the cache a copy, because the setting is needed again afterwards.
ACCESS_NAMESPACE_BEGIN

namespace {

using namespace STORLIB_NS;

// Result codes of addAStorageSettingInstance. The caller may use the returned path only with
// kStored.
constexpr uint32_t kStored = 1;
constexpr uint32_t kRefused = 6;
constexpr uint32_t kUnknownSettingType = 7;
constexpr const char* kCacheRefusal = "[ORUIF]CACHE addObjInstance() != QEL_CM_SUCCESS";

struct RaidTypeName {
  EnumRaidLevel level;
  const char* name;
};

// Every level in list order; isValidRAIDLevel decides which are listed.
constexpr RaidTypeName kRaidTypeNames[] = {
    {RAID0, "RAID_0"},     {RAID1, "RAID_1"},     {RAID1E, "RAID_1E"},
    {RAID3, "RAID_3"},     {RAID4, "RAID_4"},     {RAID5, "RAID_5"},
    {RAID5E, "RAID_5E"},   {RAID5EE, "RAID_5EE"}, {RAID00, "RAID_00"},
    {RAID10, "RAID_10"},   {RAID1E0, "RAID_1E0"}, {RAID50, "RAID_50"},
    {RAID5E0, "RAID_5E0"}, {SPANNED_VOLUME, "SPANNED_VOLUME"}, {RAID_VOLUME, "RAID_VOLUME"},
    {SIMPLE_VOLUME, "SIMPLE_VOLUME"}, {RAID6, "RAID_6"}, {RAID60, "RAID_60"},
    {RAID6RS, "RAID_6RS"}, {RAID60RS, "RAID_60RS"},
};

// JBOD is not a RAID level and so has no table entry; it depends on a controller feature and comes
// first in the list. The names become part of the setting IDs, so changing one changes a key.
std::vector<std::string> supportedRaidTypes(Adapter* controller) {
  std::vector<std::string> names;
  if (controller->getFeature(featJBOD) > 0) names.push_back("JBOD");
  for (const RaidTypeName& entry : kRaidTypeNames) {
    if (CommonFunctions::isValidRAIDLevel(controller, entry.level)) names.push_back(entry.name);
  }
  return names;
}

// The first value of a capabilities property; none when the property is
// absent or holds no value (an empty list counts as absent).
template <typename T>
bool firstValue(CIMInstance& capabilities, const char* name, T& out);

// Each specialisation uses the accessor for its own CIM type, so T has to match the type under
// which the property was stored. In all of them, out is written only when the result is true.
template <>
bool firstValue<bool>(CIMInstance& capabilities, const char* name, bool& out) {
  CIMProperty* property = capabilities.getPropertyByName(name);
  if (property == nullptr) return false;
  std::vector<bool> values;
  property->getBoolValue().getBooleanData(values);
  if (values.empty()) return false;
  out = values.front();
  return true;
}

template <>
bool firstValue<unsigned short>(CIMInstance& capabilities, const char* name, unsigned short& out) {
  CIMProperty* property = capabilities.getPropertyByName(name);
  if (property == nullptr) return false;
  std::vector<unsigned short> values;
  property->getUint16Value().getuint16Data(values);
  if (values.empty()) return false;
  out = values.front();
  return true;
}

// The uint64 accessor returns its list, where the other three fill a vector passed to them; the
// handling of absent and empty values is the same.
template <>
bool firstValue<unsigned long long>(CIMInstance& capabilities, const char* name, unsigned long long& out) {
  CIMProperty* property = capabilities.getPropertyByName(name);
  if (property == nullptr) return false;
  const std::vector<unsigned long long> values = property->getUint64Value().getuint64Data();
  if (values.empty()) return false;
  out = values.front();
  return true;
}

template <>
bool firstValue<std::string>(CIMInstance& capabilities, const char* name, std::string& out) {
  CIMProperty* property = capabilities.getPropertyByName(name);
  if (property == nullptr) return false;
  std::vector<std::string> values;
  property->getStringValue().getStringData(values);
  if (values.empty()) return false;
  out = values.front();
  return true;
}

// A value missing from the capabilities leaves the property out of the setting. The initial T{} is
// never stored in its place, so a client can tell "not given" from zero.
template <typename T>
void copyFirst(CIMInstance& capabilities, const char* source, rezCIMInstanceWrapper& setting, const char* name) {
  T value{};
  if (firstValue(capabilities, source, value)) add(setting, name, value);
}

// Delta reservations are read as uint16 and kept as their low 8 bits.
void copyReservation(CIMInstance& capabilities, const char* source, rezCIMInstanceWrapper& setting,
                     const char* name) {
  // A reservation of 300 would be stored as 44, since 300 - 256 = 44; values up to 255 pass
  // unchanged.
  unsigned short value = 0;
  if (firstValue(capabilities, source, value)) add(setting, name, static_cast<unsigned char>(value));
}

void storeFixedSetting(rezCIMInstanceWrapper& setting) {
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  if (cache == nullptr) return;
  // The copy is what gets moved into the cache. The caller clears and refills its own wrapper for
  // the next RAID type, so that one must stay usable.
  CIMInstance copy = setting;
  // Zero means the cache accepted the instance. A refusal is only logged, and the remaining RAID
  // types are still stored.
  if (cache->addObjInstance(QEL_OBJ_FIXED_SETTINGS, std::move(copy)) != 0) KyvLogMsg(KYV_LOG_ERROR, "%s", kCacheRefusal);
}

}  // namespace

// The result is 1 whatever happens to the single settings, so it says nothing about how many were
// stored.
int updateAssociatedStorageSettings(Adapter* controller, int controllerIndex) {
  g_AdapterIndex = controllerIndex;
  rezCIMInstanceWrapper setting;
  // The add template takes the property type from its argument, so the types of these three
  // constants decide whether a row becomes uint16, uint8 or uint64. A bare 0 in their place would
  // add an int.
  const unsigned short zero = 0;
  const unsigned char noReservation = 0;
  const unsigned long long noDepth = 0;
  for (const std::string& name : supportedRaidTypes(controller)) {
    // One wrapper serves all RAID types. Without clearing it, the rows of the previous type, its
    // key included, would still be there.
    setting.removeAllProperties();
    // Controller 0 with RAID 5 gives "0_RAID_5".
    const std::string id = std::to_string(controllerIndex) + "_" + name;
    KyvLogMsg(KYV_LOG_DEBUG, "updateAssociatedStorageSettings():  InstanceID: %s", id.c_str());
    setting.rezAddProp("InstanceID", id, true, true);
    add(setting, "NoSinglePointOfFailure", false);
    add(setting, "ElementName", name);
    for (const char* redundancy : {"DataRedundancyMax", "DataRedundancyMin", "DataRedundancyGoal",
                                   "PackageRedundancyMax", "PackageRedundancyMin", "PackageRedundancyGoal"}) {
      add(setting, redundancy, zero);
    }
    for (const char* reservation : {"DeltaReservationMax", "DeltaReservationMin", "DeltaReservationGoal"}) {
      add(setting, reservation, noReservation);
    }
    for (const char* number : {"ChangeableType", "ExtentStripeLength", "ExtentStripeLengthMin",
                               "ExtentStripeLengthMax", "ParityLayout"}) {
      add(setting, number, zero);
    }
    for (const char* depth : {"UserDataStripeDepth", "UserDataStripeDepthMin", "UserDataStripeDepthMax"}) {
      add(setting, depth, noDepth);
    }
    storeFixedSetting(setting);
  }
  return 1;
}

// newPath is built in two stages: the class name before the cache is tried, and host, namespace
// and key only after the setting is stored. With kUnknownSettingType it is untouched, and after a
// refusal by the cache it holds only the new class name.
uint32_t addAStorageSettingInstance(unsigned short settingType, CIMInstance capabilities, _eQELObjectType type,
                                    CIMObjectPath& newPath) {
  if (settingType != 2 && settingType != 3) return kUnknownSettingType;
  std::string identity;
  // Without this ID neither the setting's key nor its name can be formed, so nothing is stored.
  if (!firstValue(capabilities, "InstanceID", identity)) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF]Could not retrive the parent pool instanceid property");
    return kRefused;
  }
  // Any object type other than the primordial one is treated as a concrete pool's setting.
  const bool primordial = type == QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS;
  // Concrete capabilities with the ID "0_3" give "ConcretePool_GeneratedSetting_0_3". The same
  // string later becomes the key in newPath, so stored instance and returned path must both use
  // this variable.
  const std::string id = (primordial ? "StorageSetting_Generated_" : "ConcretePool_GeneratedSetting_") + identity;
  newPath.setClassName(primordial ? "QEL_PrimordialGeneratedStorageSettings" : "QEL_ConcreteGeneratedStorageSettings");

  // Type 2 copies the capabilities' ranges; type 3 their defaults throughout.
  const bool ranges = settingType == 2;
  rezCIMInstanceWrapper setting;
  setting.rezAddProp("InstanceID", id, true, true);
  add(setting, "ElementName", CommonFunctions::getStringAtPosition(identity, 1, '_'));
  copyFirst<bool>(capabilities, ranges ? "NoSinglePointOfFailure" : "NoSinglePointOfFailureDefault", setting,
                  "NoSinglePointOfFailure");
  // With minimum 1, maximum 2 and default 2 in the capabilities, type 2 yields the range 1 to 2
  // with goal 2, while type 3 yields 2 for all three. The goal is the default in both cases;
  // package redundancy and delta reservation follow the same pattern.
  copyFirst<unsigned short>(capabilities, ranges ? "DataRedundancyMax" : "DataRedundancyDefault", setting,
                            "DataRedundancyMax");
  copyFirst<unsigned short>(capabilities, ranges ? "DataRedundancyMin" : "DataRedundancyDefault", setting,
                            "DataRedundancyMin");
  copyFirst<unsigned short>(capabilities, "DataRedundancyDefault", setting, "DataRedundancyGoal");
  copyFirst<unsigned short>(capabilities, ranges ? "PackageRedundancyMax" : "PackageRedundancyDefault", setting,
                            "PackageRedundancyMax");
  copyFirst<unsigned short>(capabilities, ranges ? "PackageRedundancyMin" : "PackageRedundancyDefault", setting,
                            "PackageRedundancyMin");
  copyFirst<unsigned short>(capabilities, "PackageRedundancyDefault", setting, "PackageRedundancyGoal");
  copyReservation(capabilities, ranges ? "DeltaReservationMax" : "DeltaReservationDefault", setting,
                  "DeltaReservationMax");
  copyReservation(capabilities, ranges ? "DeltaReservationMin" : "DeltaReservationDefault", setting,
                  "DeltaReservationMin");
  copyReservation(capabilities, "DeltaReservationDefault", setting, "DeltaReservationGoal");
  add(setting, "ChangeableType", static_cast<unsigned short>(1));
  // Stripe length has no range even for type 2: value, minimum and maximum all take the one
  // default. The stripe depth below is handled alike.
  for (const char* name : {"ExtentStripeLength", "ExtentStripeLengthMin", "ExtentStripeLengthMax"}) {
    copyFirst<unsigned short>(capabilities, "ExtentStripeLengthDefault", setting, name);
  }
  copyFirst<unsigned short>(capabilities, "ParityLayoutDefault", setting, "ParityLayout");
  for (const char* name : {"UserDataStripeDepth", "UserDataStripeDepthMin", "UserDataStripeDepthMax"}) {
    copyFirst<unsigned long long>(capabilities, "UserDataStripeDepthDefault", setting, name);
  }

  QelCacheManager* cache = QelCacheManager::getInstance(true);
  // The copy is moved away, and setting itself is kept for the second insertion into the building
  // side.
  CIMInstance copy = setting;
  // A missing cache and a refusal end the same way. The return comes before the building side is
  // touched, so a setting that was refused here is not added there either.
  if (cache == nullptr || cache->addObjInstance(type, std::move(copy)) != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "%s", kCacheRefusal);
    return kRefused;
  }
  // A rebuild carries the settings over from the building side: the new
  // setting goes there too, so the next rebuild keeps it.
  QelCacheManager* building = QelCacheManager::buildingSideUnmarked();
  // Both pointers can name the same cache, and then a second insertion would add the setting to it
  // twice.
  if (building != nullptr && building != cache) {
    CIMInstance second = setting;
    // The result is not checked, because the setting is already stored in the current cache and
    // that alone decides the return value.
    building->addObjInstance(type, std::move(second));
  }
  // Host and namespace come from the capabilities' path, so the new setting is addressed in the
  // same place as the object it was made from.
  const CIMObjectPath capabilitiesPath = capabilities.getPath();
  newPath.setHost(capabilitiesPath.getHostName());
  newPath.setNameSpace(capabilitiesPath.getNameSpace());
  newPath.setKeyBindings({CIMProperty("InstanceID", CIMValue<std::string>(id, false, false), true, PDT_STRING, false)});
  return kStored;
}

ACCESS_NAMESPACE_END
