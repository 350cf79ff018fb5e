// The logical drive's operations on its container: each opens a read-write
// handle for its one controller call (or calls), through the family's
// operation frame. The tree shows the effect after the next build.

#include <string.h>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "rezapi/exports/containers/change/RezContainerCache.h"
#include "rezapi/exports/containers/change/RezContainerCacheSettings.h"
#include "rezapi/exports/containers/change/RezContainerControl.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/settings/RezVandrellPool.h"

// Each method checks its arguments, names the container by the reference in the drive's record and
// records the controller's status in the Ret it returns. Operations with a single plain call share
// containerOperation; those that choose between calls or restore several containers open the write
// handle themselves. None of them updates the drive object's own fields, which matters for
// setCache and setPMEnabled, because they resend values held there. isVandrellHasDirtyData is a
// query and works with the adapter's ordinary handle.
STOR_NAMESPACE_BEGIN

namespace {

// restore() turns this status into success.
constexpr unsigned int kNothingToRestore = 405;
constexpr int kStateOkay = 2;
constexpr int kInitClear = 1;
constexpr size_t kMaxName = 16;

// Used both for the requested mode and for the drive's current setting, so the two can be compared
// with the same values.
enum CacheSetting : int { kNotSupported = 0, kDisabled = 1, kEnabled = 2, kWhenProtected = 3, kNoChange = 4, kRelease = 5 };

// A write operation with one container call: call(handle, container)
// returns the REZ status.
template <class Call>
Ret containerOperation(QelBasicLogicalDrive& drive, const char* traceName, const char* callText, Call&& call) {
  return qelRunOperation(traceName, [&](Ret& ret) {
    qelWithWriteHandle(&drive, ret, [&](void* handle) {
      const tag_REZ_CONTAINER container = drive.getInfo()->containerRef();
      // callText names the controller call in a failure report, while traceName above names the
      // whole operation.
      QEL_CALL_SUCCEEDED(ret, callText, call(handle, &container));
    });
  });
}

// What one cache setting asks of the controller: a word to send, a release
// of the cached data, or a refusal. current: the drive's setting now.
struct CacheRequest {
  // setCache looks at refusal first, then release, then word; a word therefore has meaning only
  // when the other two are unset.
  unsigned int word;
  bool release;
  const char* refusal;
};

// Read and write use different words: enabled is 1 for read but 2 for write, where 1 stands for
// "when protected". That mode is refused for read.
CacheRequest cacheRequest(EnumLogicalDriveCacheMode mode, bool forRead, int current) {
  switch (static_cast<int>(mode)) {
    case kNotSupported:
      return {0, false, "LD_CACHE_NOT_SUPPORTED invalid"};
    case kDisabled:
      return {0, false, nullptr};
    case kEnabled:
      return {forRead ? 1u : 2u, false, nullptr};
    case kWhenProtected:
      if (forRead) return {0, false, "LD_CACHE_WHEN_PROTECTED is not supported for read"};
      return {1, false, nullptr};
    // The controller call takes both words at once, so "no change" has to resend the present
    // setting as a word. A write setting of 3 becomes 1, a setting of 2 becomes 2, and anything
    // else becomes 0.
    case kNoChange:
      if (forRead) return {current == 2 ? 1u : 0u, false, nullptr};
      return {current == 2 ? 2u : current == 3 ? 1u : 0u, false, nullptr};
    case kRelease:
      return {0, true, nullptr};
    default:
      return {0, false,
              forRead ? "Unknown value passed for readCacheSettingIN" : "Unknown value passed for writeCacheSettingIN"};
  }
}

// Status 405 counts as success, so that forcing a drive with nothing to restore does not fail.
unsigned int restore(void* handle, const QelLogicalDriveInfo& info) {
  const tag_REZ_CONTAINER container = info.containerRef();
  const unsigned int status = RezContainer(handle, &container, REZ_CO_RESTORE_CONTAINER, nullptr);
  return status == kNothingToRestore ? REZ_STS_SUCCESS : status;
}

}  // namespace

