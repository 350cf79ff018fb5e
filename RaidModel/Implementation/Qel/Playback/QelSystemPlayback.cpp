/*
 * Brings the live system to the state of a saved one, controller by controller. compareConfig
 * takes the library-wide lock, resets the shared playback state, opens the log and runs the
 * pre-checks, then hands each saved controller to playController. That one pairs it with a live
 * controller by ID, logs version differences, applies the settings table and plays the logical
 * drives before the physical ones. A failure is weighed against the force option through
 * tolerated(); a false return travels up and ends the run. If the run reaches its end, the return
 * code comes from the flags gathered on the way.
 */
#include "RaidModel/Implementation/Qel/System/QelSystem.h"

// The frame of a configuration playback on the live system: the log, the
// force option and the flags, the pairing of controllers, the version lines,
// the controller settings and the order of the phases.

#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/StorLib.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackState.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

STOR_NAMESPACE_BEGIN

namespace {

// Bodies after the time stamp and its three blanks.
const char* const kFormatA = "%s %d   %s. \n";
// Differs from kFormatA only in the blank before the line end. "Controller", 1 and "NCQ state
// apply action failed" give "Controller 1   NCQ state apply action failed." after the time stamp.
const char* const kFormatB = "%s %d   %s.\n";

// The playback state is library-wide: one playback at a time.
std::mutex& playbackStateMutex() {
  // A function-local static is built on first use, and C++ makes that first use thread-safe, so
  // the lock does not depend on the order in which other globals are initialised.
  static std::mutex mutex;
  return mutex;
}

// strcmp and %s both need a real string. With this mapping a version that is null on one side and
// empty on the other counts as equal.
const char* textOf(const char* text) { return text != nullptr ? text : ""; }

// The log formats print the ID with %d, so it must reach the variable arguments as an int.
int controllerIdOf(const Adapter* adapter) { return static_cast<int>(adapter->getAddr2().getAdapterID()); }

// One version to compare between the live and the saved controller. The texts are joined around
// the two values in the playback log, while errorFormat is a complete format of its own.
struct VersionCheck {
  const char* (Adapter::*read)() const;
  const char* mismatchText;
  const char* inputText;
  // Must hold exactly two %s, the current version first and the saved one second, because
  // logVersionMismatches passes them in that order.
  const char* errorFormat;
};

// Mismatches are logged in the order of this table. A new version needs only a new row here.
const VersionCheck kVersionChecks[] = {
    {&Adapter::getBiosVersion, "bios version mismatch. Current bios version : ", " XML bios version : ",
     "Controller bios version mismatch. Current bios version : %s. XML bios version : %s"},
    {&Adapter::getFirmwareVersion, "firmware version mismatch. Current firmware version : ",
     " XML firmware version : ",
     "Controller firmware version mismatch. Current firmware version : %s. XML firmware version : %s"},
    {&Adapter::getDeviceDriverVersion, "driver version mismatch. Current driver version : ", " XML driver version : ",
     "Controller driver version mismatch. Current driver version : %s. XML driver version : %s"},
    {&Adapter::getFirmwareBootVersion, "firmware boot version mismatch. Current firmware boot version : ",
     " XML firmware boot version : ",
     "Controller firmware boot version mismatch. Current firmware boot version : %s. XML firmware boot version : "
     "%s"},
};

// One controller setting: when `applies` holds, either the same-value text
// is logged (rows with one, when `same` holds) or `apply` runs with the
// input value and its outcome is logged.
struct SettingRow {
  const char* successText;
  const char* failureText;
  const char* sameText;  // null: the row has none
  // Choose kFormatA over kFormatB for the success and the failure line separately, so one row can
  // use a different line ending for each outcome.
  bool successFormatA;
  bool failureFormatA;
  bool controllerPrefix;         // the error-log copy has "Controller " in front
  const char* errorSuccessText;  // null: the error-log copy is the log text
  // Success on such a row sets ncqFlag, which turns an otherwise clean final code of 0 into -200.
  bool ncqRow;
  // Called without a test for emptiness, so each row must supply it; calling an empty
  // std::function throws.
  std::function<bool(Adapter& in, Adapter& live)> applies;
  // May be empty. Then the row is applied whenever `applies` holds, and sameText is not used. A
  // row that has it needs a sameText as well, since that text is printed with %s.
  std::function<bool(Adapter& in, Adapter& live)> same;
  std::function<Ret(Adapter& in, Adapter& live)> apply;
  // Rows whose value a saved configuration may lack: whether it has it, and
  // the line that says it was not restored.
  std::function<bool(const Adapter& in)> saved = nullptr;
  // Must be set wherever `saved` is. Rows that leave out both keep the null defaults, and the
  // saved-value test is skipped for them.
  const char* notSavedText = nullptr;
};

// For rows without a precondition: the values are compared on every controller, and either the
// same-value line or the outcome is logged.
bool always(Adapter&, Adapter&) { return true; }
// Asks the live controller, not the saved one, because the live one has to carry out the setting.
// The enum is captured by value, so the returned function stays valid after this call.
std::function<bool(Adapter&, Adapter&)> feature(FeatureEnum f) {
  return [f](Adapter&, Adapter& live) { return live.getFeature(f) != 0; };
}

// Copy back is set on every controller that has it. A controller without it
// (an older kind) already is as a saved "off" asks, so only a saved "on"
// goes to it, and fails there; an "off" must not stop the playback of a
// configuration saved from this very machine.
bool copyBackToApply(Adapter& in, Adapter& live) {
  return live.getFeature(featCopyBack) != 0 || in.copyBackEnabled;
}

// The dirty-page threshold and the SSD-cache background check run only when
// the saved controller carries them: an older saved configuration must not
// reset them to a new object's values.
const std::vector<SettingRow>& settingRows() {
  // Built once and then shared by all playbacks. The order of the rows is the order of
  // application: the scrubbing state, for instance, goes out before the scrubbing rate. The fields
  // are filled by position and several neighbours are bools, so two swapped values would still
  // compile.
  static const std::vector<SettingRow> rows = {
      {"alarm state has been applied successfully", "alarm state apply action failed", nullptr, true, true, true,
       nullptr, false, [](Adapter& in, Adapter& live) { return in.alarmState != live.alarmState; }, nullptr,
       [](Adapter& in, Adapter& live) { return live.setAlarmState(static_cast<EnumAlarmState>(in.alarmState)); }},
      {"copy back has been applied successfully", "copy back apply action failed", nullptr, true, true, true, nullptr,
       false, copyBackToApply, nullptr,
       [](Adapter& in, Adapter& live) { return live.setCopyBack(in.copyBackEnabled); }},
      {"Data Scrubbing state has been applied successfully", "Data Scrubbing state apply action failed", nullptr, false,
       false, true, nullptr, false,
       [](Adapter& in, Adapter& live) { return in.dataScrubbingActive != live.dataScrubbingActive; }, nullptr,
       [](Adapter& in, Adapter& live) { return live.setDataScrubActive(in.dataScrubbingActive); }},
      {"Data Scrubbing rate has been applied successfully", "Data Scrubbing rate apply action failed", nullptr, true,
       false, true, nullptr, false, [](Adapter& in, Adapter&) { return in.dataScrubbingActive; }, nullptr,
       [](Adapter& in, Adapter& live) {
         // This row has no comparison with the live rate. It is sent whenever the saved controller
         // has scrubbing active, even if the rate is already right.
         return live.setDataScrubRate(static_cast<unsigned long>(in.dataScrubRate));
       }},
      {"Default task priority rate has been applied successfully", "Default task priority apply action failed",
       nullptr, false, false, true, nullptr, false,
       [](Adapter& in, Adapter& live) { return in.defaultLDTaskPriority != live.defaultLDTaskPriority; }, nullptr,
       [](Adapter& in, Adapter& live) {
         return live.setDefaultLDTaskPriority(static_cast<EnumPriorityLevel>(in.defaultLDTaskPriority), true);
       }},
      {"Performance Mode has been applied successfully", "Performance Mode apply action failed", nullptr, false, false,
       true, nullptr, false, [](Adapter& in, Adapter& live) { return in.performanceMode != live.performanceMode; },
       nullptr,
       [](Adapter& in, Adapter& live) {
         return live.setPerformanceMode(static_cast<EnumPerformanceMode>(in.performanceMode));
       }},
      {"Controller Functional Mode has been applied successfully", "Controller Functional Mode apply action failed",
       "Controller Functional Mode is same as in the input XML", false, false, false, nullptr, false, always,
       [](Adapter& in, Adapter& live) { return in.functionalMode == live.functionalMode; },
       [](Adapter& in, Adapter& live) {
         return live.setFunctionalMode(static_cast<EnumFunctionalMode>(in.functionalMode));
       }},
      {"SetPMStayAwakePeriod has been applied successfully", "SetPMStayAwakePeriod action failed", nullptr, false,
       false, true, nullptr, false,
       [](Adapter& in, Adapter& live) {
         // One call carries all four values, so a difference in any single one sends the whole set
         // again.
         return in.pmStayAwakeStart != live.pmStayAwakeStart || in.pmStayAwakeStop != live.pmStayAwakeStop ||
                in.pmStayAwakeDays != live.pmStayAwakeDays || in.pmStayAwakeMainEnabled != live.pmStayAwakeMainEnabled;
       },
       nullptr,
       [](Adapter& in, Adapter& live) {
         return live.setPMStayAwakePeriod(static_cast<unsigned long>(in.pmStayAwakeStart),
                                          static_cast<unsigned long>(in.pmStayAwakeStop), in.pmStayAwakeDays,
                                          in.pmStayAwakeMainEnabled ? 1 : 0);
       }},
      {"setPMSpinupLimits has been applied successfully", "setPMSpinupLimits action failed", nullptr, false, false,
       true, nullptr, false,
       [](Adapter& in, Adapter& live) {
         // The internal and external limits also travel together: if only the external one
         // differs, the unchanged internal one is sent with it.
         return in.pmSpinupLimitInternal != live.pmSpinupLimitInternal ||
                in.pmSpinupLimitExternal != live.pmSpinupLimitExternal;
       },
       nullptr,
       [](Adapter& in, Adapter& live) {
         return live.setPMSpinupLimits(static_cast<unsigned long>(in.pmSpinupLimitInternal),
                                       static_cast<unsigned long>(in.pmSpinupLimitExternal));
       }},
      {"NCQ state has been applied successfully", "NCQ state apply action failed", "NCQ state is same as in the input XML",
       false, false, true, nullptr, true, [](Adapter&, Adapter& live) { return live.sataNCQSupported; },
       [](Adapter& in, Adapter& live) { return in.sataNCQEnabled == live.sataNCQEnabled; },
       [](Adapter& in, Adapter& live) { return live.setSataNCQ(in.sataNCQEnabled); }},
      {"Dirty Page Threshold Value has been applied successfully", "Dirty Page Threshold Value apply action failed",
       "Dirty Page Threshhold Value is same as in the input XML", false, false, false, nullptr, false,
       feature(featQV3Supported),
       [](Adapter& in, Adapter& live) { return in.dirtyPageThresholdValue == live.dirtyPageThresholdValue; },
       [](Adapter& in, Adapter& live) {
         // Reached only when the live controller has the feature, the saved configuration carries
         // the value and the two values differ.
         return live.setDirtyPageThresholdValue(static_cast<unsigned long>(in.dirtyPageThresholdValue));
       },
       [](const Adapter& in) { return in.dirtyPageThresholdSaved; },
       "Dirty Page Threshold Value is not in the input XML and was not restored"},
      {"Vandrell Flush and Fetch Rate has been applied successfully", "Vandrell Flush and Fetch Rate apply action failed",
       "Vandrell Flush and Fetch Rate is same as in the input XML", false, false, false, nullptr, false,
       [](Adapter&, Adapter& live) {
         // Either feature is enough here, unlike the neighbouring rows that ask for
         // featQV3Supported alone.
         return live.getFeature(featVandrellFlushAndFetchRate) != 0 || live.getFeature(featQV3Supported) != 0;
       },
       [](Adapter& in, Adapter& live) { return in.vandrellFlushAndFetchRate == live.vandrellFlushAndFetchRate; },
       [](Adapter& in, Adapter& live) {
         return live.setVandrellFlushAndFetchRate(static_cast<unsigned long>(in.vandrellFlushAndFetchRate));
       }},
      {"StatisticDataCollectionEnabled Value  has been applied successfully",
       "StatisticDataCollectionEnabled Value apply action failed",
       "StatisticDataCollectionEnabled Value is same as in the input XML", false, false, false,
       "StatisticDataCollectionEnabled Value has been applied successfully", false,
       feature(featAdapterStatsDataCollectionMode),
       [](Adapter& in, Adapter& live) { return in.StatisticDataCollectionEnabled == live.StatisticDataCollectionEnabled; },
       [](Adapter& in, Adapter& live) { return live.setStatisticDataCollectionMode(in.StatisticDataCollectionEnabled); }},
      {"VandrellBgCheckEnabled Value  has been applied successfully", "VandrellBgCheckEnabled Value apply action failed",
       "VandrellBgCheckEnabled Value is same as in the input XML", false, false, false, nullptr, false,
       feature(featQV3Supported),
       [](Adapter& in, Adapter& live) { return in.vandrellBgCheckEnabled == live.vandrellBgCheckEnabled; },
       [](Adapter& in, Adapter& live) { return live.setVandrellBgCheck(in.vandrellBgCheckEnabled); },
       [](const Adapter& in) { return in.vandrellBgCheckSaved; },
       "VandrellBgCheckEnabled Value is not in the input XML and was not restored"},
      {"Automatic failover Value  has been applied successfully", "Automatic failover Value apply action failed",
       "Automatic failover Value is same as in the input XML", false, false, false, nullptr, false, always,
       [](Adapter& in, Adapter& live) { return in.automaticFailOver == live.automaticFailOver; },
       [](Adapter& in, Adapter& live) { return live.setAutoFailoverEnabled(in.automaticFailOver); }},
      {"Global Physical Devices Write Cache Policy  has been applied successfully",
       "Global Physical Devices Write Cache Policy apply action failed",
       "Global Physical Devices Write Cache Policy is same as in the input XML", false, false, false, nullptr, false,
       feature(featGlobalPhysicalDevicesWriteCachePolicy),
       [](Adapter& in, Adapter& live) {
         return in.globalPhysicalDevicesWriteCachePolicy == live.globalPhysicalDevicesWriteCachePolicy;
       },
       [](Adapter& in, Adapter& live) {
         return live.setGlobalPhysicalDevicesWriteCachePolicy(
             static_cast<EnumGlobalPhysicalDevicesWriteCachePolicy>(in.globalPhysicalDevicesWriteCachePolicy));
       }},
      {"Global Max SAS Phy Link Rate has been applied successfully", "Global Max SAS Phy Link Rate apply action failed",
       "Global Max SAS Phy Link Rate is same as in the input XML", false, false, false,
       "Global Max SAS Phy Link Rate  has been applied successfully", false, feature(featGlobalMaxSASPhyLinkRate),
       [](Adapter& in, Adapter& live) { return in.globalMaxSASPhyLinkRate == live.globalMaxSASPhyLinkRate; },
       [](Adapter& in, Adapter& live) {
         return live.setGlobalMaxSASPhyLinkRate(static_cast<EnumGlobalMaxSASPhyLinkRate>(in.globalMaxSASPhyLinkRate));
       }},
      {"ddrCachePreservationEnabled Value  has been applied successfully",
       "ddrCachePreservationEnabled Value apply action failed",
       "ddrCachePreservationEnabled Value is same as in the input XML", false, false, false,
       "ddrCachePreservationEnabled Value has been applied successfully", false, feature(featDDRCachePreservation),
       [](Adapter& in, Adapter& live) { return in.ddrCachePreservationEnabled == live.ddrCachePreservationEnabled; },
       [](Adapter& in, Adapter& live) { return live.setDDRCachePreservation(in.ddrCachePreservationEnabled); }},
  };
  return rows;
}

}  // namespace

