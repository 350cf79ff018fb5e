#pragma once
// What a simulated controller holds of its containers: the in-memory
// partition table (entries indexed from 1), the containers the firmware
// knows (configured or missing), and per drive its slice, its SliceMBR and
// its own partition table. SimContainerModel answers from it and changes it.

#include <stdint.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/StorFlavour.h"
#include "sim/containers/SimSsdPool.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// A 420-byte partition-table entry, built field by field.
struct SimPartition {
  std::array<uint8_t, 420> bytes{};

  SimPartition& u8(size_t offset, uint8_t v);
  SimPartition& u16(size_t offset, uint16_t v);
  SimPartition& u32(size_t offset, uint32_t v);
  SimPartition& u64(size_t offset, uint64_t v);
  // Inline: the model scans the whole table for most requests.
  uint32_t word(size_t offset) const { return recordU32(bytes.data(), offset); }
  uint64_t quad(size_t offset) const { return recordU64(bytes.data(), offset); }

  // Place on a slice: start and count in sectors (both the 32- and 64-bit forms).
  SimPartition& at(uint32_t slice, uint64_t start, uint64_t count);
  SimPartition& owner(uint32_t serial0, uint32_t serial1 = 0);
  // Member `index` of a one-level container of `members` members. The
  // controller also gives the member its own dead key (index + 1), the word
  // that names this one partition of the container in the set-dead command.
  SimPartition& primary(uint32_t type, uint16_t container, uint16_t members = 1, uint16_t index = 0);
  SimPartition& secondary(uint32_t type, uint16_t container, uint16_t members, uint16_t index);
  SimPartition& flags(uint32_t f);
  // A mirror half in use (mirror state word 2): a mirror whose halves carry
  // no state is one the firmware does not describe.
  SimPartition& mirrorInUse();
  SimPartition& age(uint32_t a);
  // Creation stamp: years since 1900, packed date and time (packedDateTime),
  // identity words.
  SimPartition& created(uint8_t year, uint32_t dateTime, uint32_t id0, uint32_t id1);
  // The firmware's packed creation date and time: month bits 0-3, day bits
  // 4-8, hour bits 10-15, minute bits 16-21, second bits 22-27.
  static constexpr uint32_t packedDateTime(uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                                           uint32_t second) {
    return (month & 0xFu) | (day & 0x1Fu) << 4 | (hour & 0x3Fu) << 10 | (minute & 0x3Fu) << 16 |
           (second & 0x3Fu) << 22;
  }

  uint32_t slice() const { return word(40); }
  uint16_t primaryContainer() const { return recordU16(bytes.data(), 52); }
  uint16_t secondaryContainer() const;
  uint32_t ownerId() const { return word(32); }
  uint16_t memberIndex() const;
  uint16_t deadKey() const;
  // Bit n: member n of the primary container is dead (the same mask on every
  // partition of the container).
  uint32_t deadMembers() const { return word(64); }
  bool isDeadMember() const { return memberIndex() < 32 && ((deadMembers() >> memberIndex()) & 1u) != 0; }
};
static_assert(sizeof(SimPartition) == 420, "the controller's partition entry");

enum class SimMbr { Cookie, NoCookie, Unreadable };

struct SimSlice {
  SIM_OUTLINED_MEMBERS(SimSlice);

  uint32_t slice = 0;
  uint64_t size = 0x100000;  // sectors after the controller's data start
  uint32_t type = 6;
  SimMbr mbr = SimMbr::Cookie;
  std::vector<SimPartition> onDisk;
  std::array<uint8_t, 384> softwareSector{};
  // The drive that held the slice has gone: the firmware keeps the slice
  // under that drive's last address but lists no device for it.
  bool vanished = false;
  uint32_t lastBus = 0, lastTarget = 0;
};

struct SimContainer {
  SIM_OUTLINED_MEMBERS(SimContainer);

