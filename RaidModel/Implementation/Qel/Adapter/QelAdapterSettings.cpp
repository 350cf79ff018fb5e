// The controller object's controller-wide settings and commands. Most are one
// controller call inside the operation frame; the ones that answer a setting
// already in the requested state do so with a marker status and no call.

#include <cstring>
#include <functional>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Implementation/Qel/Logical/RezWriteHandleGrabber.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/settings/RezAutomaticFailover.h"
#include "rezapi/exports/settings/RezControllerCommands.h"
#include "rezapi/exports/logs_stats/RezControllerLogs.h"
#include "rezapi/exports/logs_stats/RezControllerStats.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/exports/flash/RezFlash.h"
#include "rezapi/exports/settings/RezMaintenance.h"
#include "rezapi/exports/containers/change/RezVerifyContainer.h"

// Turns requests for controller-wide settings and commands into REZ API calls and hands each
// outcome back in a Ret. Plain requests go through writeCall(), which passes a lambda to
// qelWriteOperation(); the lambda receives the write handle and makes the one call. Settings that
// depend on a feature or on a state cached in the object test those first and take a handle
// through qelWithWriteHandle() only when a call is really needed. pauseResumeIO() works
// differently: it keeps one saved write handle between calls, so a pause must come before the
// resume that ends it.
STOR_NAMESPACE_BEGIN

namespace {

// Answers for a setting already in the requested state.
constexpr int kMarkerCachePreservationUnchanged = 675;
// Unlike the other markers, this one is reported through QEL_API_ERROR, because the request is
// refused and not already fulfilled.
constexpr int kMarkerVandrellDriveBlocksPreservation = 677;
constexpr int kMarkerWriteCachePolicyUnchanged = 679;
constexpr int kMarkerSeverityUnchanged = 685;
// Also sent through answerUnchanged(), so a caller must look at the API return value to learn that
// the requested level was not applied.
constexpr int kMarkerSeverityAboveCompiled = 686;
constexpr int kMarkerLinkRateUnchanged = 687;

constexpr unsigned int kNvramStartBatteryRecondition = 2;
// The largest positive signed 32-bit value; pauseResumeIO() cuts longer pauses down to it.
constexpr unsigned long kLongestPause = 0x7FFFFFFF;

// The -1 and the null text stand where setCopyBack() passes a feature and its refusal text, so
// calls made this way name no feature to check. The lambdas capture locals and parameters of their
// callers by reference, so they must have run by the time this returns.
Ret writeCall(QelAdapter& adapter, const char* traceName, const char* callText,
              const std::function<unsigned int(void*)>& call) {
  return qelWriteOperation(adapter, QelWriteCall{traceName, -1, nullptr, callText}, call);
}

// The verify block of a data-scrub change: a priority, or (priority 0) a
// period in days.
REZ_BG_VERIFY_PARAMS scrubBlock(uint32_t priority, uint32_t days) {
  REZ_BG_VERIFY_PARAMS block;
  // Clears the whole block first, so that whatever the record holds besides priority and days
  // reaches the controller as zero and not as stack contents.
  memset(&block, 0, sizeof block);
  block.priority = priority;
  block.days = days;
  return block;
}

// Shared end of both setDataScrubRate() overloads. The block is taken by value, and the lambda
// points into this copy while the call runs.
Ret scrubAdjust(QelAdapter& adapter, REZ_BG_VERIFY_PARAMS block) {
  return writeCall(adapter, "QelAdapter::setDataScrubRate()", "RezVerifyContainer2(x,REZ_BG_VERIFY_ADJUST_PRIORITY,x)",
                   [&](void* h) { return RezVerifyContainer2(h, REZ_BG_VERIFY_ADJUST_PRIORITY, &block); });
}

// The performance-mode record: flags, mode, the read's completion word,
// parameter mask and tunable values.
constexpr size_t kPerfFlags = 0;
// The mode takes a single byte directly after the 16-bit flags at offset 0, so only the low 8 bits
// of the enum value are kept.
constexpr size_t kPerfModeByte = 2;
constexpr size_t kPerfCompletion = 4;
constexpr size_t kPerfMask = 8;
constexpr size_t kPerfValues = 16;
constexpr size_t kPerfValuesSent = 48;
// Four bytes fewer than are sent: a read fills bytes 16 to 59 of the caller's record, while a
// write passes on bytes 16 to 63.
constexpr size_t kPerfValuesRead = 44;

PERF_MODE_PARAMS perfModeRecord(EnumPerformanceMode mode) {
  PERF_MODE_PARAMS record;
  memset(&record, 0, sizeof record);
  record.bytes[kPerfModeByte] = static_cast<uint8_t>(mode);
  return record;
}

// A setting already in the requested state: success with the marker.
void answerUnchanged(Ret& ret, const char* traceLine, int marker) {
  // The text goes through "%s", so a percent sign in a trace line can't be taken for a format
  // directive.
  QelTracePrintf("%s", traceLine);
  ret.setAPIReturn(marker);
}

}  // namespace

