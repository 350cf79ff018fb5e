/*
 * Maps each call on an address to one Adapter operation. A method hands forward a trace name, the
 * address, the required class name and a lambda; the lambda receives the Adapter, chooses the
 * overload and fixes any argument the caller does not control. Some methods also list pointers
 * with the text that reports them as null. setTaskPriority goes through dispatch instead, because
 * two classes can serve it, and both getControllerStats forms meet in controllerStats. The code
 * here keeps no state between calls, and the operation's Ret is the lambda's result.
 */
#include "RaidLib/Util/StorLibPlugin.h"

// The per-address operations of a controller: logical-drive creation, its
// event lists and configuration, its logs, firmware, reset, rescans, tasks,
// diagnostics, drive sets and statistics. Each goes to the controller
// object's own operation with the caller's arguments.

#include "RaidLib/Util/StorEventCollection.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

STOR_NAMESPACE_BEGIN

Ret StorLibPlugin::createLogicalDrive(const Addr& address, const LogicalDriveSpec& spec, bool wait) {
  // As in the methods below, the lambda captures by reference, so it is valid only during this
  // call. It must not be stored for later, even when wait is false.
  return forward<Adapter>("StorLib::createLogicalDrive()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->createLogicalDrive(spec, wait); });
}

// The type of the last argument selects the form of the events: records in a vector here, a
// StorEventCollection in the next overload, XML text in the char** one.
Ret StorLibPlugin::getEvents(const Addr& address, unsigned long startEventNumber, std::vector<GenericRecord>& events) {
  return forward<Adapter>(
      "StorLib::getEvents(const ADDR_T& addr, ULONG startEventNumberIN, vector<GENERIC_RECORD>& eventsINOUT)", address,
      "Adapter", [&](Adapter* adapter) { return adapter->getEvents(startEventNumber, events); });
}

Ret StorLibPlugin::getEvents(const Addr& address, StorEventCollection& events) {
  // This form takes no start number, so the caller cannot choose where the list begins.
  return forward<Adapter>("StorLib::getEvents(StorEventCollection &)", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->getEvents(events); });
}

Ret StorLibPlugin::getAlarmState(const Addr& address, EnumAlarmState& state) {
  // The state the tree was built with: as fresh as the last tree build.
  return forward<Adapter>("StorLib::getAlarmState()", address, "Adapter", [&](Adapter* adapter) {
    // Written only when the lambda runs: if no adapter is reached, the caller's variable keeps its
    // earlier value, so the returned code must be checked before state is used. The controller
    // itself is not asked.
    state = static_cast<EnumAlarmState>(adapter->alarmState);
    return Ret(RETURN_SUCCESS);
  });
}

