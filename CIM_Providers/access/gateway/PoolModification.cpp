// The logical-drive handler of ModifyInstance (the concrete pool view).
#include <functional>
#include <string>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/gateway/ModifiedValue.h"
#include "CIM_Providers/access/gateway/ModifyInstance.h"
#include "CIM_Providers/access/instances/CacheProperty.h"
#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"

// Turns the changed properties of a request into a list of deferred library calls, then runs them
// in order. findPool fills the Request with the cached instance and its drive, planChange adds
// calls or stores timers, and planTimers appends the one timer call. Nothing is sent until the
// whole plan has succeeded, so a refusal while planning changes nothing on the controller. No lock
// is taken here: the handler relies on those runModification holds around it.
ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::EnumLogicalDriveCacheMode;
using STORLIB_NS::Ret;

namespace {

// A cache mode the call leaves as it is.
constexpr int kCacheNoChange = 4;
// A preference and a policy that the storage library refuses.
constexpr int kRefusedPreference = 0;
constexpr int kRefusedPolicy = 9;
constexpr const char* kPolicyName = "SPVandrellWriteCachePolicySetting";
// The order matters: an index here is the index into Request::timers, and planTimers passes 0, 1
// and 2 as the standby, off and verify arguments.
constexpr const char* kTimerNames[] = {"SPReduceRPMtimer", "SPPowerOfftimer", "SPVerifytimer"};

using Call = std::function<unsigned int(Ret&)>;

// The write mode in the encoding the pool view reports as
// "SPWriteCacheSettings": write-back, write-back while protected,
// write-through.
int writeCacheMode(uint32_t value) {
  switch (value) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 1;
    // An unknown mode is not refused: the call is still made, with both modes set to no change.
    default: return kCacheNoChange;
  }
}

int readCacheMode(uint32_t value) {
  switch (value) {
    case 0: return 2;
    case 1: return 1;
    default: return kCacheNoChange;
  }
}

// One library call carries both modes, so whoever changes one passes kCacheNoChange for the other:
// an SPWriteCacheMode of 1 is sent as read 4, write 3.
Call cacheCall(_vdiskIdf drive, int readMode, int writeMode) {
  return [=](Ret& ret) {
    return rezifSetLDCache(drive, EnumLogicalDriveCacheMode(readMode), EnumLogicalDriveCacheMode(writeMode), ret);
  };
}

// The first of several equal names wins. The pointer leads into the caller's vector and holds only
// while that vector is unchanged.
const CIMProperty* firstNamed(const std::vector<CIMProperty>& properties, const char* name) {
  for (const CIMProperty& property : properties) {
    if (property.getName() == name) return &property;
  }
  return nullptr;
}

struct Request {
  _vdiskIdf drive;
  CIMInstance cached;
  // Each call captures its arguments by value, so it can run after the locals of the planning
  // functions are gone.
  std::vector<Call> calls;
  bool timersGiven = false;
  uint32_t timers[3] = {0, 0, 0};
  // A change addressed to the controller reaches every logical drive.
  bool controllerWide = false;
};

