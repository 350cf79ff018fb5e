// The controller object's service-level operations: the supercapacitor
// diagnostic test with its poll loop, PCIe SerDes settings, the equaliser
// values of a PCIe lane, the PBSI configuration, the controller's internal
// logs, SMP pass-through to an expander and the clearing of the controller's
// PHY error counters. Refusals the object makes itself carry a status number
// of its own (QelAdapterStatus.h). Apart from the SMP pass-through these
// operations let exceptions from below pass (a write holder is still closed).

#include <cstring>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/SMPCommand.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/StorOSFunctions.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterRecords.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterStatus.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/logs_stats/RezControllerLogs.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/settings/RezTuning.h"

// Runs service requests against the controller, mostly in one pattern: check the feature and the
// caller's arguments, build a zeroed byte record, make the call, check the reply and unpack it
// into the caller's structure. Reads use the object's own handle, while the SerDes and PBSI
// changes borrow a write handle for the one call. Outcomes are gathered in a Ret, and a refusal
// returns before the controller is reached when the request itself is at fault. The diagnostic
// test is the long-running case: once started, it is polled on the calling thread, with progress
// passed to a callback.
STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int kSuperCap = 1;
constexpr int kSuperCapReady = 2;
constexpr unsigned int kDiagStarted = 2;
constexpr unsigned int kDiagRunning = 3;
// Also the starting value of the status variable, so a call that succeeds without writing a status
// is not taken for a started or running test.
constexpr unsigned int kDiagUnknownStatus = 255;
constexpr uint16_t kDiagPollable = 2;
constexpr long kDiagPollSeconds = 5;

constexpr uint8_t kRecordVersion = 1;
constexpr uint32_t kSerdesRead = 1;
constexpr uint32_t kSerdesChange = 2;
constexpr uint32_t kRefusedSubCommand = 255;
constexpr size_t kSerdesValueOffset = 16;
constexpr size_t kDfeWordOffset = 8;
constexpr size_t kDfeValuesOffset = 16;

constexpr size_t kLogInfoFirstOffset = 2;
constexpr size_t kLogInfoSecondOffset = 6;
constexpr size_t kLogInfoNameOffset = 7;
constexpr size_t kLogNameSize = 16;

constexpr unsigned char kSmpResponseFrame = 0x41;

// How many bytes of the value area a SerDes sub-command carries; they sit at
// the same position (16) of the controller record.
size_t serdesValueBytes(uint32_t subCommand) {
  switch (subCommand) {
    case 1: return 2;
    case 2: case 5: case 6: case 7: case 8: case 9: case 10: return 4;
    case 3: return 6;
    case 4: return 8;
    // A sub-command outside the list, such as 11, moves no value bytes, so the target's value area
    // keeps the zeros it was cleared to.
    default: return 0;
  }
}

// Records the refusal in the same form as a failed controller call. It does not leave the calling
// method, so each caller has to return by itself.
void refuse(Ret& ret, const char* text, int status) { QEL_API_ERROR(ret, text, static_cast<unsigned int>(status)); }

// Whether the tuning feature is set to exactly 1; when not: 31.
bool tuningFeatureOn(Adapter& adapter, FeatureEnum feature, Ret& ret) {
  if (adapter.getFeature(feature) == 1) return true;
  refuse(ret, "Controller does not support this feature.", REZ_STS_NOT_SUPPORTED);
  return false;
}

// Sub-command 255 is refused with the caller's text and status.
bool subCommandAccepted(uint32_t subCommand, Ret& ret, const char* text, int status) {
  if (subCommand != kRefusedSubCommand) return true;
  refuse(ret, text, status);
  return false;
}

}  // namespace

// Expects a reply whose version was already checked, which is why the version is written as a
// constant. The sub-command is taken from the reply and decides how much of the value area is
// copied; the rest stays zero. Sub-command 3, for example, copies bytes 16 to 21.
void QelAdapter::populatePCISerdesInfoFromRezVersion1(const ::_REZ_SERDES_REQ_RESP_STRUCT& from,
                                                      _SERDES_REQ_RESP_STRUCT& to) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "populatePCISerdesInfoFromRezVersion1");
  memset(&to, 0, sizeof to);
  to.version = kRecordVersion;
  to.subCommand = recordU32(from.bytes, 8);
  to.lane = from.bytes[1];
  memcpy(to.value, from.bytes + kSerdesValueOffset, serdesValueBytes(to.subCommand));
}