// Sends operation code 21, where verify() below sends 23; neither passes an argument.
Ret QelBasicLogicalDrive::synchronize() {
  return containerOperation(*this, "QelBasicLogicalDrive::synchronize()", "RezContainer(x,x,x,x)",
                            [](void* h, const tag_REZ_CONTAINER* c) {
                              return RezContainer(h, c, REZ_CONTAINER_OPERATION(21), nullptr);
                            });
}

Ret QelBasicLogicalDrive::verify() {
  return containerOperation(*this, "QelBasicLogicalDrive::verify()", "RezContainer(x,x,x,x)",
                            [](void* h, const tag_REZ_CONTAINER* c) {
                              return RezContainer(h, c, REZ_CONTAINER_OPERATION(23), nullptr);
                            });
}

// No state is checked here before the delete is sent, so a caller that wants a condition must test
// it first.
Ret QelBasicLogicalDrive::deleteLogicalDrive() {
  return containerOperation(*this, "QelBasicLogicalDrive::deleteLogicalDrive()",
                            "RezContainer(x, x, REZ_CO_DELETE_UNCONDITIONAL, NULL)",
                            [](void* h, const tag_REZ_CONTAINER* c) {
                              return RezContainer(h, c, REZ_CO_DELETE_UNCONDITIONAL, nullptr);
                            });
}

Ret QelBasicLogicalDrive::initializeLogicalDrive(EnumInitMethod method, EnumPriorityLevel) {
  // Only the clearing method is accepted, and a refusal returns before a write handle is opened.
  // The priority argument is not used.
  if (method != kInitClear) {
    return qelRunOperation("QelBasicLogicalDrive::initializeLogicalDrive()", [&](Ret& ret) {
      QEL_BAD_PARAMETER(ret, "methodIN != INIT_CLEAR", 0);
    });
  }
  return containerOperation(*this, "QelBasicLogicalDrive::initializeLogicalDrive()",
                            "RezContainer(x,x,REZ_CO_ZERO_ALWAYS,x)", [](void* h, const tag_REZ_CONTAINER* c) {
                              return RezContainer(h, c, REZ_CO_ZERO_ALWAYS, nullptr);
                            });
}

Ret QelBasicLogicalDrive::setName(const char* name) {
  const char* trace = "QelBasicLogicalDrive::setName()";
  // The null test must come before strlen.
  if (name == nullptr) {
    return qelRunOperation(trace, [&](Ret& ret) { QEL_BAD_PARAMETER(ret, "pNameIN==NULL", 0); });
  }
  const size_t length = strlen(name);
  // 16 characters are accepted, 17 are refused.
  if (length > kMaxName) {
    return qelRunOperation(
        trace, [&](Ret& ret) { QEL_BAD_PARAMETER(ret, "strlen(pNameIN) too long", static_cast<int>(length)); });
  }
  // The buffer is zeroed and twice the longest name, so the copied text stays terminated even at
  // 16 characters.
  char label[32] = {};
  memcpy(label, name, length);
  return containerOperation(*this, trace, "RezContainer(x,x,REZ_CO_SET_LABEL,x)",
                            [&](void* h, const tag_REZ_CONTAINER* c) {
                              return RezContainer(h, c, REZ_CO_SET_LABEL, label);
                            });
}

Ret QelBasicLogicalDrive::containerSwapDrives() {
  return containerOperation(*this, "QelBasicLogicalDrive::containerSwapDrives()", "containerSwapDrives()",
                            [](void* h, const tag_REZ_CONTAINER* c) { return RezContainerSwapDrives(h, c); });
}

// Passes 1 as the enable argument, the same value that setPMEnabled(true) sends, so setting the
// timers also switches power management on.
Ret QelBasicLogicalDrive::setPMTimers(unsigned long standby, unsigned long off, unsigned long verifyTimer) {
  return containerOperation(*this, "QelBasicLogicalDrive::setPMTimers()", "RezContainerSetPowerManagement()",
                            [&](void* h, const tag_REZ_CONTAINER* c) {
                              return RezContainerSetPowerManagement(h, c, 1, standby, off, verifyTimer);
                            });
}