// The SSD-cache write preference, addressed to the controller itself (every
// logical drive) when the cached pool is of the third SSD-cache generation;
// only this call: the request's other properties stay on the logical drive.
uint32_t planWritePreference(Request& request, uint32_t preference, const std::vector<CIMProperty>& changes) {
  // These stay for a preference other than 1, 2 or 3, so the refusal comes from the library when
  // the call runs, after earlier calls have been applied.
  int setting = kRefusedPreference;
  int policy = kRefusedPolicy;
  if (preference == 1) {
    setting = 1;
    policy = 0;
  } else if (preference == 2 || preference == 3) {
    // Searched in the whole request, so the policy may stand before or after the preference.
    const CIMProperty* given = firstNamed(changes, kPolicyName);
    ModifiedValue policyValue;
    if (given == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Preferred Write Back Policy not supplied");
      return REZIF_INVALID_PARAM;
    }
    if (!readModifiedValue(*given, PDT_UINT16, policyValue)) return REZIF_INVALID_PARAM;
    setting = static_cast<int>(preference);
    // Policies 1 to 4 pass unchanged and others become 0: 3 stays 3, 7 is sent as 0.
    policy = policyValue.number >= 1 && policyValue.number <= 4 ? static_cast<int>(policyValue.number) : 0;
  }
  _vdiskIdf target = request.drive;
  bool controllerWide = false;
  CIMProperty* generation = request.cached.getPropertyByName("SPIsAVandrell3");
  // A missing or unreadable flag does not fail the request; the call then goes to the one logical
  // drive.
  if (generation == nullptr || !firstValueOf(*generation, PDT_BOOLEAN, &CIMProperty::boolValue, controllerWide)) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid data for isvandrell3");
    controllerWide = false;
  }
  if (controllerWide) {
    // Only the copy is readdressed. request.drive must keep its id for the other calls and for the
    // read-back.
    target.logicalDriveId = static_cast<int>(kUnsetId);
    request.controllerWide = true;
  }
  request.calls.push_back([=](Ret& ret) {
    return rezifSetPreferredVandrellWriteCache(target, STORLIB_NS::EnumVandrellWriteCachePreferredSetting(setting),
                                               STORLIB_NS::EnumVandrellWriteCachePolicySetting(policy), ret);
  });
  return REZIF_SUCCESS;
}

uint32_t planChange(Request& request, const CIMProperty& change, const std::vector<CIMProperty>& changes,
                    const std::vector<CIMProperty>& keys) {
  const std::string name = change.getName();
  const _vdiskIdf drive = request.drive;
  ModifiedValue value;
  const auto read = [&](Primitive_DataType type) { return readModifiedValue(change, type, value); };
  if (name == "SPWriteCacheMode") {
    if (!read(PDT_UINT16)) return REZIF_INVALID_PARAM;
    request.calls.push_back(cacheCall(drive, kCacheNoChange, writeCacheMode(value.number)));
  } else if (name == "SPReadCacheMode") {
    if (!read(PDT_UINT16)) return REZIF_INVALID_PARAM;
    request.calls.push_back(cacheCall(drive, readCacheMode(value.number), kCacheNoChange));
  } else if (name == "SPPreferredVandrellSetting") {
    if (!read(PDT_UINT16)) return REZIF_INVALID_PARAM;
    // Values other than 1 and 2 are sent as 0, not refused.
    const int setting = value.number == 1 || value.number == 2 ? static_cast<int>(value.number) : 0;
    request.calls.push_back([=](Ret& ret) {
      return rezifSetVandrellPreferredCache(drive, STORLIB_NS::EnumVandrellPreferredSetting(setting), ret);
    });
  } else if (name == "SPPreferredVandrellWriteCacheSetting") {
    if (!read(PDT_UINT16)) return REZIF_INVALID_PARAM;
    return planWritePreference(request, value.number, changes);
  } else if (name == "SPElementName") {
    if (!read(PDT_STRING)) return REZIF_INVALID_PARAM;
    request.calls.push_back([=](Ret& ret) { return rezifChangeLDName(drive, value.text, ret); });
  } else if (name == "SPPowerEnabled") {
    if (!read(PDT_BOOLEAN)) return REZIF_INVALID_PARAM;
    request.calls.push_back([=](Ret& ret) { return rezifSetPMEnabled(drive, value.flag, ret); });
  } else if (name == kPolicyName) {
    // Read with the write preference it belongs to.
    if (!read(PDT_UINT16)) return REZIF_INVALID_PARAM;
  } else {
    // Timers are only stored here, so that several of them end in one call. An SPPowerOfftimer of
    // 30 sets timers[1]; a repeated name overwrites the earlier value.
    for (int i = 0; i < 3; ++i) {
      if (name != kTimerNames[i]) continue;
      if (!read(PDT_UINT32)) return REZIF_INVALID_PARAM;
      request.timers[i] = value.number;
      request.timersGiven = true;
      return REZIF_SUCCESS;
    }
    if (!isPassedOver(change, keys, request.cached)) return REZIF_INVALID_PARAM;
  }
  return REZIF_SUCCESS;
}

