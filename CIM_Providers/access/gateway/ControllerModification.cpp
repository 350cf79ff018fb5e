// The controller handler of ModifyInstance.
#include <array>
#include <optional>
#include <string>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/gateway/ModifyInstance.h"
#include "CIM_Providers/access/gateway/ModifiedValue.h"
#include "CIM_Providers/access/routines/ControllerSettingValues.h"
#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Ret;

namespace {

// How a setting reaches the controller. An Immediate one has a command of its own; the StayAwake
// and SpinUp members travel together in one command per group, so changing one of them also needs
// the current values of the others.
enum class Kind { Immediate, StayAwake, SpinUp };

struct ControllerSetting {
  const char* name;
  Primitive_DataType type;
  Kind kind;
  // Doubles as the argument position in the group's command, so it has to agree with the order
  // applyPlan passes; Immediate entries leave it at 0 and it is not read for them.
  int member;  // the position in its group
  // Null for group members. applyPlan calls it without a check, which holds because readRequest
  // puts only Immediate settings into the immediates.
  unsigned int (*apply)(unsigned short controller, const ModifiedValue& value, Ret& ret);
  const char* succeeded;  // null: success is not logged
  const char* failed;     // null: failure is not logged
  bool (*accepts)(uint32_t) = nullptr;  // null: any value of the type
  // The controller's light refresh leaves it as it was: the DDR cache
  // preservation is read with the whole controller, and a background check
  // switched off is never read back as off.
  bool needsWholeRead = false;
};

// In the order in which names are compared.
const ControllerSetting kSettings[] = {
    {"CSAutomaticFailOver", PDT_BOOLEAN, Kind::Immediate, 0,
     [](unsigned short c, const ModifiedValue& v, Ret& r) { return rezifSetAutomaticFailOver(c, v.flag, r); },
     "rezifSetAutomaticFailOver succeeded", "rezifSetAutomaticFailOver failed"},
    {"CSCopyBack", PDT_BOOLEAN, Kind::Immediate, 0,
     [](unsigned short c, const ModifiedValue& v, Ret& r) { return rezifSetCopyBack(c, v.flag, r); },
     "rezifSetCopyBack succeeded", "rezifSetCopyBack failed"},
    {"CSPerfMode", PDT_UINT16, Kind::Immediate, 0,
     [](unsigned short c, const ModifiedValue& v, Ret& r) {
       return rezifSetPerformanceMode(c, STORLIB_NS::EnumPerformanceMode(v.number), r);
     },
     "rezifSetPerformanceMode succeeded", "rezifSetPerformanceMode failed"},
    {"CSNCQStatus", PDT_BOOLEAN, Kind::Immediate, 0,
     [](unsigned short c, const ModifiedValue& v, Ret& r) { return rezifSetSataNCQ(c, v.flag, r); },
     "rezifSetSataNCQ succeeded", "rezifSetSataNCQ failed"},
    {"CSDDRPreservedCacheStatus", PDT_BOOLEAN, Kind::Immediate, 0,
     [](unsigned short c, const ModifiedValue& v, Ret& r) { return rezifSetDDRPreservedCache(c, v.flag, r); },
     "rezifSetPreservedCache succeeded", "rezifSetPreservedCache failed", nullptr, true},
    {"CSBackgroundConsistencyCheck", PDT_BOOLEAN, Kind::Immediate, 0,
     [](unsigned short c, const ModifiedValue& v, Ret& r) { return rezifBgConsistencyCheck(c, v.flag, r); }, nullptr,
     nullptr, nullptr, true},
    {"CSBackgroundConsistencyCheckPeriod", PDT_UINT16, Kind::Immediate, 0,
     [](unsigned short c, const ModifiedValue& v, Ret& r) { return rezifBgConsistencyCheckRate(c, v.number, r); },
     nullptr, nullptr},
    {"CSStayAwakeMainEnabled", PDT_UINT32, Kind::StayAwake, 2, nullptr, nullptr, nullptr},
    {"CSStayAwakeStart", PDT_UINT16, Kind::StayAwake, 0, nullptr, nullptr, nullptr},
    {"CSStayAwakeStop", PDT_UINT16, Kind::StayAwake, 1, nullptr, nullptr, nullptr},
    {"CSStayAwakeEnabledDays", PDT_UINT8, Kind::StayAwake, 3, nullptr, nullptr, nullptr},
    {"CSInternalSpinUpLimit", PDT_UINT16, Kind::SpinUp, 0, nullptr, nullptr, nullptr},
    {"CSExtSpinUpLimit", PDT_UINT16, Kind::SpinUp, 1, nullptr, nullptr, nullptr},
    {"CSGlobalPhysicalDevicesWriteCachePolicy", PDT_UINT8, Kind::Immediate, 0,
     [](unsigned short c, const ModifiedValue& v, Ret& r) {
       // readRequest has already put the number through acceptedWriteCachePolicy, so a value that
       // function refuses never reaches this cast.
       return rezifSetGlobalPhysicalDevicesWriteCachePolicy(
           c, STORLIB_NS::EnumGlobalPhysicalDevicesWriteCachePolicy(v.number), r);
     },
     "rezifSetGlobalPhysicalDevicesWriteCachePolicy succeeded", "rezifSetGlobalPhysicalDevicesWriteCachePolicy failed",
     acceptedWriteCachePolicy},
    {"CSGlobalMaxSASPhyLinkRate", PDT_UINT8, Kind::Immediate, 0,
     [](unsigned short c, const ModifiedValue& v, Ret& r) {
       return rezifSetGlobalMaxSASPhyLinkRate(c, STORLIB_NS::EnumGlobalMaxSASPhyLinkRate(v.number), r);
     },
     "rezifSetGlobalMaxSASPhyLinkRate succeeded", "rezifSetGlobalMaxSASPhyLinkRate failed", acceptedLinkRate},
};

// Exact, case-sensitive match. Null for a name outside the table, which readRequest then either
// passes over or refuses.
const ControllerSetting* settingNamed(const std::string& name) {
  for (const ControllerSetting& setting : kSettings) {
    if (name == setting.name) return &setting;
  }
  return nullptr;
}

// The members of one group, filled from the request, then from the cache.
template <size_t N>
struct Group {
  // Set by registerMembers, which must run before fillFromCache, since that dereferences the entry
  // of each missing value.
  std::array<const ControllerSetting*, N> settings{};
  std::array<std::optional<ModifiedValue>, N> values;
  // True once the request names at least one member; otherwise the group is neither completed from
  // the cache nor sent.
  bool given = false;
};

// Everything the request asks for, gathered before any command goes out. Immediates keep the
// request's order, and a property given twice is applied twice; within a group the later value
// replaces the earlier one.
struct Plan {
  std::vector<std::pair<const ControllerSetting*, ModifiedValue>> immediates;
  Group<4> stayAwake;  // start, stop, main enabled, enabled days
  Group<2> spinUp;     // internal, external
};

// The cached controller instance of the keys: 3 without a cache, 13
// without an instance.
uint32_t cachedController(const std::vector<CIMProperty>& keys, CIMInstance& instance) {
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  if (cache == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to retrieve cache handle");
    return REZIF_FAIL;
  }
  std::vector<CIMInstance> instances;
  // A failed lookup and an empty answer are treated alike; when several instances match, the first
  // is taken.
  if (cache->getRepositoryObject(QEL_OBJ_CONTROLLER, "", keys, false, instances) != 0 || instances.empty()) {
    return REZIF_CACHE_OBJECT_NOT_FOUND;
  }
  instance = instances.front();
  return REZIF_SUCCESS;
}

// The members that the request left out, from the cached controller
// instance; 4 when it has no usable value.
template <size_t N>
uint32_t fillFromCache(Group<N>& group, CIMInstance& cached) {
  if (!group.given) return REZIF_SUCCESS;
  for (size_t i = 0; i < N; ++i) {
    // The request's value wins over the cached one. If only CSStayAwakeStop was sent, values[1] is
    // kept and positions 0, 2 and 3 come from the cache, so the group command repeats them
    // unchanged.
    if (group.values[i]) continue;
    CIMProperty* property = cached.getPropertyByName(group.settings[i]->name);
    ModifiedValue value;
    if (property == nullptr || !readModifiedValue(*property, group.settings[i]->type, value)) return REZIF_INVALID_PARAM;
    group.values[i] = value;
  }
  return REZIF_SUCCESS;
}

// Takes each position from the table's member field: CSStayAwakeMainEnabled has member 2 and lands
// in stayAwake.settings[2], although it is listed before the start and stop entries.
void registerMembers(Plan& plan) {
  for (const ControllerSetting& setting : kSettings) {
    if (setting.kind == Kind::StayAwake) plan.stayAwake.settings[setting.member] = &setting;
    if (setting.kind == Kind::SpinUp) plan.spinUp.settings[setting.member] = &setting;
  }
}

// Turns the changes into a plan without sending anything. One unacceptable name or value refuses
// the whole request with 4, so the controller is left untouched.
uint32_t readRequest(const std::vector<CIMProperty>& keys, const std::vector<CIMProperty>& changes, CIMInstance& cached,
                     Plan& plan) {
  registerMembers(plan);
  for (const CIMProperty& change : changes) {
    const ControllerSetting* setting = settingNamed(change.getName());
    if (setting == nullptr) {
      // A name outside the table is tolerated only when isPassedOver agrees, judging by the keys
      // and the cached instance; this is why the cached controller is fetched before the request
      // is read.
      if (isPassedOver(change, keys, cached)) continue;
      return REZIF_INVALID_PARAM;
    }
    ModifiedValue value;
    if (!readModifiedValue(change, setting->type, value)) return REZIF_INVALID_PARAM;
    // Every value is checked before the first command goes out.
    if (setting->accepts != nullptr && !setting->accepts(value.number)) return REZIF_INVALID_PARAM;
    switch (setting->kind) {
      case Kind::Immediate:
        plan.immediates.emplace_back(setting, value);
        break;
      case Kind::StayAwake:
        plan.stayAwake.values[setting->member] = value;
        plan.stayAwake.given = true;
        break;
      case Kind::SpinUp:
        plan.spinUp.values[setting->member] = value;
        plan.spinUp.given = true;
        break;
    }
  }
  return REZIF_SUCCESS;
}

// Tells whether a command is at least attempted, not whether it succeeded.
bool sendsAnything(const Plan& plan) { return !plan.immediates.empty() || plan.stayAwake.given || plan.spinUp.given; }

// The light refresh never reads the stay-awake switches back as off.
ControllerRead readShowingPlan(const Plan& plan) {
  if (plan.stayAwake.given) return ControllerRead::WholeTree;
  for (const auto& immediate : plan.immediates) {
    // One such setting widens the read for the whole plan, since a single read-back covers all the
    // changes.
    if (immediate.first->needsWholeRead) return ControllerRead::WholeTree;
  }
  return ControllerRead::Settings;
}

// Sends the immediates in request order, then stay-awake, then spin-up, and stops at the first
// failure. Nothing is rolled back: if the second of three immediates fails, the first stays in
// force and the third is not sent.
uint32_t applyPlan(unsigned short controller, const Plan& plan) {
  Ret ret;
  for (const auto& [setting, value] : plan.immediates) {
    const unsigned int result = setting->apply(controller, value, ret);
    // A success is news, not an error.
    const char* text = result == REZIF_SUCCESS ? setting->succeeded : setting->failed;
    // A null text mutes that outcome. The background check settings have none for either, so their
    // failure shows only in the returned code.
    if (text != nullptr) KyvLogMsg(result == REZIF_SUCCESS ? KYV_LOG_INFO : KYV_LOG_ERROR, "%s", text);
    if (result != REZIF_SUCCESS) return result;
  }
  if (plan.stayAwake.given) {
    // Each optional holds a value here, because fillFromCache has completed every given group or
    // ended the request.
    const auto& v = plan.stayAwake.values;
    const unsigned int result = rezifSetPMStayAwakePeriod(controller, v[0]->number, v[1]->number, v[2]->number,
                                                          static_cast<unsigned char>(v[3]->number), ret);
    if (result != REZIF_SUCCESS) {
      KyvLogMsg(KYV_LOG_ERROR, "rezifSetPMStayAwakePeriod failed");
      return result;
    }
  }
  if (plan.spinUp.given) {
    const auto& v = plan.spinUp.values;
    const unsigned int result = rezifSetPMSpinUpLimits(controller, v[0]->number, v[1]->number, ret);
    if (result != REZIF_SUCCESS) {
      KyvLogMsg(KYV_LOG_ERROR, "rezifSetPMSpinUpLimits failed");
      return result;
    }
  }
  return REZIF_SUCCESS;
}

}  // namespace