// The caller provides the buffer; logLine passes the 27-byte one in the playback state, which is
// one reason why log lines may be written only under the playback lock.
char* QelSystem::getTime(char* timeEntry) { return StorLib::timeStamp(timeEntry); }

// Accepts null and then does nothing. It needs no QelSystem object, which lets the local LogCloser
// in compareConfig call it.
void QelSystem::closeFileHandle(FILE* fp) {
  try {
    if (fp != nullptr) std::fclose(fp);
  } catch (...) {
    std::printf("\nProblem in finding the log file\n");
    clockSleepMs(2000);
  }
}

// Writes one line: time stamp, three blanks, then the formatted body. The body brings its own line
// end, and its arguments must match the format as with printf. Without an open log the call does
// nothing.
void QelSystem::logLine(const char* bodyFormat, ...) {
  if (playbackLog == nullptr) return;
  std::fprintf(playbackLog, "%s   ", getTime(qelPlaybackState().timeEntry));
  va_list args;
  va_start(args, bodyFormat);
  std::vfprintf(playbackLog, bodyFormat, args);
  va_end(args);
  // Flushing after each line keeps the log complete up to the last step even if the process dies
  // during a later controller command.
  std::fflush(playbackLog);
}

// Searches from the back, so if two controllers share an ID the later one wins. Null entries are
// skipped, and null is returned when no ID matches.
Adapter* QelSystem::lastAdapterWithID(const System& system, unsigned long controllerID) {
  for (auto it = system.adapters.rbegin(); it != system.adapters.rend(); ++it) {
    if (*it != nullptr && (*it)->getAddr2().getAdapterID() == controllerID) return *it;
  }
  return nullptr;
}