// A timer of 0 counts as not given and keeps the cached value.
uint32_t planTimers(Request& request) {
  // Without this exit, a request that names no timer would still send the cached ones.
  if (!request.timersGiven) return REZIF_SUCCESS;
  for (int i = 0; i < 3; ++i) {
    // With only SPPowerOfftimer given as 30, entries 0 and 2 are filled from the cache and 30 is
    // kept. A failed cache read drops the whole request, as no call has run yet.
    if (request.timers[i] != 0) continue;
    unsigned int cached = 0;
    if (getCacheProperty(kTimerNames[i], request.drive, cached) != 0) {
      KyvLogMsg(KYV_LOG_FATAL, "! Failed to get '%s' from cache; Op aborted.", kTimerNames[i]);
      return REZIF_CACHE_ACCESS_FAILED;
    }
    request.timers[i] = cached;
  }
  const _vdiskIdf drive = request.drive;
  const uint32_t standby = request.timers[0], off = request.timers[1], verify = request.timers[2];
  request.calls.push_back([=](Ret& ret) { return rezifSetPMTimers(drive, standby, off, verify, ret); });
  return REZIF_SUCCESS;
}

// The single cached pool instance that the keys name and its logical drive.
uint32_t findPool(const std::vector<CIMProperty>& keys, Request& request) {
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  std::vector<CIMInstance> instances;
  // No match and several matches are both refused, so a change cannot reach a drive the keys leave
  // ambiguous.
  if (cache == nullptr || cache->getRepositoryObject(QEL_OBJ_CONCRETE_POOL, "", keys, false, instances) != 0 ||
      instances.size() != 1) {
    return REZIF_INVALID_OBJECT_REF;
  }
  request.cached = instances.front();
  CIMProperty* id = request.cached.getPropertyByName("SPInstanceID");
  if (id == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Storage Pool Instance Key not found");
    return REZIF_INVALID_OBJECT_REF;
  }
  std::string text;
  if (!firstValueOf(*id, PDT_STRING, &CIMProperty::stringValue, text)) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to get Instance ID, Can not continue");
    return REZIF_INVALID_OBJECT_REF;
  }
  return parseLogicalDriveId(text, request.drive) ? REZIF_SUCCESS : REZIF_INVALID_OBJECT_REF;
}

}  // namespace

uint32_t setLogicalDiskProperties(const std::vector<CIMProperty>& keys, const std::vector<CIMProperty>& changes,
                                  ReadBack& readBack) {
  rezMethodTrace trace("setLogicalDiskProperties");
  Request request;
  uint32_t result = findPool(keys, request);
  // Stops at the first refused property, whose code becomes the result.
  for (size_t i = 0; result == REZIF_SUCCESS && i < changes.size(); ++i) result = planChange(request, changes[i], changes, keys);
  if (result == REZIF_SUCCESS) result = planTimers(request);
  if (result != REZIF_SUCCESS) return result;
  Ret ret;
  result = REZIF_SUCCESS;
  size_t sent = 0;
  // The failing call is counted too, since the increment runs before the condition is tested
  // again. With three calls and a failing second, sent ends at 2 and the third is not made; even a
  // failing first call leads to a read-back.
  for (; sent < request.calls.size() && result == REZIF_SUCCESS; ++sent) result = request.calls[sent](ret);
  // Whatever the logical drive took (a later change may have failed) is
  // read back into the cache.
  if (sent != 0) {
    // A controller-wide preference needs the whole tree, as one drive's record would not show the
    // other drives' change. The result returned stays that of the calls.
    readBack = readBackLogicalDrive(request.drive,
                                    request.controllerWide ? LogicalDriveRead::WholeTree : LogicalDriveRead::Record,
                                    "the logical drive's change");
  }
  return result;
}

ACCESS_NAMESPACE_END
