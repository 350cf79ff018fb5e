/*
 * Routes each FIB to the code that answers it and writes the reply over the request. The
 * constructor fills two tables, the engine's container commands and the FIB handlers by command
 * number; answerFib tries the second table first, then the built-in commands, and sends the
 * remaining container commands through the engine. Injected faults are applied to finished
 * answers, so a handler does its work even when its reply is then spoiled.
 */
#include "sim/machine/SimController.h"

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerBuilds.h"
#include "sim/containers/SimContainerCreation.h"
#include "sim/containers/SimContainerRequestChecks.h"
#include "sim/containers/SimFailover.h"
#include "sim/containers/SimDrivePreparation.h"
#include "sim/drives/SimDriveOperations.h"
#include "sim/containers/SimMorph.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {
// Eight 32-bit words, from offset 32 to 63, come before the payload of a container command.
constexpr size_t kCtPayload = 64;

// The firmware's answer to a command it does not know.
void answerUnknownCommand(unsigned char* data, size_t dataSize) {
  // The whole data area is cleared so that no request bytes remain behind the status word.
  memset(data, 0, dataSize);
  setRecordU32(data, 0, kNotSupported);
}
}  // namespace

// The scenario is copied, so later changes must go through spec(). Handlers keep a pointer to this
// controller, which must therefore not be copied or moved once it is built.
SimController::SimController(int index, const SimControllerSpec& spec) : index_(index), spec_(spec) {
  installAdapterCommands();
  containers_.install(engine_);
  installContainerCreation(*this, engine_);
  // Registered after the container model: pause and release drive FIB 704's
  // paused polls, which the model's plain answers do not.
  installMaintenanceCommands();
  installServiceFibs();
  installLogCommands();
  installFlashFibs();
  installHistoryLogs();
  installVerifyCommands();
  installCacheCommands();
  installDriveCommands();
  installAtaPassThrough();
  installSasFibs();
  installSecondaryContainerCommands(*this);
  installContainerErasureCommands(*this);
  installContainerChangeCommands();
  installMorphCommands(*this);
  installFailoverCommands(*this);
  // In front of the creation and migration handlers registered above.
  installContainerRequestChecks(*this);
  installSsdCachePool(*this);
  installPhysicalDeviceOperations(*this);
  installDriveOperationCommands(*this);
  installContainerDeletionCommands(*this);
  // addFibHandler replaces an earlier handler for the same command, so the last one registered for
  // a FIB number wins.
  addFibHandler(700, [this](unsigned char* fib, uint32_t fibSize) { jobs_.answer(fib, fibSize, aif_); });
}

void SimController::answerFib(unsigned char* fib, uint32_t fibSize, SimFaults& faults) {
  // Read before anything is answered, because the reply overwrites the request in place.
  uint16_t command = recordU16(fib, 4);
  unsigned char* data = fib + kFibHeader;
  size_t dataSize = fibSize > kFibHeader ? fibSize - kFibHeader : 0;
  // A registered handler goes before the built-in answers, so registering 703, or even 500, takes
  // the whole command over.
  auto handler = fibHandlers_.find(command);
  if (handler != fibHandlers_.end()) {
    handler->second(fib, fibSize);
  } else if (command == 500 && recordU32(fib, 32) == 3 && recordU32(fib, 36) == 9) {
    answerDeviceIoctl(fib, fibSize);
  } else if (command == 500 && recordU32(fib, 32) == 12) {
    answerEnclosureCommand(fib, fibSize);
  } else if (command == 500 && answerSettingsBlock(fib, fibSize)) {
  } else if (command == 500) {
    // Reached only when answerSettingsBlock returned false. When it returns true it has already
    // written the reply, which is why its branch above is empty.
    answerContainerCommand(fib, fibSize, faults);
  } else if (command == 703) {
    // The answer functions for 703, 706 and 906 write only the fields they know, so the area is
    // cleared first.
    memset(data, 0, dataSize);
    answerAdapterInfo(data);
  } else if (command == 706) {
    memset(data, 0, dataSize);
    answerSupplement(data);
  } else if (command == 906) {
    memset(data, 0, dataSize);
    answerMfgSerial(data);
  } else if (command == 907 && fibSize >= 2048) {
    // A FIB 907 below 2048 bytes does not get here; it goes on to answerIdentityFib and, if that
    // declines, to the unknown-command answer.
    largeTransfer_.answer(fib);
  } else if (!answerIdentityFib(command, data, dataSize)) {
    answerUnknownCommand(data, dataSize);
  }
  uint32_t kept = 0;
  int ctCode = command == 500 ? static_cast<int>(recordU32(fib, 36)) : -1;
  // `kept` counts data bytes behind the header: with 480 data bytes and 100 kept, bytes 100 to 479
  // become zero. This comes after the whole chain, so it also cuts the answers of registered
  // handlers.
  if (faults.take(SimFault::Kind::ShortReply, 0, command, ctCode, kept) && kept < dataSize) {
    memset(data + kept, 0, dataSize - kept);
  }
}

