#pragma once
// The simulated tiering driver's state: what it reports and what requests
// change. It is kept as text (JovSimStateText.cpp) between requests.

#include <stdint.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace jovsim {

// What the driver's limits allow.
constexpr size_t kMaxDevices = 256, kMaxPools = 4, kMaxPoolMembers = 8, kMaxVolumes = 2, kMaxVolumeMembers = 2;
constexpr size_t kMaxEventsPerReply = 256;

struct DaemonInfo {
  std::string productName = "jovsim tiering driver";
  uint16_t majorVersion = 1, minorVersion = 0, buildNumber = 0;
  uint32_t features = 0x370, adjustments = 0x30017, chunkSizes = 0x888;
  uint8_t maxLevels = 2, maxVolumes = kMaxVolumes, maxPools = kMaxPools;
  uint16_t limit1 = kMaxDevices, limit2 = kMaxPoolMembers;
  uint8_t enabled = 1;
};

struct Device {
  std::string name, serial, wwid, vendor, model;
  uint64_t capacity = 0;
  uint16_t number = 0;
  uint8_t type = 0, properties = 0, interfaceType = 0, status = 1;
};
constexpr uint8_t kDeviceInPool = 0x01;

struct PoolMember {
  std::string serial;
  uint64_t firstStart = 0, firstEnd = 0;
  uint8_t ranges = 1;
};

struct Pool {
  uint32_t id = 0;
  std::string name, description;
  uint8_t status = 1;
  std::vector<PoolMember> members;
  uint64_t capacity = 0, used = 0, chunkSize = 0;
  uint8_t level = 1, flags = 0;
};

struct VolumeMember {
  uint32_t poolId = 0;
  uint64_t maxChunks = 0, usedSize = 0;
};

// The statistics counters in the order of the driver's statistics record.
constexpr size_t kStatCounters = 12;

struct Volume {
  uint32_t id = 0;
  std::string name, description;
  uint64_t capacity = 0;
  std::vector<VolumeMember> members;
  uint32_t features = 0, maxMoveChunks = 0, moveThreshold = 0, statsSetting = 0, poolsSupported = 2;
  uint8_t state = 1, knob = 2;
  std::array<uint64_t, kStatCounters> counters{};
};

struct Event {
  uint64_t time = 0;
  uint16_t code = 0;
  std::string text;
  uint32_t id = 0;
  uint16_t action = 0;
  uint8_t value = 0;
};

enum class FaultKind { Call = 1, Status = 2, Counts = 3, Unterminated = 4 };

// A fault may be kept for the requests on one object (a volume's statistics,
// say) and let the requests on other objects through.
constexpr uint64_t kAnyObject = UINT64_MAX;

struct Fault {
  uint32_t code = 0;
  FaultKind kind = FaultKind::Call;
  uint32_t value = 0;
  bool always = false;
  uint64_t object = kAnyObject;
};

struct State {
  DaemonInfo info;
  std::vector<Device> devices;
  std::vector<Pool> pools;
  std::vector<Volume> volumes;
  std::deque<Event> events;
  std::vector<Fault> faults;
  uint32_t nextId = 1;
};

// Text form of a state; parseState names the line of the first fault.
std::string formatState(const State& state);
bool parseState(const std::string& text, State& state, std::string& error);

// Positions of the statistics counters.
enum StatCounter : size_t {
  kSsdChunks = 0,
  kSsdExtraChunks = 1,
  kHddChunks = 2,
  kFirstIoCounter = 4,
  kLastIoCounter = 9,
  kChunkSize = 10,
  kTotalChunks = 11,
};

}  // namespace jovsim