// Passes its argument through and remembers a true one in retFlag. Callers put the force condition
// in the call and stop on false. The flag stays set for the rest of the run, so a single tolerated
// failure makes the final code -9.
bool QelSystem::tolerated(bool toleratedByForce) {
  if (toleratedByForce) qelPlaybackState().retFlag = true;
  return toleratedByForce;
}

// Plays pNewSystemIN onto this object, which is the live system: playController looks controllers
// up in *this, while curSystemIN serves only the slot assignment and the safety check. An early
// stop returns the Ret of the step that ended the run; a full run returns 0, -9 or -200.
Ret QelSystem::compareConfig(StorLib* storLibIN, System& pNewSystemIN, System& curSystemIN, char* logFile,
                             EnumForceOption force, bool slotIDFlag) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::compareConfig(System &pNewSystemIN,System &curSystemIN, EnumForceOption force, "
                         "char *logFile, bool slotIDFlag)");
  // Taken before the shared state is touched. It is declared before the log closer, so on the way
  // out the log is closed first and the next playback can start only after that.
  std::lock_guard<std::mutex> onePlayback(playbackStateMutex());
  QelPlaybackState& state = qelPlaybackState();
  Ret ret(0);
  spanCount = 2;
  storLib = storLibIN;
  // The state outlives a playback, so flags left by an earlier run must be cleared here or they
  // would change this run's return code.
  state.force = force;
  state.retFlag = false;
  state.retFlagSafeConfig = false;
  state.ncqFlag = false;
  // Append mode keeps the lines of earlier playbacks. A null file name ends the run in the same
  // way as a file that cannot be opened, before any controller is touched.
  playbackLog = logFile != nullptr ? std::fopen(logFile, "a") : nullptr;
  if (playbackLog == nullptr) {
    std::printf("\n %s \n", "Unable to find log file");
    ret.setResource();
    return ret;
  }
  // The log is closed on every path out, an exception's too.
  struct LogCloser {
    // A reference to the playbackLog member, so the reset to null reaches the member itself and a
    // later logLine does nothing instead of writing to a closed file.
    FILE*& log;
    ~LogCloser() {
      closeFileHandle(log);
      log = nullptr;
    }
  } closer{playbackLog};

  // Has to come before the safety check and the playback, which both work on the input system
  // after this step. When it fails, no setting has been applied yet.
  if (slotIDFlag && !assignDeviceIDfromSlotID(pNewSystemIN, curSystemIN)) {
    ret.setReturn(-1);
    return ret;
  }
  // Under FORCE_ALL and FORCE_LOGICAL_DRIVES the condition ends early and isSafeConfig is not even
  // called. With any other option a failed check ends the run before the first setting is applied.
  if (force != FORCE_ALL && force != FORCE_LOGICAL_DRIVES && !isSafeConfig(pNewSystemIN, curSystemIN)) {
    // The general text about drive space is logged only if the check has not already given its own
    // reason.
    if (!state.retFlagSafeConfig) {
      const char* text =
          "Insufficient drive space to create logical drive(s) in the current system. Use FORCE option to "
          "expand/shrink logical drive size";
      StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "%s", text);
      logLine("%s.\n", text);
    }
    ret.setReturn(-1);
    return ret;
  }
  std::vector<unsigned long> begun;
  for (unsigned long i = 0; i < pNewSystemIN.getNumAdapters(); ++i) {
    Adapter* input = pNewSystemIN.getAdapter(i);
    if (input == nullptr) continue;
    // Noted before the controller is played, so one that stops halfway through its settings is
    // listed too.
    begun.push_back(input->getAddr2().getAdapterID());
    if (!playController(input, ret)) {
      logChangedControllers(begun);
      return ret;
    }
  }
  // Overwrites what the last step left in ret. A tolerated failure outranks a changed NCQ setting:
  // with both flags set the result is -9, with ncqFlag alone -200, with neither 0.
  ret.setReturn(state.retFlag ? -9 : state.ncqFlag ? -200 : 0);
  return ret;
}