Ret QelAdapter::scanForDrives(bool wait) {
  return writeCall(*this, "QelAdapter::scanForDrives()", "RezPauseResumeIo(x,x)",
                   [&](void* h) { return RezPauseResumeIo(h, wait ? 1 : 0); });
}

Ret QelAdapter::invokeSetBootDevice(char* device) {
  // The device id is at most 8 bytes of the caller's text.
  unsigned long long id = 0;
  // strnlen() stops at the terminator or after 8 bytes, so the copy can't run past id. Shorter
  // text leaves the remaining bytes zero: "ABC" fills three bytes and leaves five at zero. A null
  // device sends an id of 0, and text of 8 or more characters is sent without a terminator.
  if (device != nullptr) memcpy(&id, device, strnlen(device, sizeof id));
  return writeCall(*this, "QelAdapter::invokeSetBootDevice()", "RezInvokeSetBootDevice()",
                   [&](void* h) { return RezInvokeSetBootDevice(h, &id); });
}

Ret QelAdapter::invokeSetBiosParamsCommand(EnumSetBiosParamsCommand command, bool flag, int value) {
  return writeCall(*this, "QelAdapter::invokeSetBiosParamsCommand()", "RezInvokeSetBiosParamsCommand()", [&](void* h) {
    return RezInvokeSetBiosParamsCommand(h, static_cast<unsigned int>(command), flag ? 1 : 0,
                                         static_cast<unsigned int>(value));
  });
}

Ret QelAdapter::setDataScrubActive(bool active) {
  // Start and stop send the same block, with priority 1 and no period; only the sub-command tells
  // them apart.
  REZ_BG_VERIFY_PARAMS block = scrubBlock(1, 0);
  return writeCall(*this, "QelAdapter::setDataScrubActive()", "RezVerifyContainer(x,x)", [&](void* h) {
    return RezVerifyContainer2(h, active ? REZ_BG_VERIFY_START : REZ_BG_VERIFY_STOP, &block);
  });
}

Ret QelAdapter::setDataScrubRate(EnumPriorityLevel level) {
  const int l = static_cast<int>(level);
  // Priority 0 marks a block that carries a period, so the levels are moved up by one: level 0
  // becomes priority 1 and level 2 becomes priority 3. A level outside 0 to 2 sends priority 0
  // with 0 days.
  return scrubAdjust(*this, l >= 0 && l <= 2 ? scrubBlock(static_cast<uint32_t>(l + 1), 0) : scrubBlock(0, 0));
}

Ret QelAdapter::setDataScrubRate(unsigned long rate) {
  // Rates 0 to 2 are moved up by one and larger ones are taken as the number of days: 0 gives 1
  // day, 2 gives 3 and 30 gives 30. A period of 0 days is therefore not sent for a rate of 0.
  const uint32_t days = rate <= 2 ? static_cast<uint32_t>(rate + 1) : static_cast<uint32_t>(rate);
  return scrubAdjust(*this, scrubBlock(0, days));
}