void SimController::answerContainerCommand(unsigned char* fib, uint32_t fibSize, SimFaults& faults) {
  SimCtRequest request;
  request.vmClass = recordU32(fib, 32);
  request.code = recordU32(fib, 36);
  for (int i = 0; i < 4; ++i) request.p[i] = recordU32(fib, 40 + 4 * static_cast<size_t>(i));
  request.packet = recordU32(fib, 56);
  request.replySize = recordU32(fib, 60);
  request.fibSize = fibSize;
  request.sizeWord = recordU16(fib, 8);
  // The payload is copied out because the FIB is cleared before the reply is written. The FIB must
  // have at least 64 bytes, or this range and `room` below would be wrong.
  request.payload.assign(fib + kCtPayload, fib + fibSize);

  SimCtReply reply = engine_.answer(request);
  uint32_t value = 0;
  int code = static_cast<int>(request.code);
  // The engine has already carried out the command, so a changed status does not undo its effects.
  if (faults.take(SimFault::Kind::TransportStatus, 0, 500, code, value)) reply.transport = value;
  uint32_t echo = request.code;
  // Command 73 is then echoed as 74.
  if (faults.take(SimFault::Kind::EchoMismatch, 0, 500, code, value)) echo = request.code + 1;

  // The first 32 bytes stay, since the header belongs to the request and only single fields of it
  // change.
  memset(fib + 32, 0, fibSize - 32);
  setRecordU32(fib, 32, reply.transport);
  setRecordU32(fib, 36, echo);
  for (int i = 0; i < 4; ++i) setRecordU32(fib, 40 + 4 * static_cast<size_t>(i), reply.r[i]);
  setRecordU32(fib, 56, reply.packetSize);
  setRecordU32(fib, 60, reply.word7);
  // Zero means that the handler set no size, and the header word stays as it was.
  if (reply.replySize != 0) setRecordU16(fib, 10, reply.replySize);
  size_t room = fibSize - kCtPayload;
  // Data that does not fit is cut: a 512-byte FIB has room for 448 bytes.
  if (!reply.data.empty()) memcpy(fib + kCtPayload, reply.data.data(), std::min(room, reply.data.size()));
}

void SimController::answerAdapterInfo(unsigned char* data) const {
  const SimIdentity& id = spec_.identity;
  setRecordU32(data, 0, id.platform);
  setRecordU8(data, 30, id.kernelMinor);
  setRecordU8(data, 31, id.kernelMajor);
  setRecordU32(data, 68, id.serial[0]);
  setRecordU32(data, 72, id.serial[1]);
  setRecordU32(data, 80, id.adapterOptions);
  setRecordU32(data, 84, id.oemId);
  // Written last, so a scenario word replaces an identity field at the same offset, such as the
  // options at 80. Offset 84 is the last accepted; words beyond it are dropped.
  for (const auto& word : spec_.firmware.adapterInfoWords) {
    if (word.first + 4 <= 88) setRecordU32(data, word.first, word.second);
  }
}

void SimController::answerSupplement(unsigned char* data) const {
  const SimIdentity& id = spec_.identity;
  // A text of 20 or more bytes fills the field without a terminating zero; a shorter one ends in
  // the zeros of the cleared area.
  memcpy(data, id.typeText.data(), std::min<size_t>(id.typeText.size(), 20));
  setRecordU32(data, 28, id.ports);
  setRecordU32(data, 32, spec_.firmware.supplementVersion);
  setRecordU32(data, 36, id.supplementFeatures);
  for (const auto& word : spec_.firmware.supplementWords) {
    if (word.first + 4 <= 480) setRecordU32(data, word.first, word.second);
  }
}

void SimController::answerMfgSerial(unsigned char* data) const {
  const SimIdentity& id = spec_.identity;
  // The three serial words follow even when this flag is 0, so a client can be tested on whether
  // it heeds the flag.
  setRecordU32(data, 0, id.mfgSerialValid ? 1 : 0);
  for (size_t i = 0; i < 3; ++i) setRecordU32(data, 4 + 4 * i, id.mfgSerial[i]);
}

void SimController::answerRevisionCheck(unsigned char* record) const {
  // The driver's records have no FIB header and are not cleared here; this one needs room for 12
  // bytes.
  setRecordU32(record, 0, spec_.driver.compatibility);
  setRecordU32(record, 4, spec_.driver.version);
  setRecordU32(record, 8, spec_.driver.build);
}

void SimController::answerPciInfo(unsigned char* record) const {
  setRecordU32(record, 0, spec_.driver.pciBus);
  setRecordU32(record, 4, spec_.driver.pciSlot);
}

void SimController::answerVersionMatch(unsigned char* record) const { setRecordU32(record, 0, spec_.driver.versionMatch); }

}  // namespace rezsim
STOR_NAMESPACE_END
