// The SSD cache as a whole: clearing its pool, its tunables, its write
// caching and background check, the coherency check and its status, its
// container list and dirty data; and the controller-wide write-cache mode of
// the physical drives. The tunable setters leave the properties to the next
// refresh; the dirty-data query, the drive-cache mode and the coherency
// status set the adapter's properties themselves.

#include <functional>

#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/exports/settings/RezMaintenance.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/settings/RezVandrellPool.h"

// Sends the SSD-cache commands to the controller and turns each library status into a Ret. Most
// setters are one library call handed to qelWriteOperation with a trace name, a feature to test
// and an error text; methods whose rules do not fit that frame use qelRunOperation or take a write
// handle themselves. The two queries call the library on hAdapter, without a write handle. The
// coherency status is not asked of the controller as one value: it is worked out from
// vandrellBgCheckEnabled and the logical drives in the tree, so both must be current before it is
// computed.
STOR_NAMESPACE_BEGIN

namespace {

// Fills the feature slot of operations that name no required feature; their text for a missing
// feature is then empty.
constexpr int kNoFeature = -1;
constexpr const char* kNoQV3 = "Vandrell 3.0 is not supported by this controller";
constexpr const char* kNoQV3Feature = "!getFeature(FeatQV3Supported)";
constexpr size_t kSupplementFeatures = 2444;
// Bit 15 (0x8000) of the word at kSupplementFeatures; setPhysicalDriveCache() refuses the request
// when it is clear.
constexpr uint32_t kDriveCachePolicyBit = 1u << 15;
// A background coherency check as a logical drive's task: its type and the
// state of a running one.
constexpr int kCoherencyTask = 17, kTaskRunning = 2;

// Narrows to the width the library calls take. Where unsigned long has 64 bits the upper half is
// dropped, so 4294967297 would arrive as 1; range checks must come before this.
unsigned int u32(unsigned long value) { return static_cast<unsigned int>(value); }

}  // namespace

Ret QelAdapter::clearVandrellPool() {
  Ret ret(RETURN_SUCCESS);
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::clearVandrellPool()");
  RezWriteHandleGrabber grabber(this, &ret);
  ret = Ret(RETURN_SUCCESS);
  QEL_CALL_SUCCEEDED(ret, "clearVandrellPool()", RezClearVandrellPool(grabber.handle));
  return ret;
}

Ret QelAdapter::setVandrellFlushAndFetchRate(unsigned long rate) {
  return qelWriteOperation(
      *this, {"QelAdapter::setVandrellFlushAndFetchRate()", kNoFeature, "", "setVandrellFlushAndFetchRate()"},
      [&](void* h) { return RezSetVandrellFlushAndFetchRate(h, u32(rate)); });
}

Ret QelAdapter::setDirtyPageThresholdValue(unsigned long value) {
  return qelWriteOperation(
      *this, {"QelAdapter::setDirtyPageThresholdValue()", kNoFeature, "", "setDirtyPageThresholdValue()"},
      [&](void* h) { return RezSetDirtyPageThresholdValue(h, u32(value)); });
}

Ret QelAdapter::setVandrellRWFactor(unsigned long readFactor, unsigned long writeFactor) {
  const auto inRange = [](unsigned long f) { return f >= 1 && f <= 10; };
  // Checked on the full unsigned long, before u32() narrows it, so a huge value cannot wrap into
  // the range. Both 1 and 10 are accepted, and one bad factor refuses the pair before any write
  // operation is started.
  if (!inRange(readFactor) || !inRange(writeFactor)) {
    StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::setVandrellRWFactor()");
    Ret ret(RETURN_SUCCESS);
    QEL_BAD_PARAMETER(ret, "The read, write balance factor should be in the range of 1 to 10", 0);
    return ret;
  }
  return qelWriteOperation(*this, {"QelAdapter::setVandrellRWFactor()", kNoFeature, "", "setVandrellRWFactor()"},
                           [&](void* h) { return RezSetVandrellRWFactor(h, u32(readFactor), u32(writeFactor)); });
}

Ret QelAdapter::setVandrellWriteDisableAll() {
  return qelWriteOperation(
      *this, {"QelAdapter::setVandrellWriteDisableAll()", featQV3Supported, kNoQV3, "RezVandrellWriteCacheDisableAll()"},
      [](void* h) { return RezVandrellWriteCacheDisableAll(h); });
}

Ret QelAdapter::StartVandrellCoherencyCheck() {
  return qelWriteOperation(
      *this, {"QelAdapter::StartVandrellCoherencyCheck()", featQV3Supported, kNoQV3Feature, "RezStartVandrellBgCheck()"},
      [](void* h) { return RezStartVandrellBgCheck(h); });
}

Ret QelAdapter::setVandrellBgCheck(bool on) {
  return qelWriteOperation(
      *this, {"QelAdapter::setVandrellBgCheck()", featQV3Supported, kNoQV3Feature, "RezSetVandrellBgCheck()"},
      [&](void* h) { return RezSetVandrellBgCheck(h, on); });
}

Ret QelAdapter::setVandrellWrite(bool on) {
  return qelRunOperation("QelAdapter::setVandrellWrite()", [&](Ret& ret) {
    // Either feature is enough; only a controller with neither is refused. The feature slot of
    // qelWriteOperation names a single feature, so the test is written out here.
    if (getFeature(featVandrellSupport) == 0 && getFeature(featQV3Supported) == 0) {
      QEL_NOT_SUPPORTED(ret, "!getFeature(FeatVandrellSupport)");
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* h) {
      QEL_CALL_SUCCEEDED(ret, "RezSetVandrellWrite()", RezSetVandrellWrite(h, on));
    });
  });
}