// Answers a key, cache or validation error before any command is sent, leaving readBack as the
// caller passed it. After that the result is that of the commands.
uint32_t setAdapterProperties(const std::vector<CIMProperty>& keys, const std::vector<CIMProperty>& changes,
                              ReadBack& readBack) {
  uint16_t controller = 0;
  const _REZIF_Return keyRead = readControllerKey(CIMObjectPath("", "", "", keys), controller);
  if (keyRead != REZIF_SUCCESS) return keyRead;
  CIMInstance cached;
  uint32_t result = cachedController(keys, cached);
  if (result != REZIF_SUCCESS) return result;
  Plan plan;
  result = readRequest(keys, changes, cached, plan);
  // Both groups are completed before applyPlan starts, so a value missing from the cache cannot
  // stop the request halfway through its commands.
  if (result == REZIF_SUCCESS) result = fillFromCache(plan.stayAwake, cached);
  if (result == REZIF_SUCCESS) result = fillFromCache(plan.spinUp, cached);
  if (result != REZIF_SUCCESS) return result;
  result = applyPlan(controller, plan);
  // Whatever the controller took (a later change may have failed) is read
  // back into the cache.
  if (sendsAnything(plan)) readBack = readBackController(controller, readShowingPlan(plan), "the controller's change");
  // A failed read-back does not change this answer; the caller learns of it from readBack.
  return result;
}

ACCESS_NAMESPACE_END