// True means go on with the next controller, which includes failures that the force option
// tolerates; false ends the whole playback, with the cause in ret.
bool QelSystem::playController(Adapter* input, Ret& ret) {
  QelPlaybackState& state = qelPlaybackState();
  const unsigned long controllerID = input->getAddr2().getAdapterID();
  Adapter* live = lastAdapterWithID(*this, controllerID);
  if (live == nullptr) {
    logMissingController(input);
    ret.setReturn(-1);
    // Only FORCE_ALL skips a missing controller. FORCE_LOGICAL_DRIVES does not cover this case.
    return tolerated(state.force == FORCE_ALL);
  }
  // Version differences are only logged; they neither stop the playback nor change the return
  // code.
  logVersionMismatches(input, live);
  if (!applyControllerSettings(input, live, ret)) return false;

  bool playLogical = true;
  if (!live->logicalDriveList.empty()) {
    StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "There are one or more logical existing in the Controller");
    logLine("%s %d.\n", "Could not apply the new configuration. There are one or more logical existing in the Controller",
            controllerIdOf(live));
    ret.setReturn(-1);
    // Both force options accept existing logical drives, but those are left alone: the saved
    // logical drives are not created on this controller, while the physical-drive phase below
    // still runs.
    if (!tolerated(state.force == FORCE_ALL || state.force == FORCE_LOGICAL_DRIVES)) return false;
    playLogical = false;
  }
  if (playLogical && !playLogicalDrives(input, controllerID, ret)) return false;
  // The logical-drive phase rebuilds the live tree: look the controller up
  // again.
  live = lastAdapterWithID(*this, controllerID);
  // The controller may be gone after the rebuild. The pointer used for the settings must not be
  // used again in any case.
  if (live == nullptr) {
    ret.setReturn(-1);
    return tolerated(state.force == FORCE_ALL);
  }
  return playPhysicalDrives(input, live, ret);
}