// The configuration source is unnamed and goes unused: whichever value the caller passes, the
// adapter receives just the buffer.
Ret StorLibPlugin::setControllerConfiguration(const Addr& address, EnumConfigurationSource, const Buffer& buffer) {
  return forward<Adapter>("StorLib::setControllerConfiguration()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setConfiguration(buffer); });
}

Ret StorLibPlugin::getControllerConfiguration(const Addr& address, Buffer& buffer) {
  return forward<Adapter>("StorLib::getControllerConfiguration()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->getConfiguration(buffer); });
}

// Works in the caller's own memory, unlike the char** forms, which allocate. length is passed on
// by reference, so the adapter sees and may change the caller's variable. buffer is not in a null
// list and goes on as given.
Ret StorLibPlugin::getControllerLog(const Addr& address, EnumLogTypeRequest type, char* buffer, unsigned long& length,
                                    bool clear, unsigned int flags) {
  return forward<Adapter>("StorLib::getControllerLog(char *)", address, "Adapter", [&](Adapter* adapter) {
    return adapter->getControllerLog(type, buffer, length, clear, flags);
  });
}

// Two buffers, each with its own length by reference. The trace name is the same as for the
// single-buffer form, so a trace line alone does not tell which one ran.
Ret StorLibPlugin::getControllerLog(const Addr& address, EnumLogTypeRequest type, char* buffer, unsigned long& length,
                                    char* extra, unsigned long& extraLength, bool clear) {
  return forward<Adapter>("StorLib::getControllerLog(char *)", address, "Adapter", [&](Adapter* adapter) {
    return adapter->getControllerLog(type, buffer, length, extra, extraLength, clear);
  });
}

Ret StorLibPlugin::clearControllerLog(const Addr& address, EnumLogTypeRequest type, unsigned int first,
                                      unsigned int second, EnumDeviceLogErrorCounter counter) {
  return forward<Adapter>("StorLib::clearControllerLog()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->clearControllerLog(type, first, second, counter); });
}

// first, second and text are listed for the null check; data is not, so a null data reaches the
// adapter together with length.
Ret StorLibPlugin::getControllerInternalLogInfo(const Addr& address, unsigned int logID, int* first, int* second,
                                                char* text, unsigned char* data, unsigned long length) {
  return forward<Adapter>("StorLib::getControllerLog(char *)", address, "Adapter",
                          {{first, "first==NULL"}, {second, "second==NULL"}, {text, "text==NULL"}},
                          [&](Adapter* adapter) {
                            return adapter->getControllerInternalLogInfo(logID, first, second, text, data, length);
                          });
}

// Takes the same logID as the info call above, but only a data buffer. length is passed by value,
// so the caller's variable cannot report how much was filled.
Ret StorLibPlugin::getControllerInternalLogData(const Addr& address, unsigned int logID, unsigned char* data,
                                                unsigned long length) {
  return forward<Adapter>("StorLib::getControllerLog(char *)", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->getControllerInternalLogData(logID, data, length); });
}

Ret StorLibPlugin::upgradeControllerFirmware(const Addr& address, const char* fileName, bool, bool wait) {
  // The unnamed flag does not reach the adapter, which gets false for it on each call; only
  // fileName and wait come from the caller.
  return forward<Adapter>("StorLib::upgradeControllerFirmware()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->upgradeControllerFirmware(fileName, false, wait); });
}

// The answer comes back through paused, while the Ret tells whether the question succeeded; the
// two must not be confused.
Ret StorLibPlugin::isControllerPaused(const Addr& address, bool& paused) {
  return forward<Adapter>("StorLib::isControllerPaused()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->isPaused(paused); });
}

Ret StorLibPlugin::resetController(const Addr& address) {
  return forward<Adapter>("StorLib::resetController()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->resetController(); });
}

// The ID list is a non-const reference to the caller's own vector, not a copy, so the adapter is
// free to alter it.
Ret StorLibPlugin::deleteMultipleLogicalDrives(const Addr& address, std::vector<unsigned int>& logicalDriveIDs,
                                               EnumDeleteAllLDForceOption force, bool wait) {
  return forward<Adapter>("StorLib::deleteMultipleLogicalDrives()", address, "Adapter", [&](Adapter* adapter) {
    return adapter->deleteMultipleLogicalDrives(logicalDriveIDs, force, wait);
  });
}

Ret StorLibPlugin::initializeHardDriveSet(const Addr& address, AddrCollection& drives, bool wait) {
  return forward<Adapter>("StorLib::initializeHardDriveSet()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->initializeHardDriveSet(drives, wait); });
}

// One operation covers both directions: the protect flag is handed on and selects which, so there
// is no separate call for removing protection.
Ret StorLibPlugin::protectHardDriveSet(const Addr& address, AddrCollection& drives, bool protect, bool wait) {
  return forward<Adapter>("StorLib::protectHardDriveSet()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->protectHardDriveSet(drives, protect, wait); });
}

// Differs from asyncRescan only in the flag given to scanForDrives, false here and true there; a
// change to one usually belongs in the other.
Ret StorLibPlugin::syncRescan(const Addr& address) {
  return forward<Adapter>("StorLib::syncRescan()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->scanForDrives(false); });
}

Ret StorLibPlugin::asyncRescan(const Addr& address) {
  return forward<Adapter>("StorLib::asyncRescan()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->scanForDrives(true); });
}

Ret StorLibPlugin::abortTask(const Addr& address, unsigned long taskID) {
  return forward<Adapter>("StorLib::abortTask()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->abortTask(taskID); });
}

// The task may belong to a controller or a logical drive, so the address decides which class
// handles it. Hard drives are not accepted here, although getTasks lists their tasks.
Ret StorLibPlugin::setTaskPriority(const Addr& address, unsigned long taskID, EnumPriorityLevel priority) {
  return dispatch("StorLib::setTaskPriority()", address, {"Adapter", "LogicalDrive"},
                  [&](RaidObject* object, int kind) {
                    // 0 is the position of "Adapter" in the list above, and anything else is cast
                    // to LogicalDrive. A third class in the list needs its own branch before that
                    // cast.
                    if (kind == 0) return static_cast<Adapter*>(object)->setTaskPriority(taskID, priority);
                    return static_cast<LogicalDrive*>(object)->setTaskPriority(taskID, priority);
                  });
}

Ret StorLibPlugin::testAllSpares(const Addr& address) {
  return forward<Adapter>("StorLib::testAllSpares()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->testAllSpares(); });
}

// The diagnostic type is handed on unchecked, so refusing an unsuitable one is left to the
// adapter.
Ret StorLibPlugin::startControllerDiagnostic(const Addr& address, EnumAdapterDiagType type) {
  return forward<Adapter>("StorLib::startControllerDiagnostic()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->startControllerDiagnostic(type); });
}

Ret StorLibPlugin::startBatteryCalibration(const Addr& address) {
  return forward<Adapter>("StorLib::startBatteryCalibration()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->startBatteryCalibration(); });
}

Ret StorLibPlugin::clearPPITable(const Addr& address) {
  return forward<Adapter>("StorLib::clearPPITable()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->clearPPITable(); });
}

// buffer is listed for the null check under the name pBuffer, which is the name to look for in the
// error text. length goes on by reference.
Ret StorLibPlugin::getSmartStats(const Addr& address, char* buffer, unsigned long& length) {
  return forward<Adapter>("StorLib::getSmartStats()", address, "Adapter", {{buffer, "pBuffer==NULL"}},
                          [&](Adapter* adapter) { return adapter->getSmartStats(buffer, length); });
}

// Same contract as getSmartStats, with a separate adapter operation behind it.
Ret StorLibPlugin::getSASSmartStats(const Addr& address, char* buffer, unsigned long& length) {
  return forward<Adapter>("StorLib::getSASSmartStats()", address, "Adapter", {{buffer, "pBuffer==NULL"}},
                          [&](Adapter* adapter) { return adapter->getSASSmartStats(buffer, length); });
}

// The caller states no size, so kControllerLogBufferSize is claimed on its behalf: the buffer must
// really have that many bytes. Use the overload with a size for a smaller one.
Ret StorLibPlugin::getControllerStats(const Addr& address, char* buffer) {
  return controllerStats("StorLib::getControllerStats()", address, buffer, kControllerLogBufferSize);
}

// size is passed on as the room in buffer, so it must not exceed what the caller allocated.
Ret StorLibPlugin::getControllerStats(const Addr& address, char* buffer, unsigned long size) {
  return controllerStats("StorLib::getControllerStats(char *, ULONG)", address, buffer, size);
}

// Takes the trace name as an argument so that the two public forms stay distinguishable in a
// trace. The class name asked for is narrower than the "Adapter" used elsewhere, yet the lambda
// still works through an Adapter pointer.
Ret StorLibPlugin::controllerStats(const char* traceName, const Addr& address, char* buffer, unsigned long size) {
  // Only the controller family renders the block; the base class has no
  // size rule of its own.
  return forward<Adapter>(traceName, address, "QelAdapter", {{buffer, "pBuffer==NULL"}},
                          [&](Adapter* adapter) { return adapter->getAdapterStats(buffer, size); });
}

// Has no wait flag, unlike initializeHardDriveSet, so the caller cannot choose between waiting and
// returning early.
Ret StorLibPlugin::uninitializeHardDriveSet(const Addr& address, AddrCollection& drives) {
  return forward<Adapter>("StorLib::uninitializeHardDriveSet()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->uninitializeHardDriveSet(drives); });
}

// The caller provides the structure for the chosen profile and keeps ownership of it; only the
// pointer is passed on.
Ret StorLibPlugin::getErrorTunableParam(const Addr& address, EnumErrorTunableProfile profile,
                                        ERROR_TUNABLE_PARAM_STRUCT* params) {
  return forward<Adapter>("StorLib::getErrorTunableParam()", address, "Adapter", {{params, "params==NULL"}},
                          [&](Adapter* adapter) { return adapter->getErrorTunableParam(profile, params); });
}

// No profile argument here, unlike the getter: the adapter has nothing but the structure to go by.
Ret StorLibPlugin::setErrorTunableParam(const Addr& address, ERROR_TUNABLE_PARAM_STRUCT* params) {
  return forward<Adapter>("StorLib::setErrorTunableParam()", address, "Adapter", {{params, "params==NULL"}},
                          [&](Adapter* adapter) { return adapter->setErrorTunableParam(params); });
}

// callback is a plain function pointer and carries no context of its own, so a caller needing
// state must keep it elsewhere. It is not in a null list and goes on as given.
Ret StorLibPlugin::runDiagnosticTest(const Addr& address, EnumHardwareType hardware, EnumHardwareDiagSubTask subTask,
                                     void (*callback)(HARDWARE_DIAG_STATUS_STRUCT*)) {
  return forward<Adapter>("StorLib::runDiagnosticTest()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->runDiagnosticTest(hardware, subTask, callback); });
}

// Setter and getter share one structure type, passed by non-const reference both ways, so the
// caller should not count on config being unchanged after a set.
Ret StorLibPlugin::setPbsiConfiguration(const Addr& address, _PBSI_REQ_RESP_STRUCT& config) {
  return forward<Adapter>("StorLib::setPbsiConfiguration()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setPbsiConfiguration(config); });
}

Ret StorLibPlugin::getPbsiConfiguration(const Addr& address, _PBSI_REQ_RESP_STRUCT& config) {
  return forward<Adapter>("StorLib::getPbsiConfiguration()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->getPbsiConfiguration(config); });
}

STOR_NAMESPACE_END