Ret QelAdapter::startControllerDiagnostic(EnumAdapterDiagType) {
  return writeCall(*this, "QelAdapter::startControllerDiagnostic()", "RezOnlineControllerDiagnostic()",
                   [&](void* h) { return RezOnlineControllerDiagnostic(h); });
}

Ret QelAdapter::setCopyBack(bool enabled) {
  // Calls qelWriteOperation() directly because writeCall() has no way to name a feature, and this
  // setting depends on featCopyBack.
  return qelWriteOperation(*this,
                           QelWriteCall{"QelAdapter::setCopyBack()", featCopyBack, "!getFeature(FeatCopyBack)",
                                        "RezSetCopyback()"},
                           [&](void* h) { return RezSetCopyback(h, enabled ? 1 : 0); });
}

Ret QelAdapter::startBatteryCalibration() {
  return writeCall(*this, "QelAdapter::startBatteryCalibration()", "RezNvram(x, REZ_NVO_START_BATT_RECONDITION, x)",
                   [&](void* h) {
                     // The call needs a five-word buffer; it goes in zeroed and nothing here reads
                     // it afterwards.
                     unsigned int scratch[5] = {};
                     return RezNvram(h, kNvramStartBatteryRecondition, scratch);
                   });
}

Ret QelAdapter::clearPPITable() {
  return writeCall(*this, "QelAdapter::clearPPITable()", "RezPauseResumeIo()",
                   [&](void* h) { return RezPauseResumeIo(h, 1); });
}

Ret QelAdapter::setAutoFailoverEnabled(bool enabled) {
  return writeCall(*this, "SetAutoFailoverEnabled", "RezSetAutomaticFailover()",
                   [&](void* h) { return RezSetAutomaticFailover(h, enabled ? kAutomaticFailoverOn : 0); });
}

Ret QelAdapter::resetController() {
  return writeCall(*this, "QelAdapter::resetController()", "RezResetController()",
                   [&](void* h) { return RezResetController(h); });
}

Ret QelAdapter::setDefaultLDTaskPriority(EnumPriorityLevel priority, bool applyToAll) {
  return writeCall(*this, "QelAdapter::setDefaultLDTaskPriority()", "RezSetDefaultLDTaskPriority()", [&](void* h) {
    return RezSetDefaultLDTaskPriority(h, static_cast<unsigned int>(priority), applyToAll);
  });
}

Ret QelAdapter::setPerformanceMode(EnumPerformanceMode mode) {
  return writeCall(*this, "QelAdapter::setPerformanceMode()", "RezSetPerformanceMode()",
                   [&](void* h) { return RezSetPerformanceMode(h, static_cast<unsigned int>(mode)); });
}

Ret QelAdapter::GetPerfModeParameters(EnumPerformanceMode mode, PERF_MODE_PARAMS& params) {
  return qelRunOperation("QelAdapter::GetPerfModeParameters()", [&](Ret& ret) {
    // The read goes into a local record that carries only the mode asked for, so a failed call
    // returns with the caller's params untouched.
    PERF_MODE_PARAMS record = perfModeRecord(mode);
    if (!QEL_CALL_SUCCEEDED(ret, "RezGetSPMParameters()", RezGetSPMParameters(hAdapter, &record))) return;
    // The last four bytes of the caller's record are not the controller's.
    params.bytes[kPerfModeByte] = record.bytes[kPerfModeByte];
    setRecordU32(params.bytes, kPerfCompletion, recordU32(record.bytes, kPerfCompletion));
    setRecordU64(params.bytes, kPerfMask, recordU64(record.bytes, kPerfMask));
    setRecordU16(params.bytes, kPerfFlags, recordU16(record.bytes, kPerfFlags));
    memcpy(params.bytes + kPerfValues, record.bytes + kPerfValues, kPerfValuesRead);
  });
}