// Fills in the value area only. The caller must have cleared the record and must write the
// version, lane, direction and sub-command itself.
void QelAdapter::createSetPCISerdesInfoForREZVersion1(const _SERDES_REQ_RESP_STRUCT& from,
                                                      ::_REZ_SERDES_REQ_RESP_STRUCT& to) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "createSetPCISerdesInfoForREZVersion1");
  memcpy(to.bytes + kSerdesValueOffset, from.value, serdesValueBytes(from.subCommand));
}

// Like the SerDes unpacking, this relies on the version having been checked by the caller, here
// acceptDfeReply. The number of value bytes is fixed by the size of the target array.
void QelAdapter::populateDfeInfo(const ::REZ_DFE_RESP_STRUCT& from, _DFE_RESP_STRUCT& to) {
  memset(&to, 0, sizeof to);
  to.version = kRecordVersion;
  to.lane = from.bytes[1];
  to.word = recordU32(from.bytes, kDfeWordOffset);
  memcpy(to.values, from.bytes + kDfeValuesOffset, sizeof to.values);
}

// Reads up to byte 22 of the record, so info must hold at least 23 bytes and name must have room
// for 16. A caller that wants a C string has to add the terminator itself.
void QelAdapter::splitInternalLogInfo(const unsigned char* info, int* first, int* second, char* name) {
  *first = static_cast<int>(recordU32(info, kLogInfoFirstOffset));
  *second = info[kLogInfoSecondOffset];
  // The name fills its 16 bytes and carries no terminator of its own.
  memcpy(name, info + kLogInfoNameOffset, kLogNameSize);
}

// Works through its refusals before starting anything, from the controller's abilities to the
// caller's arguments, so that the first unmet condition decides the status returned. After a
// successful start it blocks in startHardwareDiagPolling until the test ends, a poll fails or the
// time budget runs out.
Ret QelAdapter::runDiagnosticTest(EnumHardwareType hardware, EnumHardwareDiagSubTask subTask,
                                  void (*callback)(HARDWARE_DIAG_STATUS_STRUCT*)) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::runDiagnosticTest()");
  Ret ret(0);
  const unsigned int sub = static_cast<unsigned int>(subTask);
  if (getFeature(featSupportDiagnosticTest) != 1) {
    refuse(ret, "Controller does not support running diagnostic test", REZ_STS_NOT_SUPPORTED);
    return ret;
  }
  if (static_cast<unsigned int>(hardware) != kSuperCap) {
    refuse(ret, "Invalid Hardware Type specified.", QEL_STS_DIAG_BAD_HARDWARE_TYPE);
    return ret;
  }
  if (getFeature(featSuperCapManager) != 1) {
    refuse(ret, "SuperCap is not supported on this Controller", REZ_STS_NOT_SUPPORTED);
    return ret;
  }
  if (superCapBUStatus == 0) {
    refuse(ret, "SuperCap is not present on this controller", QEL_STS_SUPERCAP_NOT_PRESENT);
    return ret;
  }
  // Absence was dealt with just above, so the caller can tell a missing supercapacitor from one
  // that is present but in some state other than 2.
  if (superCapBUStatus != kSuperCapReady) {
    refuse(ret, "SuperCap is not in ready state", QEL_STS_SUPERCAP_NOT_READY);
    return ret;
  }
  if (sub != 1 && sub != 2) {
    refuse(ret, "Invalid hardware sub type specified", QEL_STS_DIAG_BAD_SUB_TASK);
    return ret;
  }
  // The callback is the only way progress and the final result reach the caller, so a test is not
  // started without one.
  if (callback == nullptr) {
    refuse(ret, "No callback specified in the sdk call", QEL_STS_DIAG_NO_CALLBACK);
    return ret;
  }
  unsigned int status = kDiagUnknownStatus;
  unsigned int testId = 0;
  uint16_t budget = 0;
  uint16_t pollable = 0;
  // The four outputs are the state, the id of the new test, its time budget in seconds and whether
  // its progress can be asked for.
  const unsigned int call = RezRunHardwareDiagnosticTest(hAdapter, kSuperCap, sub, &status, &testId, &budget, &pollable);
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetHardwareStatus() Failed", call)) return ret;
  // In reply to a start request, running means that another test holds the hardware. While
  // polling, the same value means that our own test has not finished.
  if (status == kDiagRunning) {
    refuse(ret, "A diagnostic test is already in progress. Wait for it to complete", QEL_STS_DIAG_ALREADY_RUNNING);
    return ret;
  }
  // A started state alone is not enough: the id is what later polls use to ask about this test,
  // and zero is not accepted as one. The extra line below tells the two causes apart in the log.
  if (status != kDiagStarted || testId == 0) {
    refuse(ret, "The hardware diagnostic test could not be initiated", QEL_STS_DIAG_NOT_STARTED);
    if (status == kDiagStarted) QelExtraErrorPrintf("Diagnostic test id was zero");
    return ret;
  }
  HARDWARE_DIAG_STATUS_STRUCT report{testId, kSuperCap, sub, kDiagStarted, budget};
  // By now the test has been started. This refusal means only that its outcome cannot be followed,
  // and the callback is not called.
  if (pollable != kDiagPollable) {
    refuse(ret, "Firmware does not support any way to return status of the diagnostic test",
           QEL_STS_DIAG_NO_POLLING);
    return ret;
  }
  return startHardwareDiagPolling(report, callback);
}

