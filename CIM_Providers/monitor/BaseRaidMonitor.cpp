/*
 * Sets up and tears down the state a RAID monitor works with: debug log, message catalogue,
 * settings, event collection and configuration snapshot. The constructor builds these in a fixed
 * order, because the settings size the event collection and choose the final debug level.
 * Afterwards the methods hand out collected events, look up event codes in the catalogue and
 * decide when periodic reminders are due. Reminders are measured from startTime, which must be
 * non-zero for any to fall due. The debug level lives in the global NRMDebugFlag, so it is shared
 * by all monitors in the process.
 */
#include "CIM_Providers/monitor/BaseRaidMonitor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fstream>

#include "CIM_Providers/monitor/LeadingNumber.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"

CIM_NAMESPACE_BEGIN

std::atomic<uint64_t> NRMDebugFlag{0};

namespace {

// Upper bound for one log line, counting the time prefix and the terminating zero; longer messages
// are cut.
constexpr size_t kDebugLineSize = 1024;

// Tests by opening, so a file that exists but may not be read also counts as absent.
bool isReadable(const std::string& path) {
  std::ifstream file(path);
  return file.is_open();
}

// Creates a missing settings or catalogue file, empty; a link is not followed.
void createEmptyFile(const std::string& path) {
  // Without O_TRUNC an existing file keeps its content, which matters because isReadable also
  // fails on files that merely deny reading. A failed open is passed over silently.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd >= 0) close(fd);
}

}  // namespace

// The steps below depend on their order: setNRMPath must precede each installedFile call, and
// readConfig must precede both the event collection and the last setDebugFlag, which use
// eventQueueSize and debugMask.
BaseRaidMonitor::BaseRaidMonitor(STORLIB_NS::StorLibPlugin* lib, std::string debugLogName, std::string eventsLogName,
                                 std::string snapshotName)
    : storLibPlugin(nullptr),
      running(false),
      stopped(true),
      snapshotMissing(false),
      debugLog(nullptr),
      pollInterval(5),
      startTime(0),
      lastControllerCountTime(0),
      configDirty(true),
      eventQueueSize(0),
      debugMask(0),
      smartRefreshTime(20),
      osLoggingLevel(3),
      alarmEnabled(false),
      mkdirResult(0),
      eventCollection(nullptr),
      uniqueEventCode(0),
      lastEventCode(0) {
  setNRMPath();

  const std::string debugLogPath =
      systemPath(std::string(kLogDirectory) + (debugLogName.empty() ? "NRMDebug.log" : debugLogName));
  // Append mode keeps the lines of earlier runs. If the open fails, debugLog stays null and
  // logDebugMsg drops its messages.
  debugLog = fopen(debugLogPath.c_str(), "a+");

  storLibPlugin = lib;
  if (lib == nullptr && isDebugEnabled(kDebugErrorLines))
    logDebugMsg("ERROR: BaseRaidMonitor::BaseRaidMonitor Error constructing. StorLibPlugin handle is NULL!!!\n");

  // Applies error level until the settings have been read and debugMask is known.
  setDebugFlag(DEBUG_NRM_ERRORS);

  if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("NLS File Path detected : (%s) \n", nrmPath.c_str());
  const std::string cataloguePath = installedFile("RaidNLS.properties");
  if (!isReadable(cataloguePath)) {
    if (isDebugEnabled(kDebugErrorLines))
      logDebugMsg("ERROR: BaseRaidMonitor::BaseRaidMonitor() NLS File (%s) not found. Creating an empty file.\n",
                  cataloguePath.c_str());
    createEmptyFile(cataloguePath);
  }
  nlsParser.resetParser(cataloguePath);

  readConfig();

  const std::string eventsLogPath =
      systemPath(std::string(kLogDirectory) + (eventsLogName.empty() ? "NRMEvents.log" : eventsLogName));
  eventCollection = new NRMEventCollection(eventsLogPath, eventQueueSize, static_cast<EnumEventType>(5));

  const std::string snapshotPath = installedFile(snapshotName.empty() ? "NRMConfig.xml" : snapshotName);
  // Records whether the snapshot could be opened at construction time, before the builder is given
  // the path.
  snapshotMissing = !isReadable(snapshotPath);
  configBuilder = std::make_unique<NRMConfigBuilder>(snapshotPath);
  progressCollection = std::make_unique<NRMProgressCollection>();

  // A mask matching none of the cases in setDebugFlag leaves the error level from above in force.
  setDebugFlag(static_cast<EnumDebugNRM>(debugMask));

  startTime = clockNow();
  lastControllerCountTime = startTime;
}