Ret QelAdapter::SetPerfModeParameters(EnumPerformanceMode mode, PERF_MODE_PARAMS& params) {
  // The mode comes from the argument, so a different mode byte in params has no effect. The
  // completion word isn't copied either and goes out as zero.
  PERF_MODE_PARAMS record = perfModeRecord(mode);
  setRecordU64(record.bytes, kPerfMask, recordU64(params.bytes, kPerfMask));
  setRecordU16(record.bytes, kPerfFlags, recordU16(params.bytes, kPerfFlags));
  memcpy(record.bytes + kPerfValues, params.bytes + kPerfValues, kPerfValuesSent);
  return writeCall(*this, "QelAdapter::SetPerfModeParameters()", "RezSetSPMParameters()",
                   [&](void* h) { return RezSetSPMParameters(h, &record); });
}

Ret QelAdapter::setPMStayAwakePeriod(unsigned long start, unsigned long stop, unsigned long days, unsigned char enabled) {
  // The three times are narrowed to 32 bits. Where unsigned long has 64 bits, only the low half of
  // a larger value is sent.
  return writeCall(*this, "QelAdapter::setPMStayAwakePeriod()", "setPMStayAwakePeriod()", [&](void* h) {
    return RezSetPMStayAwakePeriod(h, static_cast<unsigned int>(start), static_cast<unsigned int>(stop),
                                   static_cast<unsigned int>(days), enabled);
  });
}

Ret QelAdapter::setPMSpinupLimits(unsigned long internalLimit, unsigned long externalLimit) {
  return writeCall(*this, "QelAdapter::setPMSpinupLimits()", "setPMSpinupLimits()", [&](void* h) {
    return RezSetPMSpinupLimits(h, static_cast<unsigned int>(internalLimit), static_cast<unsigned int>(externalLimit));
  });
}

Ret QelAdapter::setPMUTCToLocalTimeDiff(long difference) {
  return writeCall(*this, "QelAdapter::setPMUTCToLocalTimeDiff()", "setPMUTCToLocalTimeDiff()",
                   [&](void* h) { return RezSetPMUTCToLocalTimeDiff(h, static_cast<int>(difference)); });
}

Ret QelAdapter::clearNvsRam() {
  return writeCall(*this, "QelAdapter::clearNvsRam()", "clearNvsRam()",
                   [&](void* h) { return RezClearControllerNvsRam(h); });
}

Ret QelAdapter::setSataNCQ(bool enabled) {
  return writeCall(*this, "QelAdapter::setSataNCQ()", "setSataNCQ()",
                   [&](void* h) { return RezSetSataNCQ(h, enabled); });
}

Ret QelAdapter::setStatisticDataCollectionMode(bool enabled) {
  return writeCall(*this, "QelAdapter::setStatisticDataCollectionMode()", "setStatisticDataCollectionMode()",
                   [&](void* h) { return RezSetControllerStats(h, enabled ? 1 : 0); });
}

Ret QelAdapter::resetStatisticsCounters() {
  return writeCall(*this, "QelAdapter::resetStatisticsCounters()", "resetStatisticsCounters()",
                   [&](void* h) { return RezResetControllerStatsCounters(h); });
}

