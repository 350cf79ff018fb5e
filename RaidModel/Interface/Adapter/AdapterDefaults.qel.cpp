/*
 * Answers controller operations with one fixed return code, leaving a trace of which operation was
 * asked for. Each Ret-returning method hands its library type and its own signature as text to a
 * single helper, which opens a tracer and builds the result. No argument is read or written on the
 * way, so output parameters come back exactly as the caller passed them and the return code is the
 * only thing that tells the caller nothing was delivered. The two memory getters at the end return
 * plain numbers and bypass the helper.
 */
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

// The controller-level operations that only a controller family can carry out:
// here each answers "not supported" and changes nothing.

STOR_NAMESPACE_BEGIN

namespace {

// A free function has no Adapter to ask, so the caller passes the library type in. The name is the
// full signature rather than the bare method name, because several operations are overloaded and
// the parameter list is what tells their traces apart. When a signature changes, its text has to
// be changed by hand: the compiler does not compare the two.
Ret notSupported(EnumStorLibType type, const char* name) {
  // The tracer has to be a named local. It then lives until the function returns, so the Ret is
  // built within its lifetime; an unnamed temporary would be destroyed at the end of this
  // statement.
  StorDebugTracer tracer(type, STOR_DEBUG_TRACE, name);
  return Ret(RETURN_NOT_SUPPORTED);
}

}  // namespace