  uint32_t number = 0;
  uint32_t uid = 0;
  uint32_t type = 1;         // firmware type (1 volume, 2 mirror, 3 stripe, 4 RAID 5, 18 RAID 6 ...)
  bool present = true;       // false: missing, known only by its partitions
  bool offline = false;      // listed in the offline logical-device list
  bool cachePoolMember = false;
  uint32_t offlineNumber = 0xFFFFFFFFu;  // containerNum the offline record reports
  uint64_t blocks = 0;       // 0: the sum of its partitions
  std::string name;
  uint16_t userFlags = 0;
  bool locked = false;
  bool readOnly = false;
  uint32_t mirrorDelay = 0;
  std::array<uint8_t, 96> snapshotInfo{};
  std::array<uint8_t, 384> snapshotMap{};
  bool hasSnapshotMap = true;
  std::array<uint8_t, 8> badStripe{};
  bool hasBadStripes = false;
  // The container record beyond members and size: stripe blocks (532),
  // flag word (12) and byte 17, related container numbers (540-556) and
  // the snapshot flag bytes (557-559). The read-only and locked flags are
  // the flag word's bits 28 and 31.
  uint32_t stripeBlocks = 0;
  uint32_t recordFlags = 0;
  uint8_t recordByte17 = 0;
  std::array<uint32_t, 5> related{};
  std::array<uint8_t, 3> snapshotFlags{};
  // Member slots by table index (0: an empty slot), when the members are not
  // simply the partitions that name the container as their owner.
  std::vector<uint32_t> slots;
  // The logical-device record: its fault state (96) and the word at 100.
  uint32_t faultState = 0;
  uint32_t word100 = 0;
  // Further words of the logical-device record by byte position (its RAID
  // code at 48, the running task at 120, the morph partners' handles at 224
  // and 228), written over what the model puts there.
  std::map<size_t, uint32_t> logDevWords;
  // Initialised by the quick method: bit 2 of the logical-device record's
  // performance word.
  bool quickInit = false;
  // Power management (CT 246): switch and timers as last set, reported in
  // the logical-device record's extension words.
  bool pmEnabled = false;
  uint32_t pmStandby = 0;
  uint32_t pmOff = 0;
  uint32_t pmVerify = 0;
  // Cache settings as last set (CT 111; SimCacheCommands.cpp): the read
  // word (bit 0 on) and the write word (bit 1 on, bit 0 on while the cache
  // is protected). The controller runs them as its cache modes.
  uint32_t readCache = 0;
  uint32_t writeCache = 0;
  // Erasures (CT 59) of the file-system area and of the whole container.
  uint32_t fileSystemErasures = 0;
  uint32_t wholeErasures = 0;
};

struct SimContainerSetup {
  SIM_OUTLINED_MEMBERS(SimContainerSetup);

  bool newestCommands = true;    // 420-byte partition commands, CT 178, lists
  bool formTwoCommands = true;   // 196-byte partition commands
  uint32_t tableSize = 64;
  std::vector<SimPartition> table;  // index = table index; entry 0 unused
  std::vector<SimSlice> slices;
  std::vector<SimContainer> containers;
  bool verifyOn = false;
  uint32_t verifyPriority = 2;
  uint32_t autoFailover = 4;  // the option word: bit 2 set while automatic failover is on
  // Instant mode: a member rebuilt onto a spare is whole at once. Off, the
  // rebuild is a job that runs with the clock (SimRebuild.cpp), as a
  // controller rebuilds.
  bool instantRebuild = true;
  std::vector<int32_t> cachePoolList;  // CT 254 op 13: numbers, 0-terminated by the model
  SimSsdPool ssdPool;                  // the rest of CT 254 (SimSsdCachePool.cpp)
  SimDriveOperations driveOperations;  // CT 6 and CT 251 (SimPhysicalDeviceOperation.cpp)
  // Cache buffer words by container number, whether or not the container
  // exists (CT 112 reports them, CT 132 clears one).
  std::map<uint32_t, uint32_t> cacheBuffers;

  // Whether a partition on the slice belongs to a container the firmware
  // has configured: the drive holds a logical drive.
  bool carriesContainer(uint32_t slice) const;
};

}  // namespace rezsim
STOR_NAMESPACE_END