Ret QelAdapter::invokeCPLDCommand(EnumCpldCommand command, EnumUARTControlSubCommand subCommand) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::invokeCPLDCommand");
  Ret ret(0);
  const unsigned int cmd = static_cast<unsigned int>(command);
  // The cast to unsigned turns a negative command into a very large number, so this one comparison
  // rejects both ends of the range and keeps the index into kNeeds within its 8 entries.
  if (cmd >= 8) {
    QEL_API_ERROR(ret, "Invalid command specified", REZ_STS_BAD_PARAMETER);
    return ret;
  }
  struct Need {
    FeatureEnum feature;
    const char* text;
  };
  // Indexed by the command number, so the order of the rows matters and a new command needs both a
  // row here and a higher limit in the check above. Command 5, for example, requires
  // featSeepromUpdateFeature, while commands 3 and 4 require featUARTControlSupport with the same
  // refusal text.
  static const Need kNeeds[8] = {
      {featCpldUpdate, "The given CPLD command is not supported on this controller"},
      {featCpldUpdate, "The given CPLD command is not supported on this controller"},
      {featCpldUpdate, "The given CPLD command is not supported on this controller"},
      {featUARTControlSupport, "Seeprom update is not supported on this controller"},
      {featUARTControlSupport, "Seeprom update is not supported on this controller"},
      {featSeepromUpdateFeature, "Seeprom update is not supported on this controller"},
      {featCpldUpdate, "PB Data Retention is not supported on this controller"},
      {featPemrolBackupCommand, "Pemrol Backup operation is not supported on this controller"},
  };
  // Tested before a write handle is requested, so an unsupported command ends without any
  // controller call.
  if (getFeature(kNeeds[cmd].feature) != 1) {
    QEL_API_ERROR(ret, kNeeds[cmd].text, REZ_STS_NOT_SUPPORTED);
    return ret;
  }
  qelWithWriteHandle(this, ret, [&](void* h) {
    const unsigned int status = RezInvokeCpldCommand(h, cmd, static_cast<unsigned int>(subCommand));
    if (!QEL_CALL_SUCCEEDED(ret, "RezInvokeCpldCommand()", status)) {
      QelErrorPrintf(__FILE__, __LINE__, "cpldCommand: %d\t subCommand: %d", static_cast<int>(cmd),
                     static_cast<int>(subCommand));
    }
  });
  return ret;
}

Ret QelAdapter::setAlarmState(EnumAlarmState state) {
  return qelRunOperation("QelAdapter::setAlarmState()", [&](Ret& ret) {
    qelWithWriteHandle(this, ret, [&](void* h) {
      // Sends one alarm operation with its three words and records a failure in ret. The result
      // tells the two-step cases below whether they may go on.
      auto alarm = [&](unsigned int operation, int w0, int w1, int w2) {
        int words[3] = {w0, w1, w2};
        return QEL_CALL_SUCCEEDED(ret, "RezAlarm(x,x,x)", RezAlarm(h, operation, words));
      };
      switch (static_cast<int>(state)) {
        case 1: alarm(1, 1, 0, 0); break;
        case 2: alarm(1, 0, 0, 0); break;
        case 3:
          // A disabled alarm (2) is enabled before it is silenced. If enabling fails, the second
          // operation is skipped and ret keeps the error of the first.
          if (alarmState == 2 && !alarm(1, 1, 0, 0)) break;
          alarm(2, 0, 0, 0);
          break;
        case 4:
          if (alarmState == 2 && !alarm(1, 1, 0, 0)) break;
          // Sounding uses the same operation as silencing, with 1 in place of 0 in the first word.
          // Here too a disabled alarm has to be enabled first.
          alarm(2, 1, static_cast<int>(0xFFFFFFFFu), 0);
          break;
        default: QEL_BAD_PARAMETER(ret, "Invalid Alarm State", 0); break;
      }
      // The controller took the change: the object shows it at once (1
      // enabled, 2 disabled; silencing or sounding leaves the alarm
      // enabled), not only after the next read of the configuration.
      if (ret.getReturn() == RETURN_SUCCESS) alarmState = static_cast<int>(state) == 2 ? 2 : 1;
    });
  });
}