// Reports the start once, then sleeps, polls and reports until the state is no longer running. The
// calling thread is blocked throughout, and the callback runs on it, so time spent in the callback
// is added to the wait without being charged to the budget.
Ret QelAdapter::startHardwareDiagPolling(HARDWARE_DIAG_STATUS_STRUCT& report,
                                         void (*callback)(HARDWARE_DIAG_STATUS_STRUCT*)) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "startHardwareDiagPolling");
  Ret ret(0);
  // Kept in locals because the callback receives a writable pointer to report, and later polls
  // must not depend on what it leaves there.
  const uint32_t testId = report.testId;
  const uint32_t type = report.hardwareType;
  const uint32_t sub = report.subTask;
  long budget = static_cast<int32_t>(report.timeBudget);
  callback(&report);
  for (;;) {
    MilliSleep(kDiagPollSeconds * 1000);
    // Charged before the poll, so a budget of 12 goes to 7, 2 and -3: the third poll, after about
    // 15 seconds, is the last one. A budget of 0 still allows one poll.
    budget -= kDiagPollSeconds;
    unsigned int status = kDiagUnknownStatus;
    // A fresh copy for each round, since the call takes the id by pointer and could change it.
    unsigned int id = testId;
    uint16_t a = 0;
    uint16_t b = 0;
    const unsigned int call = RezRunHardwareDiagnosticTest(hAdapter, type, sub, &status, &id, &a, &b);
    if (!QEL_CALL_SUCCEEDED(ret, "RezGetHardwareStatus() Failed", call)) return ret;
    // States 3 to 6 are passed on as they are; anything else reaches the callback as 255 and also
    // ends the loop, since only 3 continues it.
    const bool reported = status >= 3 && status <= 6;
    // The budget field is 0 in these reports; only the first report carries the real figure.
    report = HARDWARE_DIAG_STATUS_STRUCT{testId, type, sub, reported ? status : kDiagUnknownStatus, 0};
    callback(&report);
    // Tested before the budget, so a test that finishes on the last permitted poll counts as
    // finished and not as timed out.
    if (report.testStatus != kDiagRunning) return ret;
    if (budget > 0) continue;
    // The callback has already had a running report and gets no further one, so the timeout shows
    // only in the returned Ret. Nothing here stops the test in the controller.
    refuse(ret, "Maximum timeout has been reached for the diagnostic test.", QEL_STS_DIAG_TIMEOUT);
    QelExtraErrorPrintf("Hardware Type: %d\tSub Task: %d", static_cast<int>(type), static_cast<int>(sub));
    return ret;
  }
}

