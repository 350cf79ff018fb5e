// Service FIBs of the simulated controller: hardware diagnostics (915),
// PCIe SerDes settings (919), equaliser values of a lane or phy (914), PBSI
// configuration (916), CPLD and UART control (913) and the online controller
// diagnostic (800). Requests the controller does not know are answered with
// an error status, never echoed.

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

// Answers service requests in place: each handler works on the data area at fib + kData and writes
// its reply over the request. Replies come from answers configured in SimSettings plus the little
// state a host can change, namely the running diagnostic, the SerDes values and the two fib916
// bytes. The diagnostic needs an order of calls: a start yields a test id, and later requests must
// carry that id to count as polls.
STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kServiceBadRequest = 3;
constexpr uint32_t kDiagStarted = 2;
constexpr uint32_t kDiagRunning = 3;

void answerDiagnostic(SimDiagnostic& d, unsigned char* data) {
  const uint32_t subTask = recordU32(data, 4);
  const uint32_t testId = recordU32(data, 12);
  if (!d.supported) {
    setRecordU32(data, 0, 0xFF);
    return;
  }
  if (std::find(d.unsupportedSubTasks.begin(), d.unsupportedSubTasks.end(), subTask) != d.unsupportedSubTasks.end()) {
    setRecordU32(data, 0, 1);
    setRecordU32(data, 4, 0xFF);
    return;
  }
  // A start, id 0, during a running test is told the id of that test and does not use up one of
  // its polls.
  if (d.started && testId == 0) {
    setRecordU32(data, 8, kDiagRunning);
    setRecordU32(data, 12, d.testId);
    return;
  }
  // An id other than the running test's restarts the count. With the defaults a start answers 2
  // with id 0x51, two polls with that id answer 3, and the third answers 4 and ends the test.
  if (!d.started || testId != d.testId) {
    d.started = true;
    d.pollsAnswered = 0;
    setRecordU32(data, 8, kDiagStarted);
    setRecordU32(data, 12, d.testId);
    setRecordU16(data, 16, d.timeBudget);
    setRecordU16(data, 18, d.pollMethod);
    return;
  }
  if (d.runningPolls < 0 || d.pollsAnswered < d.runningPolls) {
    ++d.pollsAnswered;
    setRecordU32(data, 8, kDiagRunning);
    return;
  }
  d.started = false;
  setRecordU32(data, 8, d.finalStatus);
  setRecordU16(data, 16, d.resultA);
  setRecordU16(data, 18, d.resultB);
}

void answerSerdes(SimSerdes& s, unsigned char* data) {
  const uint32_t operation = recordU32(data, 4);
  const uint32_t sub = recordU32(data, 8);
  // A configured error status skips the checks below and leaves the stored values untouched.
  uint32_t status = s.status;
  if (status == 0 && operation == 2 && data[0] != 1) status = kServiceBadRequest;
  if (status == 0 && operation != 1 && operation != 2) status = kServiceBadRequest;
  if (status == 0 && operation == 2) s.values[sub] = recordU64(data, 16);
  if (status == 0 && operation == 1) {
    data[0] = s.version;
    // The map creates a zero entry for a sub-command that was never written, so such a read
    // answers 0.
    setRecordU64(data, 16, s.values[sub]);
  }
  setRecordU32(data, 8, s.echoSubCommand ? sub : sub + 1);
  setRecordU32(data, 12, status);
}

}  // namespace

void SimController::installServiceFibs() {
  addFibHandler(915, [this](unsigned char* fib, uint32_t) {
    answerDiagnostic(spec_.firmware.settings.diagnostic, fib + kData);
  });
  addFibHandler(919, [this](unsigned char* fib, uint32_t) { answerSerdes(spec_.firmware.settings.serdes, fib + kData); });
  addFibHandler(914, [this](unsigned char* fib, uint32_t fibSize) {
    const SimSettings& s = spec_.firmware.settings;
    unsigned char* data = fib + kData;
    // Lane and type are taken out first because the clearing below wipes them from the shared
    // buffer.
    const uint8_t lane = data[1];
    const uint32_t type = recordU32(data, 4);
    memset(data, 0, fibSize - kData);
    data[1] = lane;
    if (type != 1 && type != 2) {
      setRecordU32(data, 12, kServiceBadRequest);
      return;
    }
    data[0] = s.dfeVersion;
    setRecordU32(data, 8, type);
    setRecordU32(data, 12, s.dfeStatus);
    memcpy(data + 16, s.dfeValues.data(), s.dfeValues.size());
  });
  addFibHandler(916, [this](unsigned char* fib, uint32_t) {
    SimFirmware& fw = spec_.firmware;
    unsigned char* data = fib + kData;
    const uint32_t sub = recordU32(data, 0);
    uint32_t status = 0;
    if (sub == 1) {
      fw.fib916[0] = data[4];
      fw.fib916[1] = data[5];
    } else if (sub != 0) {
      status = kServiceBadRequest;
    }
    // The override comes after the store, so it changes the reported status but not whether
    // sub-command 1 took effect.
    if (fw.settings.pbsiStatus) status = *fw.settings.pbsiStatus;
    setRecordU32(data, 0, status);
    data[4] = fw.fib916[0];
    data[5] = fw.fib916[1];
  });
  addFibHandler(913, [this](unsigned char* fib, uint32_t) {
    SimSettings& s = spec_.firmware.settings;
    unsigned char* data = fib + kData;
    const uint32_t command = recordU32(data, 8);
    s.cpldRequests.emplace_back(command, recordU32(data, 12));
    setRecordU32(data, 0, s.cpldError);
    setRecordU32(data, 8, command <= 6 ? s.cpldAnswer : 219);
  });
  addFibHandler(800, [this](unsigned char* fib, uint32_t) {
    SimSettings& s = spec_.firmware.settings;
    ++s.onlineDiagnostics;
    setRecordU32(fib + kData, 0, s.onlineDiagnosticFlag);
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