Ret QelAdapter::clearControllerLog(EnumLogTypeRequest type, unsigned int first, unsigned int second,
                                   EnumDeviceLogErrorCounter counter) {
  Ret ret(0);
  const int t = static_cast<int>(type);
  // Types are checked before a handle is requested; the lambda below can therefore treat whatever
  // is neither 5 nor 6 as type 0.
  if (t != 0 && t != 5 && t != 6) {
    QEL_BAD_PARAMETER(ret, "Invalid log type", t);
    return ret;
  }
  qelWithWriteHandle(this, ret, [&](void* h) {
    if (t == 5) {
      QEL_CALL_SUCCEEDED(ret, "RezClearDeadDriveLog()", RezClearDeadDriveLog(h));
    } else if (t == 6) {
      QEL_CALL_SUCCEEDED(ret, "RezResetNvramEventLog()", RezResetNvramEventLog(h));
    } else if (static_cast<int>(counter) > 12) {
      // The counter matters for type 0 only, so it is checked in this branch: 12 is the highest
      // value accepted, and types 5 and 6 ignore it together with first and second.
      QEL_BAD_PARAMETER(ret, "Invalid error counter type", static_cast<int>(counter));
    } else {
      QEL_CALL_SUCCEEDED(ret, "RezClearDriveErrorTable()",
                         RezClearDriveErrorTable(h, first, second, static_cast<unsigned int>(counter)));
    }
  });
  return ret;
}

Ret QelAdapter::pauseResumeIO(unsigned long seconds) {
  return qelRunOperation("QelAdapter::pauseResumeIO()", [&](Ret& ret) {
    // Limits the value before it is narrowed to 32 bits. Where unsigned long has 64 bits,
    // 0x100000000 would otherwise shrink to 0, and 0 means resume, not a long pause.
    const unsigned int v = static_cast<unsigned int>(seconds >= 0x80000000UL ? kLongestPause : seconds);
    // Only a pause opens the saved handle, and a second pause reuses the one already there. A
    // resume never opens one, so without an earlier pause it ends in the error below.
    if (v != 0 && getSavedWriteHandle() == nullptr) openSavedWriteHandle();
    void* saved = getSavedWriteHandle();
    if (saved == nullptr) {
      QEL_BAD_PARAMETER(ret, "No saved REZ API read-write handle available", 0);
      return;
    }
    const unsigned int status = RezPauseResumeIo(saved, v);
    // The handle is closed after the resume call has used it and before the status is examined, so
    // it is given up even when the resume fails. A failed pause leaves it open.
    if (v == 0) closeSavedWriteHandle();
    if (!QEL_CALL_SUCCEEDED(ret, "RezPauseResumeIo(x,x)", status)) return;
    // Set only after a successful pause; a resume leaves the flag as it is.
    if (v != 0) asyncRescanActive = true;
  });
}

Ret QelAdapter::setGlobalMaxSASPhyLinkRate(EnumGlobalMaxSASPhyLinkRate rate) {
  return qelRunOperation("QelAdapter::setGlobalMaxSASPhyLinkRateState()", [&](Ret& ret) {
    if (getFeature(featGlobalMaxSASPhyLinkRate) != 1) {
      QEL_NOT_SUPPORTED(ret, "Controller Global Max SAS Phy Link rate is not supported");
      return;
    }
    // Compares with the rate held in this object, not with a fresh read from the controller, so
    // the answer is as current as that field.
    if (static_cast<int>(rate) == globalMaxSASPhyLinkRate) {
      answerUnchanged(ret, "Controller Global Max SAS Phy Link rate is already the requested rate",
                      kMarkerLinkRateUnchanged);
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* h) {
      QEL_CALL_SUCCEEDED(ret, "RezSetGlobalMaxSASPhyLinkRate()",
                         RezSetGlobalMaxSASPhyLinkRate(h, static_cast<uint8_t>(rate)));
    });
  });
}