void QelSystem::logMissingController(const Adapter* input) {
  StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "Controller %d is not present in the current system",
                  controllerIdOf(input));
  logLine(kFormatB, "Controller", controllerIdOf(input), "Controller is not present in the current system");
}

// Every played controller had its settings applied (copy back is always
// set), so each one begun may have been changed.
void QelSystem::logChangedControllers(const std::vector<unsigned long>& controllerIDs) {
  // Joins the IDs with a comma and a blank: 1 and 3 become "1, 3". The separator is left out while
  // the string is still empty.
  std::string ids;
  for (unsigned long id : controllerIDs) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
  StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "Playback stopped; controllers already changed: %s", ids.c_str());
  logLine("%s %s.\n", "Playback stopped; controllers already changed:", ids.c_str());
}

void QelSystem::logVersionMismatches(Adapter* input, Adapter* live) {
  for (const VersionCheck& check : kVersionChecks) {
    const char* current = textOf((live->*check.read)());
    const char* saved = textOf((input->*check.read)());
    // An exact, case-sensitive text comparison; versions are not ordered, so a newer live version
    // is reported just like an older one.
    if (std::strcmp(current, saved) == 0) continue;
    StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, check.errorFormat, current, saved);
    logLine("%s %d   %s %s %s %s \n", "Controller", controllerIdOf(live), check.mismatchText, current, check.inputText, saved);
  }
}