Ret QelBasicLogicalDrive::setPMEnabled(bool enable) {
  return containerOperation(*this, "QelBasicLogicalDrive::setPMEnabled()", "RezContainerSetPowerManagement()",
                            [&](void* h, const tag_REZ_CONTAINER* c) {
                              // The call takes the switch and the timers together, so the timers
                              // stored in the drive object are sent again unchanged.
                              return RezContainerSetPowerManagement(h, c, enable ? 1 : 0, pmStandbyTimer,
                                                                    pmOffTimer, pmVerifyTimer);
                            });
}

Ret QelBasicLogicalDrive::setVandrellPreferredCache(EnumVandrellPreferredSetting setting) {
  return qelRunOperation("QelBasicLogicalDrive::setVandrellPreferredCache()", [&](Ret& ret) {
    qelWithWriteHandle(this, ret, [&](void* handle) {
      // The two valid settings map to the controller's flag: 1 sends 0 and 2 sends 1.
      if (setting != 1 && setting != 2) {
        QEL_BAD_PARAMETER(ret, "Unknown value passed for read cache setting", 0);
        return;
      }
      const tag_REZ_CONTAINER container = info->containerRef();
      QEL_CALL_SUCCEEDED(ret, "setVandrellPreferredCache()",
                         RezContainerSetWEMCacheSettings(handle, &container, setting == 2 ? 1 : 0));
    });
  });
}

Ret QelBasicLogicalDrive::setPreferredVandrellWriteCache(EnumVandrellWriteCachePreferredSetting preference,
                                                         EnumVandrellWriteCachePolicySetting policy) {
  return qelRunOperation("QelBasicLogicalDrive::setPreferredVandrellWriteCache()", [&](Ret& ret) {
    qelWithWriteHandle(this, ret, [&](void* handle) {
      // Preference runs from 1 to 3 and policy from 0 to 4, both ends included; values in range
      // are passed on as they are.
      if (preference < 1 || preference > 3) {
        QEL_BAD_PARAMETER(ret, "Unknown value passed for write cache preference", static_cast<int>(preference));
        return;
      }
      if (policy < 0 || policy > 4) {
        QEL_BAD_PARAMETER(ret, "Unknown value passed for write cache setting", 0);
        return;
      }
      const tag_REZ_CONTAINER container = info->containerRef();
      QEL_CALL_SUCCEEDED(ret, "setPreferredVandrellWriteCache()",
                         RezContainerSetVandrellWriteCacheSettings(handle, &container, preference, policy));
    });
  });
}

// Offers two ways to the okay state: a nonzero cmd forces the container online with param, while a
// zero cmd restores containers and ignores param.
Ret QelBasicLogicalDrive::setState(EnumLogicalDeviceState requested, EnumLogicalDeviceFOCmd cmd, unsigned long param) {
  return qelRunOperation("QelBasicLogicalDrive::setState()", [&](Ret& ret) {
    if (requested != kStateOkay) {
      QEL_BAD_PARAMETER(ret, "Logical drives can only be forced into the OKAY state", static_cast<int>(requested));
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* handle) {
      const tag_REZ_CONTAINER container = info->containerRef();
      if (cmd != 0) {
        QEL_CALL_SUCCEEDED(ret, "RezContainerForceOnline(x, x, x)",
                           RezContainerForceOnline(handle, &container, static_cast<unsigned int>(cmd),
                                                   static_cast<unsigned int>(param)));
        return;
      }
      const char* callText = "RezContainer(x, x, REZ_CO_RESTORE_CONTAINER, NULL)";
      // A drive whose record names its devices directly has no member containers, so its own
      // container is restored.
      if (secondLevel.empty()) {
        QEL_CALL_SUCCEEDED(ret, callText, restore(handle, *info));
        return;
      }
      // Every component is tried; the first failure is the answer.
      for (QelLogicalDriveInfo* member : secondLevel) {
        // A member that answers 405 comes back as success from restore(), so it does not hide the
        // result of the others.
        const unsigned int status = restore(handle, *member);
        if (status != REZ_STS_SUCCESS && ret.getReturn() == RETURN_SUCCESS) QEL_CALL_SUCCEEDED(ret, callText, status);
      }
    });
  });
}

