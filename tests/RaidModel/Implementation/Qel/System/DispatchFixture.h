/*
 * Turns each overridden object-model operation into one line of text, so a test can check which
 * object the library chose and what it passed on. An override calls Recorder::note(), which
 * formats the call through callText() and putArgument(), appends it to the CallJournal and returns
 * the journal's answer. Objects given the same journal share one list, which keeps the order of
 * calls across the tree. Each object's journal pointer must be set before its first recorded
 * operation, and DispatchLib::use() must install the tree before the library is asked anything.
 */
#pragma once
// A hand-built tree for the library object's per-address operations: one
// object of each kind under one controller, each a subclass of its
// object-model base that writes every operation it is asked, with its
// arguments, into a shared journal and answers with the journal's record.

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/Array.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "RaidModel/Interface/Tree/System.h"
#include "tests/RaidModel/Implementation/Qel/System/LibraryFixture.h"

namespace qeltest {

// An operation and its arguments as text: numbers and flags by value, texts
// by their characters, everything passed by pointer or reference by address.
inline void putArgument(std::ostream& out, bool value) { out << (value ? "true" : "false"); }
// Without this overload the stream would print the byte as a character; a value of 0x17 is written
// as 23.
inline void putArgument(std::ostream& out, unsigned char value) { out << static_cast<int>(value); }
// Streaming a null character pointer is undefined, so null gets a text of its own.
inline void putArgument(std::ostream& out, const char* text) { out << (text != nullptr ? text : "(null)"); }
// A writable char* would otherwise match the pointer template and be printed as an address instead
// of as text.
inline void putArgument(std::ostream& out, char* text) { putArgument(out, static_cast<const char*>(text)); }
// Shows only where the object lives, so a test compares it with the address of the object it
// passed in and learns nothing of the contents. Function pointers cannot take this path, as they
// do not convert to const void* with static_cast.
template <typename T>
void putArgument(std::ostream& out, T* pointer) {
  out << static_cast<const void*>(pointer);
}
// Takes what the other overloads leave, so the type needs a stream operator. Enumerations without
// one of their own are printed as numbers.
template <typename T>
void putArgument(std::ostream& out, const T& value) {
  out << value;
}

// Covers calls without arguments, since the template below needs at least one: "testAllSpares"
// becomes "testAllSpares()".
inline std::string callText(const char* name) { return std::string(name) + "()"; }
// The first argument is written outside the fold so that separators fall only between arguments:
// setPMSpinupLimits with 3 and 5 gives "setPMSpinupLimits(3, 5)".
template <typename First, typename... Rest>
std::string callText(const char* name, const First& first, const Rest&... rest) {
  std::ostringstream out;
  out << name << "(";
  putArgument(out, first);
  ((out << ", ", putArgument(out, rest)), ...);
  out << ")";
  return out.str();
}

// The answer is returned unchanged by every call to note(), so a test sets it before the operation
// and may change it between operations.
struct CallJournal {
  std::vector<std::string> calls;
  Ret answer;
  // note() does not clear this flag, so noted operations go on throwing until the test resets it.
  bool throwing = false;  // the next operation throws instead of answering
};

// What every recording object shares: the journal it writes to.
class Recorder {
 public:
  // The call is stored before the throw, so the journal also shows an operation that failed with
  // an exception. It can be const because it changes the journal and not the object.
  template <typename... Args>
  Ret note(const char* name, const Args&... args) const {
    journal->calls.push_back(callText(name, args...));
    if (journal->throwing) throw std::runtime_error("operation failed");
    return journal->answer;
  }
  // Not owned, and null until the test sets it; note() uses it without a check.
  CallJournal* journal = nullptr;
};

// Operations that several kinds of object have are noted with the class name in front, such as
// "Adapter::setAlarmState" beside "Enclosure::setAlarmState", so that a request sent to the wrong
// kind of object shows up in the journal.
class RecordingAdapter : public Adapter, public Recorder {
 public:
  // Stands for a controller of the controller family, which alone renders
  // the statistics block.
  bool isInstanceOf(const char* name) const override {
    // The extra name is matched exactly; any other name is left to the base class.
    return std::string(name) == "QelAdapter" || Adapter::isInstanceOf(name);
  }
  using Adapter::getEvents;
  // Notes the address of the spec, so a test can tell that its own object was passed through, not
  // what is in it.
  Ret createLogicalDrive(const LogicalDriveSpec& spec, bool wait) override {
    return note("createLogicalDrive", &spec, wait);
  }
  // Overriding some getEvents overloads would hide the rest, hence the using-declaration above.
  // This form and the next share a name in the journal and differ in their arguments: a start
  // number and an address here, one address there.
  Ret getEvents(unsigned long start, std::vector<GenericRecord>& records) override {
    return note("getEvents", start, &records);
  }
  Ret getEvents(StorEventCollection& events) override { return note("getEvents", &events); }
  Ret setAlarmState(EnumAlarmState state) override { return note("Adapter::setAlarmState", state); }
  Ret setConfiguration(const Buffer& buffer) override { return note("setConfiguration", &buffer); }
  Ret getConfiguration(Buffer& buffer) override { return note("getConfiguration", &buffer); }
  // The buffer is an output area that may hold no terminated text yet, so it is cast to void* and
  // noted by address. The length is noted by address too, which means that its value is not in the
  // journal, and nothing is written to either.
  Ret getControllerLog(EnumLogTypeRequest type, char* buffer, unsigned long& length, bool clear,
                       unsigned int flags) override {
    return note("getControllerLog", type, static_cast<void*>(buffer), &length, clear, flags);
  }
  // Has the same journal name as the form above but six arguments instead of five, which tells the
  // two apart.
  Ret getControllerLog(EnumLogTypeRequest type, char* buffer, unsigned long& length, char* extra,
                       unsigned long& extraLength, bool clear) override {
    return note("getControllerLog", type, static_cast<void*>(buffer), &length, static_cast<void*>(extra), &extraLength,
                clear);
  }
  Ret clearControllerLog(EnumLogTypeRequest type, unsigned int first, unsigned int second,
                         EnumDeviceLogErrorCounter counter) override {
    return note("clearControllerLog", type, first, second, counter);
  }
  // Only `text` needs the cast: `data` is an unsigned char pointer, which already goes to the
  // address template.
  Ret getControllerInternalLogInfo(unsigned int id, int* first, int* second, char* text, unsigned char* data,
                                   unsigned long length) override {
    return note("getControllerInternalLogInfo", id, first, second, static_cast<void*>(text), data, length);
  }
  Ret getControllerInternalLogData(unsigned int id, unsigned char* data, unsigned long length) override {
    return note("getControllerInternalLogData", id, data, length);
  }
  // The size comes by value here, so the journal shows the number itself, unlike the lengths
  // passed by reference.
  Ret getAdapterStats(char* buffer, unsigned long size) override {
    return note("getAdapterStats", static_cast<void*>(buffer), size);
  }
  Ret setDataScrubActive(bool active) override { return note("setDataScrubActive", active); }
  // Level and rate would both print as plain numbers, so the name carries the overload: a level of
  // 2 is noted as "setDataScrubRate(level)(2)".
  Ret setDataScrubRate(EnumPriorityLevel rate) override { return note("setDataScrubRate(level)", rate); }
  Ret setDataScrubRate(unsigned long rate) override { return note("setDataScrubRate(rate)", rate); }
  Ret pauseResumeIO(unsigned long seconds) override { return note("pauseResumeIO", seconds); }
  Ret testAllSpares() override { return note("testAllSpares"); }
  Ret updatePallexDeviceProperties() override { return note("updatePallexDeviceProperties"); }
  // The file name is noted as characters, so the text is compared and not the pointer:
  // "upgradeControllerFirmware(fw.bin, true, false)".
  Ret upgradeControllerFirmware(const char* file, bool force, bool wait) override {
    return note("upgradeControllerFirmware", file, force, wait);
  }
  Ret startControllerDiagnostic(EnumAdapterDiagType type) override { return note("startControllerDiagnostic", type); }
  Ret setCopyBack(bool on) override { return note("setCopyBack", on); }
  Ret setVandrellWrite(bool on) override { return note("setVandrellWrite", on); }
  Ret setVandrellBgCheck(bool on) override { return note("setVandrellBgCheck", on); }
  Ret startBatteryCalibration() override { return note("startBatteryCalibration"); }
  // `paused` is not assigned, so the caller's variable keeps the value it had before the call.
  Ret isPaused(bool& paused) override { return note("isPaused", &paused); }
  Ret clearPPITable() override { return note("clearPPITable"); }
  Ret setAutoFailoverEnabled(bool on) override { return note("setAutoFailoverEnabled", on); }
  Ret resetController() override { return note("resetController"); }
  Ret setPhysicalDriveCache(EnumHardDriveCacheMode first, EnumHardDriveCacheMode second) override {
    return note("Adapter::setPhysicalDriveCache", first, second);
  }
  // Unlike getAdapterStats(), the length is a reference and is noted by address; it keeps the
  // caller's value.
  Ret getSmartStats(char* buffer, unsigned long& length) override {
    return note("getSmartStats", static_cast<void*>(buffer), &length);
  }
  Ret getSASSmartStats(char* buffer, unsigned long& length) override {
    return note("getSASSmartStats", static_cast<void*>(buffer), &length);
  }
  Ret setDefaultLDTaskPriority(EnumPriorityLevel priority, bool all) override {
    return note("setDefaultLDTaskPriority", priority, all);
  }
  Ret setPerformanceMode(EnumPerformanceMode mode) override { return note("setPerformanceMode", mode); }
  // `on` is an unsigned char and is noted as a decimal number, not as true or false.
  Ret setPMStayAwakePeriod(unsigned long start, unsigned long stop, unsigned long days, unsigned char on) override {
    return note("setPMStayAwakePeriod", start, stop, days, on);
  }
  Ret setPMSpinupLimits(unsigned long internal, unsigned long external) override {
    return note("setPMSpinupLimits", internal, external);
  }
  Ret clearNvsRam() override { return note("clearNvsRam"); }
  // The set of drives is noted by address, so a test has to hand in a collection that it can still
  // point to afterwards.
  Ret initializeHardDriveSet(AddrCollection& drives, bool wait) override {
    return note("initializeHardDriveSet", &drives, wait);
  }
  Ret protectHardDriveSet(AddrCollection& drives, bool protect, bool wait) override {
    return note("protectHardDriveSet", &drives, protect, wait);
  }
  Ret addDriveToVandrellPool(AddrCollection& drives) override { return note("addDriveToVandrellPool", &drives); }
  Ret removeDriveFromVandrellPool(AddrCollection& drives) override {
    return note("removeDriveFromVandrellPool", &drives);
  }
  Ret clearVandrellPool() override { return note("clearVandrellPool"); }
  Ret setVandrellFlushAndFetchRate(unsigned long rate) override { return note("setVandrellFlushAndFetchRate", rate); }
  Ret setDirtyPageThresholdValue(unsigned long value) override { return note("setDirtyPageThresholdValue", value); }
  Ret setVandrellRWFactor(unsigned long read, unsigned long write) override {
    return note("setVandrellRWFactor", read, write);
  }
  Ret setVandrellWriteDisableAll() override { return note("setVandrellWriteDisableAll"); }
  // Both outputs are noted as addresses and left unwritten, so a caller must not expect a list or
  // a count from this object.
  Ret getVandrellContainerList(int* list, int* count) override { return note("getVandrellContainerList", list, count); }
  Ret setSataNCQ(bool on) override { return note("setSataNCQ", on); }
  Ret StartVandrellCoherencyCheck() override { return note("StartVandrellCoherencyCheck"); }
  Ret setStatisticDataCollectionMode(bool on) override { return note("setStatisticDataCollectionMode", on); }
  Ret resetStatisticsCounters() override { return note("resetStatisticsCounters"); }
  Ret isVandrellHasDirtyData() override { return note("Adapter::isVandrellHasDirtyData"); }
  Ret setFunctionalMode(EnumFunctionalMode mode) override { return note("setFunctionalMode", mode); }
  Ret setConnectorFunctionalMode(unsigned int modes) override { return note("setConnectorFunctionalMode", modes); }
  Ret uninitializeHardDriveSet(AddrCollection& drives) override { return note("uninitializeHardDriveSet", &drives); }
  // The reading and the writing form note the same arguments, so the name alone tells which one
  // was asked. The parameters are not filled in here.
  Ret GetPerfModeParameters(EnumPerformanceMode mode, PERF_MODE_PARAMS& params) override {
    return note("GetPerfModeParameters", mode, &params);
  }
  Ret SetPerfModeParameters(EnumPerformanceMode mode, PERF_MODE_PARAMS& params) override {
    return note("SetPerfModeParameters", mode, &params);
  }
  Ret setDDRCachePreservation(bool on) override { return note("setDDRCachePreservation", on); }
  Ret setGlobalPhysicalDevicesWriteCachePolicy(EnumGlobalPhysicalDevicesWriteCachePolicy policy) override {
    return note("setGlobalPhysicalDevicesWriteCachePolicy", policy);
  }
  Ret setMonitorLogSeverityLevel(EnumHistoryBufferLogSevLevel level) override {
    return note("setMonitorLogSeverityLevel", level);
  }
  Ret setGlobalMaxSASPhyLinkRate(EnumGlobalMaxSASPhyLinkRate rate) override {
    return note("setGlobalMaxSASPhyLinkRate", rate);
  }
  Ret getErrorTunableParam(EnumErrorTunableProfile profile, ERROR_TUNABLE_PARAM_STRUCT* params) override {
    return note("getErrorTunableParam", profile, params);
  }
  Ret setErrorTunableParam(ERROR_TUNABLE_PARAM_STRUCT* params) override { return note("setErrorTunableParam", params); }
  Ret setErrorTunableProfile(EnumErrorTunableProfile profile) override {
    return note("setErrorTunableProfile", profile);
  }
  // The vector is noted by address, and the IDs in it stay unchanged.
  Ret deleteMultipleLogicalDrives(std::vector<unsigned int>& ids, EnumDeleteAllLDForceOption force,
                                  bool wait) override {
    return note("deleteMultipleLogicalDrives", &ids, force, wait);
  }
  // The cast is required, because a function pointer does not convert to the const void* used for
  // printing. The callback is noted but not called.
  Ret runDiagnosticTest(EnumHardwareType hardware, EnumHardwareDiagSubTask subTask,
                        void (*callback)(HARDWARE_DIAG_STATUS_STRUCT*)) override {
    return note("runDiagnosticTest", hardware, subTask, reinterpret_cast<void*>(callback));
  }
  Ret setPbsiConfiguration(STORLIB_NS::_PBSI_REQ_RESP_STRUCT& config) override {
    return note("setPbsiConfiguration", &config);
  }
  Ret getPbsiConfiguration(STORLIB_NS::_PBSI_REQ_RESP_STRUCT& config) override {
    return note("getPbsiConfiguration", &config);
  }
  Ret scanForDrives(bool wait) override { return note("scanForDrives", wait); }
  Ret abortTask(unsigned long id) override { return note("abortTask", id); }
  // The logical drive has an operation with the same signature; the prefix shows which of the two
  // objects received the request.
  Ret setTaskPriority(unsigned long id, EnumPriorityLevel priority) override {
    return note("Adapter::setTaskPriority", id, priority);
  }
};

// Notes the SAS and SATA firmware upgrades under separate names, although their arguments are
// alike, so the journal shows which path was taken.
class RecordingHardDrive : public HardDrive, public Recorder {
 public:
  Ret upgradeSASDriveFirmware(const char* path, unsigned long mode, unsigned char flag) override {
    return note("upgradeSASDriveFirmware", path, mode, flag);
  }
  Ret upgradeSATADriveFirmware(const char* path, unsigned long mode, unsigned char flag) override {
    return note("upgradeSATADriveFirmware", path, mode, flag);
  }
  // The text is a writable char* but is still noted as characters, so it must be terminated; null
  // appears as "(null)".
  Ret startTask(EnumHardDriveTask task, char* text) override { return note("startTask", task, text); }
  Ret setWriteCacheEnable(bool on) override { return note("setWriteCacheEnable", on); }
  Ret createJBOD() override { return note("createJBOD"); }
  Ret deleteJBOD() override { return note("deleteJBOD"); }
  Ret setState(EnumPhysicalDeviceState state) override { return note("HardDrive::setState", state); }
  Ret createGlobalHotSpare() override { return note("createGlobalHotSpare"); }
  Ret createCandidateHotSpare() override { return note("createCandidateHotSpare"); }
  using HardDrive::createAssignedHotSpare;
  // The using-declaration above keeps the base class's other overloads callable. The collection is
  // noted by address.
  Ret createAssignedHotSpare(const AddrCollection& drives) override { return note("createAssignedHotSpare", &drives); }
  Ret deleteHotSpare() override { return note("deleteHotSpare"); }
  Ret deleteAssignedHotSpare(const AddrCollection& drives) override { return note("deleteAssignedHotSpare", &drives); }
  Ret identifyDevice(bool on) override { return note("HardDrive::identifyDevice", on); }
  Ret initializeHardDrive() override { return note("initializeHardDrive"); }
  Ret scsiPassThruCommand(SCSICommand& command) override { return note("scsiPassThruCommand", &command); }
  Ret downHardDrive(bool flag) override { return note("downHardDrive", flag); }
  Ret setITNexusLossTime(unsigned short time) override { return note("HardDrive::setITNexusLossTime", time); }
  Ret startDiskDiagnostic(EnumDiskDiagType type) override { return note("startDiskDiagnostic", type); }
  Ret abortDiskDiagnostic() override { return note("abortDiskDiagnostic"); }
  // The state is noted by address and not filled in, so the caller's structure stays as it was.
  Ret getDiskDiagnosticProgress(DISK_DIAGNOSTIC_STATE& state) override {
    return note("getDiskDiagnosticProgress", &state);
  }
  Ret getDiskDiagnosticResults(DISK_DIAGNOSTIC_STATE& state) override {
    return note("getDiskDiagnosticResults", &state);
  }
  // Noted as characters, so a test can compare the exact text that arrived.
  Ret setATASecurePassword(const char* password) override { return note("setATASecurePassword", password); }
  Ret clearATASecurePassword(const char* password) override { return note("clearATASecurePassword", password); }
};

// Shares several operation names with the controller and the hard drive; those carry the
// "LogicalDrive::" prefix in the journal.
class RecordingLogicalDrive : public LogicalDrive, public Recorder {
 public:
  Ret setName(const char* name) override { return note("setName", name); }
  Ret setCache(EnumLogicalDriveCacheMode read, EnumLogicalDriveCacheMode write) override {
    return note("setCache", read, write);
  }
  Ret synchronize() override { return note("synchronize"); }
  Ret verify() override { return note("verify"); }
  Ret initializeLogicalDrive(EnumInitMethod method, EnumPriorityLevel priority) override {
    return note("initializeLogicalDrive", method, priority);
  }
  Ret deleteLogicalDrive() override { return note("deleteLogicalDrive"); }
  Ret setStripeSize(EnumStripeSize size) override { return note("setStripeSize", size); }
  // The chunk list is noted by address and the priority by value, so a check of the chunks has to
  // go through the test's own vector.
  Ret increaseSize(const std::vector<ChunkSpec>& chunks, EnumPriorityLevel priority) override {
    return note("increaseSize", &chunks, priority);
  }
  Ret modify(const LogicalDriveSpec& spec) override { return note("modify", &spec); }
  Ret setBootable(bool on) override { return note("setBootable", on); }
  Ret setState(EnumLogicalDeviceState state, EnumLogicalDeviceFOCmd command, unsigned long flags) override {
    return note("LogicalDrive::setState", state, command, flags);
  }
  Ret setPMEnabled(bool on) override { return note("setPMEnabled", on); }
  Ret setPMTimers(unsigned long standby, unsigned long off, unsigned long verifyTime) override {
    return note("setPMTimers", standby, off, verifyTime);
  }
  Ret identifyDevice(bool on) override { return note("LogicalDrive::identifyDevice", on); }
  Ret setTaskPriority(unsigned long id, EnumPriorityLevel priority) override {
    return note("LogicalDrive::setTaskPriority", id, priority);
  }
  // The target is noted by address, so an equal copy made on the way would give a different
  // journal line.
  Ret createSnapshot(const Addr& target, bool backup) override { return note("createSnapshot", &target, backup); }
  Ret removeSnapshot() override { return note("removeSnapshot"); }
  Ret isVandrellHasDirtyData() override { return note("LogicalDrive::isVandrellHasDirtyData"); }
  Ret setVandrellPreferredCache(EnumVandrellPreferredSetting setting) override {
    return note("setVandrellPreferredCache", setting);
  }
  Ret setPreferredVandrellWriteCache(EnumVandrellWriteCachePreferredSetting setting,
                                     EnumVandrellWriteCachePolicySetting policy) override {
    return note("setPreferredVandrellWriteCache", setting, policy);
  }
  Ret containerSwapDrives() override { return note("containerSwapDrives"); }
};

// Identification is the one operation noted here; the others keep the base class's behaviour and
// leave no line in the journal.
class RecordingChannel : public Channel, public Recorder {
 public:
  Ret identifyDevice(bool on) override { return note("Channel::identifyDevice", on); }
};

class RecordingArray : public Array, public Recorder {
 public:
  Ret deleteArray() override { return note("deleteArray"); }
};

// Notes the alarm call under another name than the SES-2 enclosure below, so a test can tell which
// enclosure type was reached.
class RecordingEnclosure : public Enclosure, public Recorder {
 public:
  Ret setAlarmState(EnumAlarmState state) override { return note("Enclosure::setAlarmState", state); }
};

// An SES-2 enclosure with one enclosure element and two array-device
// elements; a control page it is asked to send is recorded with the four
// bytes at the addressed element's place.
class RecordingSES2Enclosure : public SES2EnclosureDevice, public Recorder {
 public:
  static constexpr unsigned int kArrayDeviceElement = 0x17;
  // In each header the first byte is the element type and the second the number of elements. In
  // the SES control page layout every type starts with an overall element, so after the 8-byte
  // page header the enclosure element lies at offset 12 and the array-device elements at 20 and
  // 24.
  RecordingSES2Enclosure() {
    typeDescriptorHeaders = {{static_cast<unsigned char>(SES_ELEMENT_ENCLOSURE), 1, 0, 0},
                             {static_cast<unsigned char>(kArrayDeviceElement), 2, 0, 0}};
  }
  Ret setAlarmState(EnumAlarmState state) override { return note("SES2EnclosureDevice::setAlarmState", state); }
  Ret upgradeSES2EnclosureFirmware(const char* path, EnumSES2EnclosureUpgradeType type, unsigned long size,
                                   unsigned char flag) override {
    return note("upgradeSES2EnclosureFirmware", path, type, size, flag);
  }
  // Notes one group of control bytes instead of the page's address, so a test can check both the
  // place and the content. Bytes 128, 0, 2, 0 at offset 20 are noted as the page code followed by
  // "20, 128, 0, 2, 0".
  Ret sendDiagnosticPage(EnumSESPageCodes code, unsigned char* page, unsigned long length) override {
    // The control bytes of the first element with any byte set.
    for (unsigned long at = 8; at + 4 <= length; at += 4) {
      // Groups of four zero bytes are passed over, and the first group with content ends the
      // search, so later groups do not appear in the journal.
      if (page[at] == 0 && page[at + 1] == 0 && page[at + 2] == 0 && page[at + 3] == 0) continue;
      return note("sendDiagnosticPage", code, at, page[at], page[at + 1], page[at + 2], page[at + 3]);
    }
    // Reached when no group has a byte set or the page is shorter than 12 bytes. The line then has
    // two arguments, the code and the length, and cannot be mistaken for one with control bytes.
    return note("sendDiagnosticPage", code, length);
  }
};

// A physical device of no more particular kind: its operations are the
// object-model defaults.
class RecordingDevice : public PhysicalDevice, public Recorder {
 public:
  // Goes round note(), so the journal's answer and its throwing flag have no effect here; the call
  // is still written to the journal in order.
  Ret setITNexusLossTime(unsigned short time) override {
    journal->calls.push_back(callText("PhysicalDevice::setITNexusLossTime", time));
    return failingAnswer;
  }
  // Separate from the journal's answer, so this device can return another result than the other
  // objects in the same test. It stays a default Ret until the test sets it.
  Ret failingAnswer;
};

// A tree that is never built from controllers; the test fills it by hand.
class DispatchTree : public System {
 public:
  DispatchTree() : System(STORLIB_QEL) {}
  // Leaves the children alone, so the objects that the test added are not replaced.
  void buildChildren(StorLib*, Ret&) override {}
  // Counts the direct children, so each object added straight under the tree counts as a
  // controller.
  unsigned long getControllerCount(StorLib*, Ret&) override { return getChildCount(); }
};

// Makes no tree of its own: newSystem() returns null, and use() supplies the one that the
// operations look addresses up in.
class DispatchLib : public StorLibPlugin {
 public:
  DispatchLib() : StorLibPlugin(STORLIB_QEL) {}
  System* newSystem() override { return nullptr; }
  void use(System* tree) { curSystem.Set(tree); }
};

}  // namespace qeltest
