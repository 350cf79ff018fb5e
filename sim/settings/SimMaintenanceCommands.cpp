// Container commands of controller maintenance: pause (65) and release (66)
// of host I/O with the paused state that FIB 704 reports, the preserved-cache
// list (262 header, 259 entries) and discard (258), the controller-wide
// device cache policy (239 read, 238 change), the NVSRAM clear (class 23,
// sub-command 10), copy-back (216) and the alarm
// (190 state, 191 enable, 192 sound on or off).

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

// Registers the handlers that answer a host's maintenance requests from fields of spec_.firmware.
// A handler takes its arguments from request.p or request.payload, puts its answer code in
// reply.r[0] and may add result words or data bytes. State kept between requests links them: a
// pause or release changes what later FIB 704 polls report, a discard shortens the next entry
// list, and the two alarm writes change the word that the alarm query reads back.
STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kNvsramAccess = 23;
constexpr uint32_t kMaintenanceNotFound = 226;
constexpr uint32_t kAlarmOk = 1;
constexpr uint32_t kAlarmBadParameter = 2;
constexpr uint32_t kAlarmDisabled = 3;
constexpr uint32_t kNoAlarm = 4;
constexpr uint32_t kAlarmOption = 1u << 11;

}  // namespace

void SimController::installMaintenanceCommands() {
  SimContainerEngine& e = engine_;
  e.addHandler(kContainerConfig, 65, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimSettings& s = spec_.firmware.settings;
    s.pauseRequests.push_back(request.p[0]);
    reply.r[0] = s.pauseAnswer;
    // Only 173 counts as paused; with another configured answer, such as 432, the request is
    // recorded but the paused state stays as it was.
    if (s.pauseAnswer == 173) s.ioPaused = true;
  });
  e.addHandler(kContainerConfig, 66, [this](const SimCtRequest&, SimCtReply& reply) {
    SimSettings& s = spec_.firmware.settings;
    s.ioPaused = false;
    // Restarts the drain countdown: with releasePolls at 2, the next two FIB 704 polls still
    // report paused and the third reports 0, unless another pause holds.
    s.pausedPollsLeft = s.releasePolls;
    reply.r[0] = s.releaseAnswer;
  });
  addFibHandler(704, [this](unsigned char* fib, uint32_t fibSize) {
    SimSettings& s = spec_.firmware.settings;
    ++s.pausePolls;
    bool paused = spec_.firmware.paused || s.ioPaused;
    if (!paused && s.pausedPollsLeft != 0) {
      paused = true;
      // A negative count is not stepped down, so it stays non-zero and polls keep answering paused
      // until another release reloads it.
      if (s.pausedPollsLeft > 0) --s.pausedPollsLeft;
    }
    memset(fib + 32, 0, fibSize - 32);
    setRecordU32(fib, 32, paused ? 1 : 0);
  });

  e.addHandler(kContainerConfig, 262, [this](const SimCtRequest&, SimCtReply& reply) {
    const SimSettings& s = spec_.firmware.settings;
    reply.r[0] = kSuccess;
    reply.r[1] = s.preservedVersion;
    // An announced count may differ from the number of entries command 259 sends, so a host can be
    // shown a header that disagrees with its list.
    reply.r[2] = s.preservedAnnouncedCount ? *s.preservedAnnouncedCount
                                           : static_cast<uint32_t>(s.preservedEntries.size());
    reply.r[3] = s.preservedExtra;
  });
  e.addHandler(kContainerConfig, 259, [this](const SimCtRequest&, SimCtReply& reply) {
    const SimSettings& s = spec_.firmware.settings;
    reply.r[0] = kSuccess;
    for (const auto& entry : s.preservedEntries) reply.data.insert(reply.data.end(), entry.begin(), entry.end());
  });
  e.addHandler(kContainerConfig, 258, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimSettings& s = spec_.firmware.settings;
    for (auto it = s.preservedEntries.begin(); it != s.preservedEntries.end(); ++it) {
      if (recordU16(it->data(), 0) != request.p[0]) continue;
      // Erasing invalidates the iterator, so the handler must leave the loop here; of two entries
      // with the same leading 16-bit number, one request removes just the first.
      s.preservedEntries.erase(it);
      s.preservedCleared.push_back(request.p[0]);
      reply.r[0] = kSuccess;
      return;
    }
    reply.r[0] = kMaintenanceNotFound;
  });

  e.addHandler(kContainerConfig, 239, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = kSuccess;
    reply.r[1] = spec_.firmware.settings.deviceCachePolicy;
  });
  e.addHandler(kContainerConfig, 238, [this](const SimCtRequest& request, SimCtReply& reply) {
    if (request.p[0] != 0 || request.p[1] > 3) {
      reply.r[0] = kFailed;
      return;
    }
    spec_.firmware.settings.deviceCachePolicy = request.p[1];
    reply.r[0] = kSuccess;
  });

  e.addHandler(kNvsramAccess, 10, [this](const SimCtRequest&, SimCtReply& reply) {
    ++spec_.firmware.settings.nvsramClears;
    reply.r[0] = kSuccess;
  });

  e.addHandler(kContainerConfig, 216, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimSettings& s = spec_.firmware.settings;
    if (request.p[0] == 2) {
      reply.r[0] = s.copyback;
    } else if (request.p[0] <= 1) {
      s.copyback = request.p[0];
      reply.r[0] = kSuccess;
    } else {
      reply.r[0] = kFailed;
    }
  });

  e.addHandler(kContainerConfig, 190, [this](const SimCtRequest& request, SimCtReply& reply) {
    if ((spec_.identity.adapterOptions & kAlarmOption) == 0) {
      reply.r[0] = kNoAlarm;
      return;
    }
    // A wrong sub-command changes the code only; the 8-byte record is filled either way, flags in
    // byte 0 and the sound value at offset 4.
    reply.r[0] = request.p[0] == 1 ? kAlarmOk : kAlarmBadParameter;
    reply.data.assign(8, 0);
    reply.data[0] = static_cast<uint8_t>(spec_.firmware.alarmWord);
    setRecordU32(reply.data.data(), 4, static_cast<uint32_t>(spec_.firmware.settings.alarmSound));
  });
  // The alarm writes (191, 192) answer "no alarm" on a controller without
  // one and refuse anything but sub-command 1 with an 8-byte record.
  auto acceptsAlarmWrite = [this](const SimCtRequest& request, SimCtReply& reply) {
    if ((spec_.identity.adapterOptions & kAlarmOption) == 0) {
      reply.r[0] = kNoAlarm;
      return false;
    }
    // The size check is what lets both handlers read payload[0] and the word at offset 4 without
    // checking again.
    if (request.p[0] != 1 || request.payload.size() < 8) {
      reply.r[0] = kAlarmBadParameter;
      return false;
    }
    return true;
  };
  // The check is captured by value because the handler runs after this function has returned, when
  // a reference to the local lambda would dangle.
  e.addHandler(kContainerConfig, 191, [this, acceptsAlarmWrite](const SimCtRequest& request, SimCtReply& reply) {
    if (!acceptsAlarmWrite(request, reply)) return;
    uint32_t& flags = spec_.firmware.alarmWord;
    // Disabling clears the sounding bit as well, so 0x03 becomes 0x00; enabling from 0x00 gives
    // 0x02, enabled but silent.
    flags = (request.payload[0] & 0x02) != 0 ? (flags | 0x02) : (flags & ~0x03u);
    reply.r[0] = kAlarmOk;
  });
  e.addHandler(kContainerConfig, 192, [this, acceptsAlarmWrite](const SimCtRequest& request, SimCtReply& reply) {
    if (!acceptsAlarmWrite(request, reply)) return;
    uint32_t& flags = spec_.firmware.alarmWord;
    if ((flags & 0x02) == 0) {
      reply.r[0] = kAlarmDisabled;
      return;
    }
    const bool sound = (request.payload[0] & 0x01) != 0;
    flags = sound ? (flags | 0x01) : (flags & ~0x01u);
    // Switching off leaves the stored value alone, so command 190 still reports the sound of the
    // last switch-on.
    if (sound) spec_.firmware.settings.alarmSound = static_cast<int32_t>(recordU32(request.payload.data(), 4));
    reply.r[0] = kAlarmOk;
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