Ret QelAdapter::getVandrellContainerList(int* list, int* count) {
  return qelRunOperation("QelAdapter::getVandrellContainerList()", [&](Ret& ret) {
    if (!qelFeatureSupported(*this, featQV3Supported, ret, kNoQV3)) return;
    // The room goes in as the caller's capacity and comes back as the number of entries. A zero or
    // negative count becomes a capacity of 0 instead of a huge unsigned value, and a null count is
    // passed on as null.
    unsigned int room = count != nullptr && *count > 0 ? static_cast<unsigned int>(*count) : 0;
    const unsigned int status = RezGetVandrellIndexList(hAdapter, list, count != nullptr ? &room : nullptr);
    if (count != nullptr && status == REZ_STS_SUCCESS) *count = static_cast<int>(room);
    // An empty list is an answer: no entries, not the caller's capacity.
    if (count != nullptr && status == REZ_STS_VANDRELL_LIST_EMPTY) *count = 0;
    if (status == REZ_STS_SUCCESS || status == REZ_STS_VANDRELL_LIST_EMPTY) return;
    // Overflow differs from the other failures only in its error text. On each of them *count
    // keeps the caller's value, so it must not be read as a number of entries.
    QEL_API_ERROR(ret,
                  status == REZ_STS_VANDRELL_LIST_OVERFLOW ? "RezGetVandrellIndexList():REZ_VANDRELL_LIST_OVERFLOW"
                                          : "RezGetVandrellIndexList()",
                  status);
  });
}

Ret QelAdapter::isVandrellHasDirtyData() {
  return qelRunOperation("QelAdapter::isVandrellHasDirtyData()", [&](Ret& ret) {
    const unsigned int status = RezHasDirtyData(hAdapter);
    // Plain success also means no dirty data, and it leaves ret at success. Callers therefore meet
    // two forms of a "no": this one, and RETURN_API with the clean status below.
    if (status == REZ_STS_SUCCESS) {
      vandrellDirty = false;
      return;
    }
    if (status == REZ_STS_VANDRELL_DIRTY || status == REZ_STS_VANDRELL_CLEAN) {
      // The answer itself: reported without an error line.
      ret.setReturn(RETURN_API);
      ret.setAPIReturn(static_cast<int>(status));
      vandrellDirty = status == REZ_STS_VANDRELL_DIRTY;
      return;
    }
    // A real failure leaves vandrellDirty at its earlier value, so the property may then describe
    // an older answer.
    QEL_API_ERROR(ret, "isVandrellHasDirtyData()", status);
  });
}

Ret QelAdapter::setPhysicalDriveCache(EnumHardDriveCacheMode first, EnumHardDriveCacheMode second) {
  Ret ret(RETURN_SUCCESS);
  if ((getRezGeneralInfo().u32(kSupplementFeatures) & kDriveCachePolicyBit) == 0) {
    ret.setReturn(RETURN_NOT_SUPPORTED);
    return ret;
  }
  // Both modes are checked before the handle is taken, so a bad second mode cannot leave the first
  // one applied. Only 0 and 1 pass.
  for (const int mode : {static_cast<int>(first), static_cast<int>(second)}) {
    if (mode != 0 && mode != 1) {
      ret.setReturn(RETURN_PARAM_CHECK);
      return ret;
    }
  }
  qelWithWriteHandle(this, ret, [&](void* h) {
    // The library's flag is the inverse of the mode: mode 0 is sent as 1 and mode 1 as 0. The
    // properties below keep the mode itself, so (0, 1) is sent as (1, 0) but stored as 0 and 1.
    const unsigned int status = RezSetControllerDeviceCachePolicy(h, first == 0 ? 1 : 0, second == 0 ? 1 : 0);
    if (!QEL_CALL_SUCCEEDED(ret, "RezSetControllerDeviceCachePolicy()", status)) return;
    // Reached only after the controller accepted the change; after a failure both properties keep
    // their old values.
    sataHDCacheMode = first != 0 ? 1 : 0;
    sasHDCacheMode = second != 0 ? 1 : 0;
  });
  return ret;
}

void QelAdapter::setVandrellBgCoherencyCheckStatus() {
  // 0 stays when no logical drive has isVandrell set, or when the check is disabled and no such
  // drive is running one. 1 means enabled, 2 means disabled but running on at least one drive.
  isBackgroundCoherencyCheckStatus = 0;
  FilterCollection drives(this);
  char kind[] = "LogicalDrive";
  drives.apply(kind, false);
  for (unsigned long i = 0; i < drives.size(); ++i) {
    auto* drive = static_cast<LogicalDrive*>(drives.elementAt(i));
    if (drive == nullptr) {
      QelTracePrintf("setVandrellbgCoherencyCheckStatus():logical object is NULL");
      continue;
    }
    if (!drive->isVandrell) continue;
    // The enabled flag belongs to the adapter and wins over any task: with it set, progress is not
    // looked at and the result cannot become 2.
    if (vandrellBgCheckEnabled) {
      isBackgroundCoherencyCheckStatus = 1;
      continue;
    }
    ProgressCollection progress;
    // A drive whose progress cannot be read, or that has no task, is passed over without resetting
    // what an earlier drive set. The count test also keeps front() from being called on an empty
    // collection.
    if (drive->getProgress(progress).getReturn() != RETURN_SUCCESS || progress.getProgressCount() == 0) continue;
    // Only the first task counts; a coherency check listed behind another task does not change the
    // status.
    const Progress first = progress.getCollection().front();
    if (first.getType() == kCoherencyTask && first.getStatus() == kTaskRunning) isBackgroundCoherencyCheckStatus = 2;
  }
}

STOR_NAMESPACE_END