// The structure is both request and reply: lane and sub-command are read from it, and it is
// overwritten only after the reply's version has been accepted. On a refusal or failed call it
// keeps the caller's values.
Ret QelAdapter::getPCISerdesInfo(_SERDES_REQ_RESP_STRUCT& info) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "getPCISerdesInfo()");
  Ret ret(0);
  if (!tuningFeatureOn(*this, featSerdesDfeInfoCommand, ret) ||
      !subCommandAccepted(info.subCommand, ret, "Serdes Sub Command not supported.", QEL_STS_SERDES_SUB_COMMAND)) {
    return ret;
  }
  ::_REZ_SERDES_REQ_RESP_STRUCT record;
  memset(&record, 0, sizeof record);
  record.bytes[1] = info.lane;
  // The word at offset 4 gives the direction, 1 for a read and 2 for a change; the sub-command
  // follows at offset 8.
  setRecordU32(record.bytes, 4, kSerdesRead);
  setRecordU32(record.bytes, 8, info.subCommand);
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetPCISerdesInfo() failed", RezGetPCISerdesInfo(hAdapter, &record))) return ret;
  // The layout that the unpacking assumes belongs to version 1, so another version is refused
  // before a field is interpreted.
  if (record.bytes[0] != kRecordVersion) {
    refuse(ret, "Serdes Structure version is not supported by the SDK", QEL_STS_SERDES_VERSION);
    QelExtraErrorPrintf("Version returned: %d", record.bytes[0]);
    return ret;
  }
  populatePCISerdesInfoFromRezVersion1(record, info);
  return ret;
}

Ret QelAdapter::setPCISerdesInfo(_SERDES_REQ_RESP_STRUCT& info) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "setPCISerdesInfo()");
  Ret ret(0);
  if (!tuningFeatureOn(*this, featSerdesDfeInfoCommand, ret)) return ret;
  // Stricter than the read, which refuses only 255: a change also turns down 0 and values above
  // 255.
  if (info.subCommand < 1 || info.subCommand > 254) {
    refuse(ret, "Serdes Sub Command not supported for set operation.", QEL_STS_SERDES_SUB_COMMAND);
    return ret;
  }
  // Here the version comes from the caller and vouches for the layout of its value bytes, so it is
  // checked before they are copied into the record.
  if (info.version != kRecordVersion) {
    refuse(ret, "Serdes Structure version is not supported by the SDK", QEL_STS_SERDES_VERSION);
    return ret;
  }
  ::_REZ_SERDES_REQ_RESP_STRUCT record;
  memset(&record, 0, sizeof record);
  record.bytes[0] = kRecordVersion;
  record.bytes[1] = info.lane;
  setRecordU32(record.bytes, 4, kSerdesChange);
  setRecordU32(record.bytes, 8, info.subCommand);
  createSetPCISerdesInfoForREZVersion1(info, record);
  // The record is complete before the write handle is requested, so the handle is needed only for
  // the call itself. A failure inside the lambda reaches the caller through the captured ret.
  qelWithWriteHandle(this, ret, [&](void* h) {
    QEL_CALL_SUCCEEDED(ret, "RezSetPCISerdesInfo() failed", RezSetPCISerdesInfo(h, &record));
  });
  return ret;
}

Ret QelAdapter::getPhyPCIDfeInfo(_DFE_RESP_STRUCT& info, unsigned int lane) {
  Ret ret(0);
  if (!tuningFeatureOn(*this, featSerdesDfeInfoCommand, ret)) return ret;
  // Cleared before the call, so a failed call or a refused version leaves zeros in info, unlike
  // getPCISerdesInfo, which leaves the caller's values in place.
  memset(&info, 0, sizeof info);
  ::REZ_DFE_RESP_STRUCT reply;
  memset(&reply, 0, sizeof reply);
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetPhyPCIDfeInfo()", RezGetPhyPCIDfeInfo(hAdapter, lane, &reply))) return ret;
  acceptDfeReply(ret, reply, info);
  return ret;
}

// Separates judging the reply from fetching it. On a version mismatch info is not touched, so it
// keeps the zeros that getPhyPCIDfeInfo wrote.
void QelAdapter::acceptDfeReply(Ret& ret, const ::REZ_DFE_RESP_STRUCT& reply, _DFE_RESP_STRUCT& info) {
  if (reply.bytes[0] != kRecordVersion) {
    refuse(ret, "DFE Structure version is not supported.", QEL_STS_DFE_VERSION);
    QelExtraErrorPrintf("Version returned: %d", reply.bytes[0]);
    return;
  }
  populateDfeInfo(reply, info);
}