Ret Adapter::setDefective() { return notSupported(getStorLibType(), "Adapter::setDefective()"); }
Ret Adapter::setAttendanceMode(bool) { return notSupported(getStorLibType(), "Adapter::setAttendanceMode(bool)"); }
// No child is removed from the tree here, so pointers to arrays and logical drives that a caller
// holds are unaffected by this answer.
Ret Adapter::deleteAllArrays() { return notSupported(getStorLibType(), "Adapter::deleteAllArrays()"); }
Ret Adapter::resetAdapterRaidConfig() { return notSupported(getStorLibType(), "Adapter::resetAdapterRaidConfig()"); }
Ret Adapter::scanForDrives(bool) { return notSupported(getStorLibType(), "Adapter::scanForDrives(bool)"); }
Ret Adapter::abortTask(unsigned long) { return notSupported(getStorLibType(), "Adapter::abortTask(unsigned long)"); }
Ret Adapter::setTaskPriority(unsigned long, EnumPriorityLevel) {
  return notSupported(getStorLibType(), "Adapter::setTaskPriority(unsigned long, EnumPriorityLevel)");
}
Ret Adapter::setBiosMenu(EnumBiosMode) { return notSupported(getStorLibType(), "Adapter::setBiosMenu(EnumBiosMode)"); }
// The first of five getEvents overloads. They differ in the container to fill and in whether an
// unsigned long comes first, so the argument types alone choose the one that runs. The container
// is not cleared either: a string that held text before the call still holds it afterwards, and
// must not be taken for fetched events.
Ret Adapter::getEvents(std::string&) { return notSupported(getStorLibType(), "Adapter::getEvents(std::string&)"); }
Ret Adapter::getEvents(unsigned long, std::string&) {
  return notSupported(getStorLibType(), "Adapter::getEvents(unsigned long, std::string&)");
}
Ret Adapter::getEvents(unsigned long, std::vector<GenericRecord>&) {
  return notSupported(getStorLibType(), "Adapter::getEvents(unsigned long, std::vector<GenericRecord>&)");
}
Ret Adapter::getEvents(StorEventCollection&) {
  return notSupported(getStorLibType(), "Adapter::getEvents(StorEventCollection&)");
}
Ret Adapter::getEvents(unsigned long, StorEventCollection&) {
  return notSupported(getStorLibType(), "Adapter::getEvents(unsigned long, StorEventCollection&)");
}
// Neither builds a logical drive nor adds a child, so a caller that looks for a new drive in the
// tree after this answer finds none.
Ret Adapter::createLogicalDrive(const LogicalDriveSpec&, bool) {
  return notSupported(getStorLibType(), "Adapter::createLogicalDrive(const LogicalDriveSpec&, bool)");
}
Ret Adapter::identifyDevice(bool) { return notSupported(getStorLibType(), "Adapter::identifyDevice(bool)"); }
// The buffer keeps its earlier contents and size. A caller that saves the configuration has to
// test the result first, or it would save whatever the buffer held before.
Ret Adapter::getConfiguration(Buffer&) { return notSupported(getStorLibType(), "Adapter::getConfiguration(Buffer&)"); }
Ret Adapter::setConfiguration(const Buffer&) {
  return notSupported(getStorLibType(), "Adapter::setConfiguration(const Buffer&)");
}
// The unsigned long reference stays as the caller set it. If it came in as a capacity of 4096, it
// is still 4096 afterwards, which does not mean that 4096 bytes were written to the char buffer.
Ret Adapter::getControllerLog(EnumLogTypeRequest, char*, unsigned long&, bool, unsigned int) {
  return notSupported(getStorLibType(),
                      "Adapter::getControllerLog(EnumLogTypeRequest, char*, unsigned long&, bool, unsigned int)");
}
// This form takes two buffers, each followed by its own length reference. With all arguments
// written out, six select this overload and five select the one above.
Ret Adapter::getControllerLog(EnumLogTypeRequest, char*, unsigned long&, char*, unsigned long&, bool) {
  return notSupported(
      getStorLibType(),
      "Adapter::getControllerLog(EnumLogTypeRequest, char*, unsigned long&, char*, unsigned long&, bool)");
}
Ret Adapter::clearControllerLog(EnumLogTypeRequest, unsigned int, unsigned int, EnumDeviceLogErrorCounter) {
  return notSupported(
      getStorLibType(),
      "Adapter::clearControllerLog(EnumLogTypeRequest, unsigned int, unsigned int, EnumDeviceLogErrorCounter)");
}
Ret Adapter::invokeCPLDCommand(EnumCpldCommand, EnumUARTControlSubCommand) {
  return notSupported(getStorLibType(), "Adapter::invokeCPLDCommand(EnumCpldCommand, EnumUARTControlSubCommand)");
}
Ret Adapter::invokeSetBiosParamsCommand(EnumSetBiosParamsCommand, bool, int) {
  return notSupported(getStorLibType(), "Adapter::invokeSetBiosParamsCommand(EnumSetBiosParamsCommand, bool, int)");
}
Ret Adapter::invokeSetBootDevice(char*) {
  return notSupported(getStorLibType(), "Adapter::invokeSetBootDevice(char*)");
}
// The pointers are never dereferenced here, so null is harmless in this implementation. That says
// nothing about an implementation that does fill them.
Ret Adapter::getControllerInternalLogInfo(unsigned int, int*, int*, char*, unsigned char*, unsigned long) {
  return notSupported(
      getStorLibType(),
      "Adapter::getControllerInternalLogInfo(unsigned int, int*, int*, char*, unsigned char*, unsigned long)");
}
Ret Adapter::getControllerInternalLogData(unsigned int, unsigned char*, unsigned long) {
  return notSupported(getStorLibType(),
                      "Adapter::getControllerInternalLogData(unsigned int, unsigned char*, unsigned long)");
}
Ret Adapter::getAdapterStats(char*) { return notSupported(getStorLibType(), "Adapter::getAdapterStats(char*)"); }
Ret Adapter::setDataScrubActive(bool) { return notSupported(getStorLibType(), "Adapter::setDataScrubActive(bool)"); }
// An argument of type EnumPriorityLevel matches this overload exactly. A plain integer such as 5
// does not convert to an enum implicitly, so it goes to the unsigned long overload below. Changing
// an argument's type at a call site can therefore change which operation runs, and the traced
// signature shows which one it was.
Ret Adapter::setDataScrubRate(EnumPriorityLevel) {
  return notSupported(getStorLibType(), "Adapter::setDataScrubRate(EnumPriorityLevel)");
}
Ret Adapter::setDataScrubRate(unsigned long) {
  return notSupported(getStorLibType(), "Adapter::setDataScrubRate(unsigned long)");
}
Ret Adapter::pauseResumeIO(unsigned long) {
  return notSupported(getStorLibType(), "Adapter::pauseResumeIO(unsigned long)");
}
Ret Adapter::testAllSpares() { return notSupported(getStorLibType(), "Adapter::testAllSpares()"); }
Ret Adapter::updatePallexDeviceProperties() {
  return notSupported(getStorLibType(), "Adapter::updatePallexDeviceProperties()");
}
Ret Adapter::upgradeControllerFirmware(const char*, bool, bool) {
  return notSupported(getStorLibType(), "Adapter::upgradeControllerFirmware(const char*, bool, bool)");
}
Ret Adapter::startControllerDiagnostic(EnumAdapterDiagType) {
  return notSupported(getStorLibType(), "Adapter::startControllerDiagnostic(EnumAdapterDiagType)");
}
Ret Adapter::setCopyBack(bool) { return notSupported(getStorLibType(), "Adapter::setCopyBack(bool)"); }
Ret Adapter::setVandrellWrite(bool) { return notSupported(getStorLibType(), "Adapter::setVandrellWrite(bool)"); }
Ret Adapter::setVandrellBgCheck(bool) { return notSupported(getStorLibType(), "Adapter::setVandrellBgCheck(bool)"); }
Ret Adapter::startBatteryCalibration() { return notSupported(getStorLibType(), "Adapter::startBatteryCalibration()"); }
Ret Adapter::setAlarmState(EnumAlarmState) {
  return notSupported(getStorLibType(), "Adapter::setAlarmState(EnumAlarmState)");
}
// The answer would travel through the bool reference, while the Ret only reports whether the
// question could be answered. The bool is left unset here, so a caller that declares it without a
// value must not read it after this result.
Ret Adapter::isPaused(bool&) { return notSupported(getStorLibType(), "Adapter::isPaused(bool&)"); }
Ret Adapter::clearPPITable() { return notSupported(getStorLibType(), "Adapter::clearPPITable()"); }
Ret Adapter::setAutoFailoverEnabled(bool) {
  return notSupported(getStorLibType(), "Adapter::setAutoFailoverEnabled(bool)");
}
Ret Adapter::resetController() { return notSupported(getStorLibType(), "Adapter::resetController()"); }
Ret Adapter::setPhysicalDriveCache(EnumHardDriveCacheMode, EnumHardDriveCacheMode) {
  return notSupported(getStorLibType(),
                      "Adapter::setPhysicalDriveCache(EnumHardDriveCacheMode, EnumHardDriveCacheMode)");
}
// As with the log calls, an unchanged length is no sign of data; the buffer is untouched.
Ret Adapter::getSmartStats(char*, unsigned long&) {
  return notSupported(getStorLibType(), "Adapter::getSmartStats(char*, unsigned long&)");
}
Ret Adapter::getSASSmartStats(char*, unsigned long&) {
  return notSupported(getStorLibType(), "Adapter::getSASSmartStats(char*, unsigned long&)");
}
Ret Adapter::setDefaultLDTaskPriority(EnumPriorityLevel, bool) {
  return notSupported(getStorLibType(), "Adapter::setDefaultLDTaskPriority(EnumPriorityLevel, bool)");
}
Ret Adapter::setPerformanceMode(EnumPerformanceMode) {
  return notSupported(getStorLibType(), "Adapter::setPerformanceMode(EnumPerformanceMode)");
}
// The parameters are unnamed and three neighbours share one type, so swapped arguments compile
// without complaint. Take their order from the declaration or from an implementation that uses
// them, not from here.
Ret Adapter::setPMStayAwakePeriod(unsigned long, unsigned long, unsigned long, unsigned char) {
  return notSupported(getStorLibType(),
                      "Adapter::setPMStayAwakePeriod(unsigned long, unsigned long, unsigned long, unsigned char)");
}
Ret Adapter::setPMSpinupLimits(unsigned long, unsigned long) {
  return notSupported(getStorLibType(), "Adapter::setPMSpinupLimits(unsigned long, unsigned long)");
}
// The parameter is a signed long, unlike the unsigned ones of the neighbouring calls, so a
// negative difference can be passed without wrapping to a large positive number.
Ret Adapter::setPMUTCToLocalTimeDiff(long) {
  return notSupported(getStorLibType(), "Adapter::setPMUTCToLocalTimeDiff(long)");
}
Ret Adapter::clearNvsRam() { return notSupported(getStorLibType(), "Adapter::clearNvsRam()"); }
// The collection is taken by non-const reference, here and in the other drive-set and pool calls,
// so an implementation may change it. This one returns it with the same entries, and no drive has
// changed state.
Ret Adapter::initializeHardDriveSet(AddrCollection&, bool) {
  return notSupported(getStorLibType(), "Adapter::initializeHardDriveSet(AddrCollection&, bool)");
}
Ret Adapter::protectHardDriveSet(AddrCollection&, bool, bool) {
  return notSupported(getStorLibType(), "Adapter::protectHardDriveSet(AddrCollection&, bool, bool)");
}
Ret Adapter::addDriveToVandrellPool(AddrCollection&) {
  return notSupported(getStorLibType(), "Adapter::addDriveToVandrellPool(AddrCollection&)");
}
Ret Adapter::removeDriveFromVandrellPool(AddrCollection&) {
  return notSupported(getStorLibType(), "Adapter::removeDriveFromVandrellPool(AddrCollection&)");
}
Ret Adapter::clearVandrellPool() { return notSupported(getStorLibType(), "Adapter::clearVandrellPool()"); }
Ret Adapter::setVandrellFlushAndFetchRate(unsigned long) {
  return notSupported(getStorLibType(), "Adapter::setVandrellFlushAndFetchRate(unsigned long)");
}
Ret Adapter::setDirtyPageThresholdValue(unsigned long) {
  return notSupported(getStorLibType(), "Adapter::setDirtyPageThresholdValue(unsigned long)");
}
Ret Adapter::setVandrellRWFactor(unsigned long, unsigned long) {
  return notSupported(getStorLibType(), "Adapter::setVandrellRWFactor(unsigned long, unsigned long)");
}
Ret Adapter::setVandrellWriteDisableAll() {
  return notSupported(getStorLibType(), "Adapter::setVandrellWriteDisableAll()");
}
// Both int pointers stay unwritten, so a count or list the caller prepared keeps its initial
// values.
Ret Adapter::getVandrellContainerList(int*, int*) {
  return notSupported(getStorLibType(), "Adapter::getVandrellContainerList(int*, int*)");
}
Ret Adapter::getVandrellMaxSize(unsigned long long*) {
  return notSupported(getStorLibType(), "Adapter::getVandrellMaxSize(unsigned long long*)");
}
Ret Adapter::setSataNCQ(bool) { return notSupported(getStorLibType(), "Adapter::setSataNCQ(bool)"); }
Ret Adapter::StartVandrellCoherencyCheck() {
  return notSupported(getStorLibType(), "Adapter::StartVandrellCoherencyCheck()");
}
Ret Adapter::setStatisticDataCollectionMode(bool) {
  return notSupported(getStorLibType(), "Adapter::setStatisticDataCollectionMode(bool)");
}
Ret Adapter::resetStatisticsCounters() { return notSupported(getStorLibType(), "Adapter::resetStatisticsCounters()"); }
// Despite the question in the name, the result is a Ret and not a bool. Here it carries the
// not-supported code, which means neither dirty nor clean; code that must know before going on has
// to treat this as no answer.
Ret Adapter::isVandrellHasDirtyData() { return notSupported(getStorLibType(), "Adapter::isVandrellHasDirtyData()"); }
Ret Adapter::setFunctionalMode(EnumFunctionalMode) {
  return notSupported(getStorLibType(), "Adapter::setFunctionalMode(EnumFunctionalMode)");
}
Ret Adapter::setConnectorFunctionalMode(unsigned int) {
  return notSupported(getStorLibType(), "Adapter::setConnectorFunctionalMode(unsigned int)");
}
Ret Adapter::updateControllerSASPhyErrorLogInfo() {
  return notSupported(getStorLibType(), "Adapter::updateControllerSASPhyErrorLogInfo()");
}
Ret Adapter::clearControllerSASPhyErrorLogInfo(AddrCollection*) {
  return notSupported(getStorLibType(), "Adapter::clearControllerSASPhyErrorLogInfo(AddrCollection*)");
}
Ret Adapter::uninitializeHardDriveSet(AddrCollection&) {
  return notSupported(getStorLibType(), "Adapter::uninitializeHardDriveSet(AddrCollection&)");
}
Ret Adapter::GetPerfModeParameters(EnumPerformanceMode, PERF_MODE_PARAMS&) {
  return notSupported(getStorLibType(), "Adapter::GetPerfModeParameters(EnumPerformanceMode, PERF_MODE_PARAMS&)");
}
Ret Adapter::SetPerfModeParameters(EnumPerformanceMode, PERF_MODE_PARAMS&) {
  return notSupported(getStorLibType(), "Adapter::SetPerfModeParameters(EnumPerformanceMode, PERF_MODE_PARAMS&)");
}
// The command structure is not sent anywhere, and any response area in it keeps what the caller
// put there.
Ret Adapter::smpPassThrough(unsigned char, unsigned int, SMPCommand&) {
  return notSupported(getStorLibType(), "Adapter::smpPassThrough(unsigned char, unsigned int, SMPCommand&)");
}
// There is no output parameter, so the Ret is all a caller gets. Test it for the not-supported
// code before taking anything from it as a count.
Ret Adapter::getExpanderCount() { return notSupported(getStorLibType(), "Adapter::getExpanderCount()"); }
Ret Adapter::setDDRCachePreservation(bool) {
  return notSupported(getStorLibType(), "Adapter::setDDRCachePreservation(bool)");
}
Ret Adapter::setGlobalPhysicalDevicesWriteCachePolicy(EnumGlobalPhysicalDevicesWriteCachePolicy) {
  return notSupported(getStorLibType(),
                      "Adapter::setGlobalPhysicalDevicesWriteCachePolicy(EnumGlobalPhysicalDevicesWriteCachePolicy)");
}
Ret Adapter::setFairnessMode(EnumFairnessMode) {
  return notSupported(getStorLibType(), "Adapter::setFairnessMode(EnumFairnessMode)");
}
Ret Adapter::setFairnessParameters(FairnessParamDetails&) {
  return notSupported(getStorLibType(), "Adapter::setFairnessParameters(FairnessParamDetails&)");
}
Ret Adapter::setMonitorLogSeverityLevel(EnumHistoryBufferLogSevLevel) {
  return notSupported(getStorLibType(), "Adapter::setMonitorLogSeverityLevel(EnumHistoryBufferLogSevLevel)");
}
Ret Adapter::setGlobalMaxSASPhyLinkRate(EnumGlobalMaxSASPhyLinkRate) {
  return notSupported(getStorLibType(), "Adapter::setGlobalMaxSASPhyLinkRate(EnumGlobalMaxSASPhyLinkRate)");
}
// The structure is left as it was. A caller that reads the parameters, edits one and passes them
// to setErrorTunableParam must stop at this result, or it would go on with values that were never
// read.
Ret Adapter::getErrorTunableParam(EnumErrorTunableProfile, ERROR_TUNABLE_PARAM_STRUCT*) {
  return notSupported(getStorLibType(),
                      "Adapter::getErrorTunableParam(EnumErrorTunableProfile, ERROR_TUNABLE_PARAM_STRUCT*)");
}
Ret Adapter::setErrorTunableParam(ERROR_TUNABLE_PARAM_STRUCT*) {
  return notSupported(getStorLibType(), "Adapter::setErrorTunableParam(ERROR_TUNABLE_PARAM_STRUCT*)");
}
Ret Adapter::setErrorTunableProfile(EnumErrorTunableProfile) {
  return notSupported(getStorLibType(), "Adapter::setErrorTunableProfile(EnumErrorTunableProfile)");
}
// No entry is removed from the vector, so its size before and after the call is the same and
// cannot serve as a measure of how many drives were deleted.
Ret Adapter::deleteMultipleLogicalDrives(std::vector<unsigned int>&, EnumDeleteAllLDForceOption, bool) {
  return notSupported(
      getStorLibType(),
      "Adapter::deleteMultipleLogicalDrives(std::vector<unsigned int>&, EnumDeleteAllLDForceOption, bool)");
}
// The callback is never called, not even once to report the refusal. A caller that waits for a
// status through it has to check the returned Ret first, or it would wait for a call that does not
// come.
Ret Adapter::runDiagnosticTest(EnumHardwareType, EnumHardwareDiagSubTask, void (*)(HARDWARE_DIAG_STATUS_STRUCT*)) {
  return notSupported(
      getStorLibType(),
      "Adapter::runDiagnosticTest(EnumHardwareType, EnumHardwareDiagSubTask, void (*)(HARDWARE_DIAG_STATUS_STRUCT*))");
}
Ret Adapter::getPhyPCIDfeInfo(_DFE_RESP_STRUCT&, unsigned int) {
  return notSupported(getStorLibType(), "Adapter::getPhyPCIDfeInfo(_DFE_RESP_STRUCT&, unsigned int)");
}
Ret Adapter::getPCISerdesInfo(_SERDES_REQ_RESP_STRUCT&) {
  return notSupported(getStorLibType(), "Adapter::getPCISerdesInfo(_SERDES_REQ_RESP_STRUCT&)");
}
Ret Adapter::setPCISerdesInfo(_SERDES_REQ_RESP_STRUCT&) {
  return notSupported(getStorLibType(), "Adapter::setPCISerdesInfo(_SERDES_REQ_RESP_STRUCT&)");
}
Ret Adapter::setPbsiConfiguration(_PBSI_REQ_RESP_STRUCT&) {
  return notSupported(getStorLibType(), "Adapter::setPbsiConfiguration(_PBSI_REQ_RESP_STRUCT&)");
}
Ret Adapter::getPbsiConfiguration(_PBSI_REQ_RESP_STRUCT&) {
  return notSupported(getStorLibType(), "Adapter::getPbsiConfiguration(_PBSI_REQ_RESP_STRUCT&)");
}
// Separate from the single-argument getAdapterStats above: neither forwards to the other, so an
// implementation of one leaves the other answering as it does here.
Ret Adapter::getAdapterStats(char*, unsigned long) {
  return notSupported(getStorLibType(), "Adapter::getAdapterStats(char*, unsigned long)");
}

// A plain number has no room for a return code, so 0 stands for an unknown size as well as for
// none. Unlike the operations above, this call and the next leave no trace.
unsigned int Adapter::getCacheMemory() const { return 0; }
unsigned int Adapter::getInstalledMemory() const { return 0; }

STOR_NAMESPACE_END