// Frees what the monitor owns through raw pointers, the event collection and the log file. The
// plugin handle was passed in by the caller and is not deleted here.
BaseRaidMonitor::~BaseRaidMonitor() {
  delete eventCollection;
  eventCollection = nullptr;
  if (debugLog != nullptr) {
    fflush(debugLog);
    fclose(debugLog);
    debugLog = nullptr;
  }
}

// The base versions of these comparisons report no change for any pair and never look at their
// arguments, so null is acceptable.
bool BaseRaidMonitor::compareRelativeChanges(Adapter*, Adapter*) { return false; }
bool BaseRaidMonitor::compareRelativeChanges(HardDrive*, HardDrive*) { return false; }
bool BaseRaidMonitor::compareRelativeChanges(LogicalDrive*, LogicalDrive*) { return false; }
void BaseRaidMonitor::setProgress() {}
std::string BaseRaidMonitor::getLogicalName(LogicalDrive*) { return std::string(); }

// A failed read is logged but not returned, so a caller carries on either way.
void BaseRaidMonitor::readStoredConfig() {
  if (configBuilder->readXML()) return;
  if (isDebugEnabled(kDebugErrorLines))
    logDebugMsg("ERROR: BaseRaidMonitor::readStoredConfig() snapshot %s unreadable (%s); comparing without it.\n",
                configBuilder->fileName().c_str(), configBuilder->readError().c_str());
}

void BaseRaidMonitor::setNRMPath() { nrmPath = kInstallDirectory; }

// The name is appended directly, with no separator added between it and nrmPath.
std::string BaseRaidMonitor::installedFile(const std::string& name) const { return systemPath(nrmPath + name); }

void BaseRaidMonitor::create_directory() {
  const std::string path = systemPath(nrmPath);
  mkdirResult = mkdir(path.c_str(), 0755);
  // A directory that already exists counts as success. Other failures, such as a missing parent,
  // leave mkdirResult non-zero.
  if (mkdirResult != 0 && errno == EEXIST) mkdirResult = 0;
}

// When the file cannot be opened, the members keep their constructor values, for example a
// smartRefreshTime of 20 and an osLoggingLevel of 3.
void BaseRaidMonitor::readConfig() {
  const std::string path = installedFile("NRMConfig.conf");
  if (!isReadable(path)) {
    if (isDebugEnabled(kDebugErrorLines))
      logDebugMsg("ERROR: BaseRaidMonitor::readConfig() Config File (%s) not found. Creating an empty file.\n",
                  path.c_str());
    createEmptyFile(path);
    return;
  }
  NLSParser settings(path);
  eventQueueSize = leadingNumber(settings.get("nrm.eventQueueSize"));
  debugMask = static_cast<uint32_t>(leadingNumber(settings.get("nrm.debugMask")));
  osLoggingLevel = leadingNumber(settings.get("agent.OSLoggingLevel"));
  const std::string alarm = settings.get("agent.alarm");
  // Only these three spellings switch the alarm on; any other text, or none, switches it off.
  alarmEnabled = alarm == "on" || alarm == "On" || alarm == "ON";
  smartRefreshTime = leadingNumber(settings.get("nrm.smartRefreshTime"));
  // Zero and negative values fall back to 20, so the refresh time is at least 1.
  if (smartRefreshTime < 1) smartRefreshTime = 20;
  const int32_t unique = leadingNumber(settings.get("nrm.uniqueEventCode"));
  // Only 1 enables it. A value of 2 is stored as 0 and logged, whatever the debug level.
  uniqueEventCode = unique == 1 ? 1 : 0;
  if (unique != 0 && unique != 1) logDebugMsg("ERROR: BaseRaidMonitor::readConfig() uniqueEventCode value is incorrect.\n");
}

// Writes one time-stamped line. No newline is added, so callers end their format with one, and the
// arguments must match the format as with printf.
void BaseRaidMonitor::logDebugMsg(const char* format, ...) {
  if (debugLog == nullptr || format == nullptr) return;
  const time_t now = clockNow();
  char timeText[32] = {};
  if (ctime_r(&now, timeText) != nullptr) {
    const size_t length = strnlen(timeText, sizeof timeText);
    // ctime_r ends its text with a newline; overwriting that last character keeps the prefix and
    // message on one line.
    if (length > 0) timeText[length - 1] = '\0';
  }
  char line[kDebugLineSize];
  int used = snprintf(line, sizeof line, "[%s]\t", timeText);
  if (used < 0) return;
  // The message gets what the prefix leaves over: a 24-character time makes a 27-character prefix,
  // leaving 997 of 1024 bytes including the terminator.
  if (static_cast<size_t>(used) < sizeof line) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, arguments);
    va_end(arguments);
  }
  // The finished text goes out through fputs, so a percent sign inside an argument is not read as
  // a format again.
  fputs(line, debugLog);
  fflush(debugLog);
}