Ret QelAdapter::getPbsiConfiguration(_PBSI_REQ_RESP_STRUCT& config) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "getPbsiConfig()");
  Ret ret(0);
  if (!tuningFeatureOn(*this, featPBSISupport, ret) ||
      !subCommandAccepted(config.subCommand, ret, "PBSI Sub Command not supported.", QEL_STS_PBSI_SUB_COMMAND)) {
    return ret;
  }
  ::_PBSI_REQ_RESP_STRUCT record;
  memset(&record, 0, sizeof record);
  setRecordU32(record.bytes, 0, config.subCommand);
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetPbsiConfig() failed", RezGetPbsiConfiguration(hAdapter, &record))) return ret;
  // This wipes the sub-command along with the rest, so a caller that wants to pass the same
  // structure to setPbsiConfiguration must fill it in again. On a failed call the structure is
  // unchanged.
  memset(&config, 0, sizeof config);
  config.first = record.bytes[4];
  config.second = record.bytes[5];
  return ret;
}

Ret QelAdapter::setPbsiConfiguration(_PBSI_REQ_RESP_STRUCT& config) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "setPbsiConfiguration()");
  Ret ret(0);
  if (!subCommandAccepted(config.subCommand, ret, "PBSI Sub Command not supported for set operation.",
                          QEL_STS_PBSI_SUB_COMMAND)) {
    return ret;
  }
  ::_PBSI_REQ_RESP_STRUCT record;
  memset(&record, 0, sizeof record);
  // Same layout as in the read: the sub-command in bytes 0 to 3, the two settings in bytes 4 and
  // 5.
  setRecordU32(record.bytes, 0, config.subCommand);
  record.bytes[4] = config.first;
  record.bytes[5] = config.second;
  qelWithWriteHandle(this, ret, [&](void* h) {
    QEL_CALL_SUCCEEDED(ret, "RezSetPbsiConfiguration() failed", RezSetPbsiConfiguration(h, &record));
  });
  return ret;
}

// The raw record stays in the caller's data buffer, and the separate outputs are cut from it only
// when the call succeeds; after a failure they are not written. The buffer must cover the 23 bytes
// that splitInternalLogInfo reads.
Ret QelAdapter::getControllerInternalLogInfo(unsigned int logID, int* first, int* second, char* text,
                                             unsigned char* data, unsigned long length) {
  Ret ret(0);
  const unsigned int status = RezGetControllerInternalLogInfo(hAdapter, logID, data, static_cast<uint32_t>(length));
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetControllerInternalLogInfo()", status)) return ret;
  splitInternalLogInfo(data, first, second, text);
  return ret;
}

Ret QelAdapter::getControllerInternalLogData(unsigned int logID, unsigned char* data, unsigned long length) {
  Ret ret(0);
  QEL_CALL_SUCCEEDED(ret, "RezGetControllerInternalLogData()",
                     RezGetControllerInternalLogData(hAdapter, logID, data, static_cast<uint32_t>(length)));
  return ret;
}