// Walks the table and returns false at the first failure that is not tolerated; the rows after it
// are then not applied, and those before it stay applied.
bool QelSystem::applyControllerSettings(Adapter* input, Adapter* live, Ret& ret) {
  QelPlaybackState& state = qelPlaybackState();
  for (const SettingRow& row : settingRows()) {
    if (!row.applies(*input, *live)) continue;
    // Must come before the comparison: a value missing from the saved configuration leaves a
    // default in the input object, and comparing or applying that would mean nothing.
    if (row.saved && !row.saved(*input)) {
      StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "%s", row.notSavedText);
      logLine(kFormatB, "Controller", controllerIdOf(live), row.notSavedText);
      continue;
    }
    if (row.same && row.same(*input, *live)) {
      StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "%s", row.sameText);
      logLine(kFormatB, "Controller", controllerIdOf(live), row.sameText);
      continue;
    }
    // Each applied row replaces ret, so on a stop the caller gets the code of the setting that
    // failed.
    ret = row.apply(*input, *live);
    const bool ok = ret.getReturn() == 0;
    const char* text = ok ? row.successText : row.failureText;
    // The separate error-log text exists for success only; a failure uses the same text in both
    // logs.
    const char* errorText = ok && row.errorSuccessText != nullptr ? row.errorSuccessText : text;
    // With the prefix, "NCQ state apply action failed" goes to the error log as "Controller NCQ
    // state apply action failed".
    StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, row.controllerPrefix ? "Controller %s" : "%s", errorText);
    logLine((ok ? row.successFormatA : row.failureFormatA) ? kFormatA : kFormatB, "Controller", controllerIdOf(live), text);
    if (ok && row.ncqRow) state.ncqFlag = true;
    // A failed setting is passed over only under FORCE_ALL; FORCE_LOGICAL_DRIVES still stops here.
    if (!ok && !tolerated(state.force == FORCE_ALL)) return false;
  }
  return true;
}

STOR_NAMESPACE_END