// Each wider level contains the bits of the narrower one: 0xF00000, then 0xFF0000, then 0xFFFFFF.
// A value outside the three cases leaves the flag unchanged.
void BaseRaidMonitor::setDebugFlag(EnumDebugNRM level) {
  switch (level) {
    case DEBUG_NRM_ERRORS:
      NRMDebugFlag.store(0xF00000);
      return;
    case DEBUG_NRM_EVENTS:
      NRMDebugFlag.store(0xFF0000);
      return;
    case DEBUG_NRM_ALL:
      NRMDebugFlag.store(0xFFFFFF);
      return;
  }
}

bool BaseRaidMonitor::setEventTypeLevel(EnumEventType level) {
  if (eventCollection != nullptr) return eventCollection->setEventTypeLevel(level);
  if (isDebugEnabled(kDebugErrorLines))
    logDebugMsg("ERROR: BaseRaidMonitor::setEventTypeLevel() EventCollection is NULL!!\n");
  return false;
}

EnumEventType BaseRaidMonitor::getEventTypeLevel() {
  if (eventCollection != nullptr) return eventCollection->getEventTypeLevel();
  if (isDebugEnabled(kDebugErrorLines))
    logDebugMsg("ERROR: BaseRaidMonitor::getEventTypeLevel() EventCollection is NULL!!\n");
  return static_cast<EnumEventType>(4);
}

int BaseRaidMonitor::getNumberOfEvents() {
  return eventCollection != nullptr ? eventCollection->getNumberOfEvents() : 0;
}

// Here n == 0 asks for all events; other values are passed on as they are.
std::vector<NRMEvent> BaseRaidMonitor::getEvents(int n) {
  if (eventCollection == nullptr) return {};
  return n == 0 ? eventCollection->getAllEvents() : eventCollection->getEvents(n);
}

// Unlike the overload above, n == 0 yields nothing. The caller's array must have room for every
// event the collection returns for n, and the result is the number copied.
int BaseRaidMonitor::getEvents(NRMEvent* out, int n) {
  if (out == nullptr || eventCollection == nullptr || n < 1) return 0;
  const std::vector<NRMEvent> taken = eventCollection->getEvents(n);
  for (size_t i = 0; i < taken.size(); ++i) out[i] = taken[i];
  return static_cast<int>(taken.size());
}

int BaseRaidMonitor::getNewEventCode(std::string shortName) {
  lastEventCode = leadingNumber(nlsParser.get(shortName));
  return lastEventCode;
}

// A pass still running when the monitor was stopped (the stop clears
// startTime) finds no reminder due: measured from 0, every period would have
// passed, and the reminders would be raised at every stop.
bool BaseRaidMonitor::isReminderDue(ReportTimer& timer) {
  // startTime is loaded once, so the zero test and the subtraction use the same value even if a
  // stop clears it in between. With a start of 1000 and a clock of 1060, the timer is asked about
  // 60.
  const time_t start = startTime.load();
  return start != 0 && timer.isDue(static_cast<int64_t>(clockNow() - start));
}

// These forms without a serial use one timer per reminder for the whole monitor.
bool BaseRaidMonitor::isTimeToReportUnsupportedDrives() { return isReminderDue(unsupportedDrives); }
bool BaseRaidMonitor::isTimeToReportCriticalLogicalDrives() { return isReminderDue(criticalLD); }
bool BaseRaidMonitor::isTimeToReportSASDriveMap() { return isReminderDue(sasDriveMap); }
bool BaseRaidMonitor::isTimeToReportBadStripe() { return isReminderDue(badStripe); }

// Keeps a timer for each serial, so a reminder for one controller does not use up another's. The
// first query copies the shared timer as it stands then; later changes to the shared one do not
// reach that copy. Controllers with equal serials, empty ones included, share a timer.
bool BaseRaidMonitor::isDueFor(std::map<std::string, ReportTimer>& timers, const ReportTimer& shared,
                               const std::string& controllerSerial) {
  auto found = timers.find(controllerSerial);
  if (found == timers.end()) found = timers.emplace(controllerSerial, shared).first;
  return isReminderDue(found->second);
}

bool BaseRaidMonitor::isTimeToReportCriticalLogicalDrives(const std::string& controllerSerial) {
  return isDueFor(criticalLDByController, criticalLD, controllerSerial);
}

bool BaseRaidMonitor::isTimeToReportBadStripe(const std::string& controllerSerial) {
  return isDueFor(badStripeByController, badStripe, controllerSerial);
}

CIM_NAMESPACE_END