Ret QelAdapter::setMonitorLogSeverityLevel(EnumHistoryBufferLogSevLevel level) {
  return qelRunOperation("QelAdapter::setMonitorLogSeverityLevel()", [&](Ret& ret) {
    if (getFeature(featSmartHistoryLog) != 1) {
      QEL_NOT_SUPPORTED(ret, "Smart history buffer logging is not supported");
      return;
    }
    const int l = static_cast<int>(level);
    if (l == monitorLogLevel) {
      answerUnchanged(ret, "There is no change in the monitor log severity level", kMarkerSeverityUnchanged);
      return;
    }
    // The equality test comes first, so a level equal to the current one is answered as unchanged
    // even if it lies above the maximum. With a current level of 2 and a maximum of 3, a request
    // for 4 ends here and 3 goes on to the controller.
    if (l > maxMonitorLogLevel) {
      answerUnchanged(ret, "The monitor log severity level is greater than the compiled severity level",
                      kMarkerSeverityAboveCompiled);
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* h) {
      QEL_CALL_SUCCEEDED(ret, "RezSetMonitorLogSeverityLevel()",
                         RezSetMonitorLogSeverityLevel(h, static_cast<unsigned int>(l)));
    });
  });
}

Ret QelAdapter::setGlobalPhysicalDevicesWriteCachePolicy(EnumGlobalPhysicalDevicesWriteCachePolicy policy) {
  return qelRunOperation("QelAdapter::setGlobalPhysicalDevicesWriteCachePolicy()", [&](Ret& ret) {
    // A missing features object counts as the feature not being supported.
    if (features == nullptr || features->getFeature(featGlobalPhysicalDevicesWriteCachePolicy) != 1) {
      QEL_NOT_SUPPORTED(ret, "Controller Global Physical Devices Write Cache policy is not supported");
      return;
    }
    if (static_cast<int>(policy) == globalPhysicalDevicesWriteCachePolicy) {
      answerUnchanged(ret, "Controller Global Physical Devices Cache policy is already in the requested state",
                      kMarkerWriteCachePolicyUnchanged);
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* h) {
      QEL_CALL_SUCCEEDED(ret, "RezSetGlobalPhysicalDevicesWriteCachePolicy()",
                         RezSetGlobalPhysicalDevicesWriteCachePolicy(h, static_cast<unsigned int>(policy)));
    });
  });
}

Ret QelAdapter::setDDRCachePreservation(bool enabled) {
  return qelRunOperation("QelAdapter::setDDRCachePreservation()", [&](Ret& ret) {
    if (getFeature(featDDRCachePreservation) != 1) {
      QEL_NOT_SUPPORTED(ret, "Controller DDR cache preservation is not supported");
      return;
    }
    // Comes before the drive check, so asking for preservation that is already on succeeds
    // whatever logical drives exist.
    if (enabled == ddrCachePreservationEnabled) {
      answerUnchanged(ret, "Controller DDR cache preservation is already in the requested state",
                      kMarkerCachePreservationUnchanged);
      return;
    }
    // Only switching preservation on can be blocked by a drive. The drive search stands last in
    // the condition, so it is skipped when the feature is absent or the request is to switch off.
    if (getFeature(featQV3Supported) == 1 && enabled && hasVandrellLogicalDrive()) {
      QEL_API_ERROR(ret, "RezSetVandrellWrite()", kMarkerVandrellDriveBlocksPreservation);
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* h) {
      QEL_CALL_SUCCEEDED(ret, "RezSetDDRCachePreservation()", RezSetDDRCachePreservation(h, enabled));
    });
  });
}

bool QelAdapter::hasVandrellLogicalDrive() {
  // Builds a fresh collection from this controller on each call, so the answer reflects the object
  // tree at that moment.
  FilterCollection drives(this);
  char kind[] = "LogicalDrive";
  drives.apply(kind, false);
  for (unsigned long i = 0; i < drives.size(); ++i) {
    // The cast isn't checked at run time; it relies on the filter above having left only
    // LogicalDrive objects in the collection.
    const LogicalDrive* drive = static_cast<const LogicalDrive*>(drives.elementAt(i));
    if (drive == nullptr) {
      QelTracePrintf("setDDRCachePreservation():logical object is null");
      continue;
    }
    // One such drive is enough, so the search stops at the first. An empty collection, or one with
    // only null entries, gives false.
    if (drive->isVandrell) return true;
  }
  return false;
}

STOR_NAMESPACE_END
