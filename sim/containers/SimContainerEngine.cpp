/*
 * Answers one container command at a time, trying four sources in a fixed order: a continue or
 * stop naming an open transfer, then a matching script, then the registered handler, and last a
 * not-supported status. Scripts with packets and handler replies too big for the FIB both become
 * transfers, kept under a handle that the host sends back in p3. A transfer lives until its stop
 * arrives or, when its first reply already carried data, until its last packet is fetched.
 */
#include "sim/containers/SimContainerEngine.h"
#include "sim/machine/SimFirmwareCodes.h"

#include <algorithm>

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {
constexpr uint32_t kContinue = 83;
constexpr uint32_t kStop = 84;
constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

// The class fills the high 32 bits and the code the low 32, so equal codes of different classes
// never collide.
uint64_t handlerKey(uint32_t vmClass, uint32_t code) { return (static_cast<uint64_t>(vmClass) << 32) | code; }

// What the library takes as one packet when the reply names no size.
uint32_t librarySlice(uint32_t fibSize) { return fibSize > 512 ? 1984 : 432; }
}  // namespace

SimContainerEngine::SimContainerEngine() {
  // The age is read when the command arrives, so later changes to configAge show. The lambda holds
  // this, so the engine has to stay at its address.
  addHandler(kContainerConfig, 11, [this](const SimCtRequest&, SimCtReply& reply) { reply.r[0] = configAge; });
}

void SimContainerEngine::script(uint32_t code, const SimScript& script) { scripts_.emplace(code, script); }

void SimContainerEngine::addHandler(uint32_t vmClass, uint32_t code, Handler handler) {
  // A second registration for the same key replaces the first; to extend an answer, fetch the old
  // handler before adding the new one.
  handlers_[handlerKey(vmClass, code)] = std::move(handler);
}

SimContainerEngine::Handler SimContainerEngine::handler(uint32_t vmClass, uint32_t code) const {
  auto found = handlers_.find(handlerKey(vmClass, code));
  return found != handlers_.end() ? found->second : Handler();
}

SimCtReply SimContainerEngine::answer(const SimCtRequest& request) {
  SimCtReply reply;
  // A handle that is not open falls through to the scripts and handlers.
  if (request.vmClass == kContainerConfig && request.code == kContinue && transfers_.count(request.p[3]) != 0) {
    continueTransfer(request, reply);
    return reply;
  }
  if (request.vmClass == kContainerConfig && request.code == kStop && transfers_.count(request.p[3]) != 0) {
    stopTransfer(request, reply);
    return reply;
  }
  if (request.vmClass == kContainerConfig && fromScript(request, reply)) return reply;
  auto handler = handlers_.find(handlerKey(request.vmClass, request.code));
  if (handler != handlers_.end()) {
    handler->second(request, reply);
    // The first 64 bytes of the FIB are not for data. With a 512-byte FIB the room is 448, so a
    // 1284-byte reply becomes a transfer of 432, 432 and 420 bytes.
    const uint32_t room = request.fibSize > 64 ? request.fibSize - 64 : 0;
    if (reply.transport != 0 || reply.data.size() <= room) return reply;
    // A reply larger than the FIB travels in packets; the status word
    // arrives as the transfer's final status.
    SimScript packets;
    packets.packets = SimScript::Packets::NoData;
    packets.data = std::move(reply.data);
    packets.finalStatus = reply.r[0];
    SimCtReply first;
    startTransfer(request, packets, first);
    return first;
  }
  reply.transport = kNotSupported;
  return reply;
}

bool SimContainerEngine::fromScript(const SimCtRequest& request, SimCtReply& reply) {
  auto range = scripts_.equal_range(request.code);
  for (auto it = range.first; it != range.second; ++it) {
    const SimScript& script = it->second;
    if (script.p0 && *script.p0 != request.p[0]) continue;
    // The copy must come before the erase, which destroys the entry that script refers to.
    SimScript chosen = script;
    if (script.once) scripts_.erase(it);
    if (chosen.packets == SimScript::Packets::Single) {
      reply.transport = chosen.transport;
      std::copy(chosen.r, chosen.r + 4, reply.r);
      reply.packetSize = chosen.packetSize;
      reply.data = chosen.data;
    } else {
      startTransfer(request, chosen, reply);
    }
    return true;
  }
  return false;
}

void SimContainerEngine::startTransfer(const SimCtRequest& request, const SimScript& script, SimCtReply& reply) {
  Transfer transfer;
  transfer.data = script.data;
  transfer.stopR0 = script.stopR0;
  bool withData = script.packets == SimScript::Packets::WithData;
  transfer.withData = withData;
  uint32_t room = request.fibSize > 64 ? request.fibSize - 64 : 0;
  // A slice set by the script wins; otherwise a first packet with data is capped by the FIB's
  // room: packet size 4096 in a 2048-byte FIB gives 1984.
  transfer.slice = script.slice != 0 ? script.slice
                   : withData && script.packetSize != 0 ? std::min(script.packetSize, room)
                                                        : librarySlice(request.fibSize);
  uint32_t handle = nextHandle_++;
  reply.transport = script.transport;
  reply.r[0] = withData ? 200 : 201;
  reply.r[1] = static_cast<uint32_t>(transfer.data.size());
  reply.r[2] = script.finalStatus;
  reply.r[3] = handle;
  reply.packetSize = withData ? script.packetSize : 0;
  if (withData) {
    size_t first = std::min<size_t>(transfer.slice, transfer.data.size());
    reply.data.assign(transfer.data.begin(), transfer.data.begin() + static_cast<long>(first));
    if (first >= transfer.data.size()) return;  // all in the first packet: no continuation follows
  }
  transfers_[handle] = std::move(transfer);
}

uint32_t SimContainerEngine::openTransfer(std::vector<uint8_t> data, uint32_t slice) {
  Transfer transfer;
  transfer.data = std::move(data);
  transfer.slice = slice;
  const uint32_t handle = nextHandle_++;
  transfers_[handle] = std::move(transfer);
  return handle;
}

void SimContainerEngine::continueTransfer(const SimCtRequest& request, SimCtReply& reply) {
  Transfer& transfer = transfers_[request.p[3]];
  // Fixed at the first continuation, so that later packet offsets stay consistent even if the FIB
  // size changes.
  if (transfer.slice == 0) transfer.slice = librarySlice(request.fibSize);
  uint64_t offset = static_cast<uint64_t>(request.packet) * transfer.slice;
  reply.r[3] = request.p[3];
  // A packet number past the end yields no data instead of reading beyond the buffer.
  size_t length = offset < transfer.data.size() ? std::min<size_t>(transfer.slice, transfer.data.size() - offset) : 0;
  if (length != 0) {
    reply.data.assign(transfer.data.begin() + static_cast<long>(offset),
                      transfer.data.begin() + static_cast<long>(offset + length));
  }
  if (transfer.withData && offset + length >= transfer.data.size()) transfers_.erase(request.p[3]);
}

void SimContainerEngine::stopTransfer(const SimCtRequest& request, SimCtReply& reply) {
  // The lookup would insert an empty transfer for an unknown handle; answer() checks that it
  // exists first.
  reply.r[0] = transfers_[request.p[3]].stopR0;
  reply.r[3] = kNoHandle;
  transfers_.erase(request.p[3]);
}

}  // namespace rezsim
STOR_NAMESPACE_END