// Both settings travel in one controller call, read word first, so each is translated before
// anything is sent. Enabling read while leaving a write setting of 3 alone sends the words 1 and
// 1.
Ret QelBasicLogicalDrive::setCache(EnumLogicalDriveCacheMode read, EnumLogicalDriveCacheMode write) {
  return qelRunOperation("QelBasicLogicalDrive::setCache()", [&](Ret& ret) {
    qelWithWriteHandle(this, ret, [&](void* handle) {
      tag_REZ_CONTAINER container = info->containerRef();
      // With nothing to change, the request is refused instead of resending the present settings.
      if (static_cast<int>(read) == kNoChange && static_cast<int>(write) == kNoChange) {
        QEL_BAD_PARAMETER(ret, "Both read/write cache settings set to LD_CACHE_NO_CHANGE", 0);
        return;
      }
      const CacheRequest asked[2] = {cacheRequest(read, true, readCacheSetting),
                                     cacheRequest(write, false, writeCacheSetting)};
      unsigned int words[2] = {0, 0};
      // Read is handled before write: a refused read setting stops a write release, and a read
      // release returns before the write setting is looked at.
      for (int i = 0; i < 2; ++i) {
        if (asked[i].refusal != nullptr) {
          QEL_BAD_PARAMETER(ret, asked[i].refusal, 0);
          return;
        }
        if (asked[i].release) {
          // Discards the container's cached data; the other setting is not sent.
          unsigned int count = 0;
          QEL_CALL_SUCCEEDED(ret, "RezReleaseContainerCache(x,x,x)",
                             RezReleaseContainerCache(handle, &container, &count));
          return;
        }
        words[i] = asked[i].word;
      }
      QEL_CALL_SUCCEEDED(ret, "RezContainerSetCacheParams(x,x,x)",
                         RezContainerSetCacheParams(handle, &container, words));
    });
  });
}

// The answer is carried in the Ret itself: the dirty and clean statuses come back as the API
// return value under RETURN_API, and a plain success status leaves ret unchanged. Callers have to
// read the API value, not just test for success.
Ret QelBasicLogicalDrive::isVandrellHasDirtyData() {
  return qelRunOperation("QelBasicLogicalDrive::isVandrellHasDirtyData()", [&](Ret& ret) {
    if (qelAdapter == nullptr) {
      QEL_API_ERROR(ret, "isVandrellHasDirtyData(): Adapter pointer Invalid!", REZ_STS_INVALID_HANDLE);
      return;
    }
    // A controller without the feature is not an error: the method only traces it and returns ret
    // as it was, without a query.
    if (qelAdapter->getFeature(featQV3Supported) == 0) {
      QelTracePrintf("Vandrell 3.0 feature not supported!");
      return;
    }
    const tag_REZ_CONTAINER container = info->containerRef();
    const unsigned int status = RezHasDirtyDataContainer(qelAdapter->getHandle(), &container);
    if (status == REZ_STS_SUCCESS) return;
    // These two statuses are answers and not failures, so they are stored directly instead of
    // going through QEL_API_ERROR like the rest.
    if (status == REZ_STS_VANDRELL_DIRTY || status == REZ_STS_VANDRELL_CLEAN) {
      ret.setReturn(RETURN_API);
      ret.setAPIReturn(static_cast<int>(status));
      return;
    }
    QEL_API_ERROR(ret, "isVandrellHasDirtyData()", status);
  });
}

STOR_NAMESPACE_END