// The command object supplies both buffers, and the response is written straight into its own one,
// so the caller reads the result from the command. The body runs inside qelRunOperation, which
// keeps exceptions raised there from reaching the caller.
Ret QelAdapter::smpPassThrough(unsigned char function, unsigned int expander, SMPCommand& command) {
  Buffer* request = command.getSMPCommand();
  Buffer* response = command.getResponseData();
  return qelRunOperation("QelAdapter::smpPassThrough()", [&](Ret& ret) {
    QelTracePrintf("functionType: %02x  expanderID: %d  smpCmd Size: %d  smpResponse Size: %d", function,
                   static_cast<int>(expander), static_cast<int>(request->Size()), static_cast<int>(response->Size()));
    if (getFeature(featSMPPassthrough) != 1) {
      QelTracePrintf("SMP Feature is not supported");
      // Sets only the return code; unlike the refusals elsewhere, it carries no status number or
      // error text.
      ret.setReturn(RETURN_NOT_SUPPORTED);
      return;
    }
    if (request->Ptr() == nullptr) {
      QEL_BAD_PARAMETER(ret, "smpPassThrough()::SMP Request Data is not initialized", 0);
      return;
    }
    if (response->Ptr() == nullptr) {
      QEL_BAD_PARAMETER(ret, "smpPassThrough()::SMP Command Response Data is not initialized", 0);
      return;
    }
    QelTracePrintf("QelAdapter::smpPassThrough() calling RezSendSMPCommand()");
    unsigned int responseLength = static_cast<unsigned int>(response->Size());
    const unsigned int status =
        RezSendSMPCommand(hAdapter, expander, static_cast<unsigned int>(request->Size()), request->Ptr(),
                          response->Ptr(), &responseLength);
    if (!QEL_CALL_SUCCEEDED(ret, "RezSendSMPCommand()", status)) return;
    // A response too short to hold the frame type and function is judged
    // like a wrong one instead of being read past its end.
    if (response->Size() < 1 || response->getByte(0) != kSmpResponseFrame) {
      refuse(ret, "RezSendSMPCommand() - Reponse", QEL_STS_SMP_NOT_A_RESPONSE);
      return;
    }
    if (response->Size() < 2 || response->getByte(1) != function) {
      refuse(ret, "RezSendSMPCommand() - Reponse", QEL_STS_SMP_OTHER_FUNCTION);
    }
  });
}

// Clears the PHYs named in phys, or all ports when phys is null or empty. A list is also the
// output: on return it holds the addresses that were not cleared. Since an empty list means all
// ports, a caller that retries with the returned list should first check that something is left in
// it.
Ret QelAdapter::clearControllerSASPhyErrorLogInfo(AddrCollection* phys) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::clearControllerSASPhyErrorLogInfo");
  Ret ret(0);
  const uint32_t ports = rezGeneralInfo.u32(GI_MAX_PORTS);
  if (ports == 0) {
    QEL_NOT_SUPPORTED(ret, "clearControllerSASPhyErrorLogInfo() not supported\n");
    return ret;
  }
  // Reports a failure in ret and through its result, but does not end the work, so one bad PHY
  // does not keep the others from being tried.
  auto clearPhy = [&](STORID_T phy) {
    const unsigned int status = RezClearAdapterSasPhyInfo(hAdapter, static_cast<unsigned int>(phy));
    if (QEL_CALL_SUCCEEDED(ret, "RezClearAdapterSasPhyInfo()", status)) return true;
    QelExtraErrorPrintf("RezClearAdapterSasPhyInfo() failed for Phy ID: %d", static_cast<int>(phy));
    return false;
  };
  if (phys != nullptr && phys->getAddrCount() != 0) {
    // Collected separately because phys is still being read by index; it is replaced only after
    // the loop.
    AddrCollection notCleared;
    for (unsigned long i = 0; i < phys->getAddrCount(); ++i) {
      const Addr address = phys->getAddr(i);
      RaidObject* object = getObject(address);
      // An address with no object, or with an object that is not a SASPhy, goes back to the caller
      // as not cleared, without an error in ret. The order matters: the null test guards the calls
      // after it.
      if (object == nullptr || !object->isInstanceOf("SASPhy") || !clearPhy(object->getAddr2().getSASPhyID())) {
        notCleared.addAddr(address);
      }
    }
    *phys = notCleared;
    return ret;
  }
  for (uint32_t p = 0; p < ports; ++p) {
    // The clear comes first in the condition so that it is carried out even when there is no list.
    // Swapping the two tests would skip the controller call for a null phys.
    if (clearPhy(p) || phys == nullptr) continue;
    Addr failed(getAddr2().getAdapterID());
    failed.setSASPhyID(p);
    phys->addAddr(failed);
  }
  return ret;
}

bool QelAdapter::isRedundantRaidLevelSupported() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::isRedundantRaidLevelSupported()");
  // RAID 0 is absent because it has no redundancy. One supported level is enough, so the search
  // stops at the first hit.
  for (FeatureEnum f : {featRaid1, featRaid4, featRaid5, featRaid10, featRaid50, featRaid5EE, featRaid1E, featRaid6,
                        featRaid60, featRaid6RS, featRaid60RS}) {
    // Any non-zero value counts here, whereas the tuning and diagnostic checks above insist on
    // exactly 1.
    if (getFeature(f) != 0) return true;
  }
  return false;
}

STOR_NAMESPACE_END
