#pragma once
// The controller's run-time settings and service state as the simulated
// firmware keeps them: the 480-byte property block (VM 25 read, VM 26 one
// property changed), the parameter block of each performance mode (VM 28,
// VM 29), the error-tunable sets and active profile (VM 31-33), the pause
// state (FIB 704, container commands 65 and 66), the preserved-cache entries
// (container commands 262, 259, 258), the controller-wide device cache policy
// (238, 239), copy-back (216), the alarm flags (190-192), and the service
// FIBs: hardware diagnostics (915), SerDes (919), DFE (914), PBSI (916), CPLD
// (913), online diagnostic (800) and the battery (device sub-commands
// 0x30000, 0x700000, 0xA0000).

#include <stdint.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// One parameter set of a performance mode: the bytes of its 96-byte block
// from offset 4 on as the controller answers them.
struct SimSpmMode {
  uint8_t version = 1;
  bool userTunable = true;
  uint64_t mask = 0x00001FFF000000FFULL;
  std::array<uint8_t, 48> values{};
};

// The answers of FIB 915: a started test reports 2, a test id, its time
// budget in seconds and how its state can be asked (2: by polling); a start
// while a test runs reports 3. Each poll with the test's id reports 3 for
// `runningPolls` polls (-1: for ever), then `finalStatus` (4, 5 or 6) with
// the two result words.
struct SimDiagnostic {
  uint16_t timeBudget = 30;
  uint16_t pollMethod = 2;
  bool supported = true;                   // false: word 0 = 0xFF
  std::vector<uint32_t> unsupportedSubTasks;  // word 0 = 1, word 4 = 0xFF
  uint32_t testId = 0x51;
  int runningPolls = 2;
  uint32_t finalStatus = 4;
  uint16_t resultA = 0;
  uint16_t resultB = 0;
  int pollsAnswered = 0;  // counted by the simulator
  bool started = false;
};

struct SimSerdes {
  uint32_t status = 0;        // reply status word (offset 12)
  bool echoSubCommand = true; // false: the reply carries another sub-command
  uint8_t version = 1;
  std::map<uint32_t, uint64_t> values;  // by sub-command
};

struct SimBattery {
  bool present = true;   // false: the status query answers 31 (not supported)
  std::vector<uint8_t> status;     // 24-byte reply A (flags u16 at 22)
  std::vector<uint8_t> extended;   // 56-byte reply B
  uint32_t nextRecondition = 0;    // 4-byte reply C
  int32_t serial = 4321;           // 0x80000, 2 bytes; -1: refused
  int32_t rating = 0xFC18;  // 256, 2 bytes (mA below zero when bit 15 is set); -1: refused
  std::vector<uint8_t> gauge;      // 0x500000, 24 bytes of 16-bit values; empty: refused
};

struct SimSettings {
  SIM_OUTLINED_MEMBERS(SimSettings);

  // Property block; a set valid bit means the controller reports that property.
  std::array<uint8_t, 480> properties{};
  // The next VM 26 request is refused with this completion word and detail.
  std::optional<std::pair<uint32_t, uint32_t>> propertyRefusal;
  // Performance modes by number; a mode not listed answers completion 10004.
  std::map<uint8_t, SimSpmMode> spmModes;
  // Error tunables: 264 bytes per selector (two words, 256 values).
  std::map<uint8_t, std::vector<uint8_t>> tunableSets;
  uint8_t activeTunableSet = 1;
  std::optional<uint32_t> tunableReplyStatus;  // overrides the reply status
  std::array<uint32_t, 3> tunableReplyDetail{};  // detail words of a refused request
  // Pause: after a release FIB 704 still answers paused for releasePolls
  // polls (-1: for ever) while the controller drains.
  int releasePolls = 0;
  int pausedPollsLeft = 0;
  bool ioPaused = false;
  uint32_t pausePolls = 0;  // FIB 704 requests answered, counted by the simulator
  uint32_t pauseAnswer = 173;    // r0 of a pause; 432 while a rescan runs
  uint32_t releaseAnswer = 174;  // 175 when the release changed the configuration
  std::vector<uint32_t> pauseRequests;  // p0 of every pause, in order
  // Preserved cache: list version, extra word, the 16-byte entries; an
  // announced count overrides the number of entries in the list answer.
  uint32_t preservedVersion = 1;
  uint32_t preservedExtra = 0;
  std::vector<std::array<uint8_t, 16>> preservedEntries;
  std::optional<uint32_t> preservedAnnouncedCount;
  std::vector<uint32_t> preservedCleared;
  uint32_t deviceCachePolicy = 0;  // bit 1 and bit 0
  uint32_t nvsramClears = 0;
  std::vector<uint32_t> busResets;  // device sub-command 22, by bus       // VM 23 sub-command 10 requests, counted
  uint32_t copyback = 0;
  // Alarm (190-192): the flags byte is SimFirmware::alarmWord (bit 0
  // sounding, bit 1 enabled); the sound value of the last switch-on.
  int32_t alarmSound = 0;
  SimDiagnostic diagnostic;
  SimSerdes serdes;
  std::array<uint8_t, 101> dfeValues{};
  uint32_t dfeStatus = 0;
  uint8_t dfeVersion = 1;
  // PBSI (FIB 916): sub-command 0 reads and 1 changes the two configuration
  // bytes (kept in SimFirmware::fib916, which the open reads too); others
  // answer 3. A set status overrides the answer.
  std::optional<uint32_t> pbsiStatus;
  uint32_t cpldAnswer = 218;       // reply word 2
  uint32_t cpldError = 0;          // reply word 0
  std::vector<std::pair<uint32_t, uint32_t>> cpldRequests;  // words 2 and 3
  uint32_t onlineDiagnosticFlag = 0;
  uint32_t onlineDiagnostics = 0;
  SimBattery battery;
};

}  // namespace rezsim
STOR_NAMESPACE_END
