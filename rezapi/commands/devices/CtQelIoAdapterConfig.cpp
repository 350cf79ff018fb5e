/*
 * Reads the controller's physical and logical devices into owned records and ties them together by
 * id. A full read empties the old records, fetches the physical devices, then the online logical
 * ones, then joins members to their parents and requests segments, and last adds the offline
 * records. Physical devices have to come first, because a segment looks for its drive among those
 * already loaded. Single re-reads replace or add one record and reuse the same linking step. The
 * context methods at the end check the option bit, create the configuration on first use and pass
 * the call on. Commands share one scratch buffer, so a reply must be copied into a record before
 * the next command is sent.
 */
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"

#include <string.h>

#include <algorithm>
#include <new>

#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/vocabulary/CtLogCommands.h"
#include "rezapi/commands/partitions/CtPartition.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

// The list buffer holds a count word and 1024 ids: 4 + 1024 * 4 = 4100 bytes. The I/O buffer is
// larger than both the 440-byte and the 432-byte device records it receives.
enum : uint32_t {
  CT_GET_PHYDEV_LIST = 247,
  CT_GET_PHYDEV_INFO = 248,
  LIST_BUFFER_SIZE = 4100,
  IO_BUFFER_SIZE = 4096,
  NO_PARENT = 0xFFFFFFFFu
};

// Maps a reply word to an API status: 218 is success, 219 gives 12, 226 gives 6 and anything else
// 37. The word 282 passes only with single set, which the re-read of one physical device does; in
// a full read it ends as 37.
unsigned int deviceStatus(uint32_t word, bool single = false) {
  if (word == 218 || (single && word == 282)) return REZ_STS_SUCCESS;
  if (word == 219) return 12;
  if (word == 226) return 6;
  return 37;
}

// Stored in the context as a plain function pointer next to the configuration, so that it can be
// deleted through that pointer.
void releaseConfig(RezQelIoAdapterConfig* config) { delete config; }

}  // namespace

// Copies a full 32 bytes, so the record must point at that many. The physical device stays null
// until FindPhyDevInfo finds one.
RezQelIoSegmentInfo::RezQelIoSegmentInfo(const unsigned char* record, RezQelIoLogDevInfo* logDev) : logDev_(logDev) {
  memcpy(bytes, record, sizeof bytes);
}

// Takes the first physical device with a matching id and links both ways. The device keeps this
// object's address, so the segment must not be moved to another place afterwards. Without a match
// nothing changes and phyDev() remains null.
void RezQelIoSegmentInfo::FindPhyDevInfo(RezQelIoAdapterConfig& config) {
  for (auto& phyDev : config.phyDevs) {
    if (phyDev->id() != phyDevId()) continue;
    phyDev->AppendSegment(this);
    phyDev_ = phyDev.get();
    return;
  }
}

RezQelIoPhyDevInfo::RezQelIoPhyDevInfo(const unsigned char* record) { memcpy(bytes, record, sizeof bytes); }

RezQelIoLogDevInfo::RezQelIoLogDevInfo(const unsigned char* record) { memcpy(bytes, record, sizeof bytes); }

// Sets both directions together. The member stays owned by the configuration's member list; only
// pointers are exchanged here.
void RezQelIoLogDevInfo::AddSecondLevel(RezQelIoLogDevInfo* member) {
  members.push_back(member);
  member->parent = this;
}

// Returns 1 when the buffer exists or could be made and 0 when memory ran out. An existing buffer
// keeps its old contents, which is why callers fill it with zeros before a command.
int RezQelIoAdapterConfig::AllocIoBuffer() {
  if (!ioBuffer_.empty()) return 1;
  try {
    ioBuffer_.assign(IO_BUFFER_SIZE, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// Drops the records but keeps both buffers, so the next read does not allocate them again.
void RezQelIoAdapterConfig::DeleteAll() {
  // Physical devices hold pointers to segments that the logical devices own.
  for (auto& phyDev : phyDevs) phyDev->segments.clear();
  topLogDevs.clear();
  memberLogDevs.clear();
  phyDevs.clear();
}

unsigned int RezQelIoAdapterConfig::GetConfig() {
  RezApiEntryExit trace("RezQelIoAdapterConfig::GetConfig");
  DeleteAll();
  unsigned int phy = GetPhyDevInfo();
  unsigned int log = GetLogDevInfo();
  // A logical failure hides a physical one. With 12 from the physical read and success from the
  // logical read the result is 12; if the logical read gives 37, the result is 37.
  return log == REZ_STS_SUCCESS ? phy : log;
}

unsigned int RezQelIoAdapterConfig::GetPhyDevInfo() {
  RezApiEntryExit trace("RezQelIoAdapterConfig::GetPhyDevInfo");
  if (listBuffer_.empty()) listBuffer_.assign(LIST_BUFFER_SIZE, 0);
  uint32_t w0 = 0;
  CT_SendReceiveFIB(ctx_, CT_GET_PHYDEV_LIST, &w0, nullptr, nullptr, nullptr, 0, listBuffer_.data(),
                    LIST_BUFFER_SIZE, 1);
  unsigned int status = deviceStatus(w0);
  if (status != REZ_STS_SUCCESS) {
    // The count is set to zero so that the buffer does not present a refused reply as a list of
    // ids.
    setRecordU32(listBuffer_.data(), 0, 0);
    return status;
  }
  // The count comes from the controller and is capped at 1024, the number of ids the buffer can
  // hold. With i = 1023 the id is read at offset 4096, the last word of the 4100 bytes.
  const uint32_t count = std::min(recordU32(listBuffer_.data(), 0), QELIO_MAX_PHYDEV_IDS);
  setRecordU32(listBuffer_.data(), 0, count);
  if (AllocIoBuffer() == 0) return REZ_STS_CT_NO_MEMORY;
  unsigned int result = REZ_STS_SUCCESS;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = recordU32(listBuffer_.data(), 4 + 4 * static_cast<size_t>(i));
    std::fill(ioBuffer_.begin(), ioBuffer_.end(), 0);
    CT_SendReceiveFIB(ctx_, CT_GET_PHYDEV_INFO, &id, nullptr, nullptr, nullptr, 0, ioBuffer_.data(),
                      QELIO_PHYDEV_INFO_SIZE, 1);
    // The command has replaced the id by its reply word, so from here on id is a status.
    unsigned int one = deviceStatus(id);
    if (one != REZ_STS_SUCCESS) {
      // One refused device does not end the read. It is left out, the remaining ids are still
      // asked for, and the last failure becomes the result.
      result = one;
      continue;
    }
    phyDevs.push_back(std::make_unique<RezQelIoPhyDevInfo>(ioBuffer_.data()));
  }
  return result;
}

unsigned int RezQelIoAdapterConfig::GetSegmentInfo(RezQelIoLogDevInfo* device) {
  // The reply holds at most what the FIB buffer was sized for.
  const uint32_t count = std::min<uint32_t>(device->segmentCount(), 1024);
  // Room for an 8-byte header and 32 bytes per segment. Three segments need 104 bytes, and the
  // third record starts at 8 + 2 * 32 = 72.
  std::vector<unsigned char> buffer(static_cast<size_t>(count) * QELIO_SEGMENT64_INFO_SIZE + 8, 0);
  uint32_t w0 = device->id();
  uint32_t w1 = 0;
  uint32_t w2 = 0;
  CT_SendReceiveFIB(ctx_, CT_GET_LOGDEV_SEGMENT64_LIST, &w0, &w1, &w2, nullptr, 0, buffer.data(),
                    static_cast<unsigned int>(buffer.size()), 1);
  unsigned int status = deviceStatus(w0);
  if (status != REZ_STS_SUCCESS) return status;
  // The controller's own count, at offset 4, may differ from the device's. The smaller one is
  // used, so the loop stays within the buffer.
  const uint32_t replied = std::min(recordU32(buffer.data(), 4), count);
  for (uint32_t i = 0; i < replied; ++i) {
    auto segment = std::make_unique<RezQelIoSegmentInfo>(buffer.data() + 8 + QELIO_SEGMENT64_INFO_SIZE * i, device);
    // Linking before the move is fine because the unique_ptr hands over ownership only; the
    // segment keeps its address, and the pointer stored in the physical device stays valid.
    segment->FindPhyDevInfo(*this);
    device->AppendSegment(std::move(segment));
  }
  return REZ_STS_SUCCESS;
}

// Joins what is not joined yet, so it can run again after a re-read. status is changed only on a
// failure and otherwise keeps the value the caller brought.
void RezQelIoAdapterConfig::linkMembersAndSegments(unsigned int& status, bool lastRequestSucceeded) {
  for (auto& member : memberLogDevs) {
    // Members that already have a parent are skipped, otherwise a second run would enter them in
    // the parent's list twice.
    if (member->parent != nullptr) continue;
    for (auto& top : topLogDevs) {
      if (top->id() != member->parentId()) continue;
      top->AddSecondLevel(member.get());
      break;
    }
  }
  for (auto& top : topLogDevs) {
    // Only devices without segments are asked, so after a single re-read those that already have
    // theirs cost no further command.
    if (top->segments.empty()) {
      unsigned int s = GetSegmentInfo(top.get());
      if (s != REZ_STS_SUCCESS) status = s;
    }
  }
  for (auto& member : memberLogDevs) {
    if (!member->members.empty() || !member->segments.empty()) continue;
    unsigned int s = GetSegmentInfo(member.get());
    if (s != REZ_STS_SUCCESS) status = s;
  }
  // The offline records come after the linking loops, so this pass neither gives them a parent nor
  // requests their segments.
  if (!lastRequestSucceeded) return;
  for (uint32_t i = 0; i < CT_OfflineCount(ctx_); ++i) {
    const unsigned char* record = CT_OfflineInfo(ctx_, i);
    if (record == nullptr) break;
    auto device = std::make_unique<RezQelIoLogDevInfo>(record);
    (device->parentId() == NO_PARENT ? topLogDevs : memberLogDevs).push_back(std::move(device));
  }
}

unsigned int RezQelIoAdapterConfig::GetLogDevInfo() {
  RezApiEntryExit trace("RezQelIoAdapterConfig::GetLogDevInfo");
  CT_UpdateContainerLists(ctx_);
  if (AllocIoBuffer() == 0) return REZ_STS_CT_NO_MEMORY;
  unsigned int status = REZ_STS_SUCCESS;
  // Follows the latest request, not the whole loop. If the second of three devices fails and the
  // third succeeds, the offline records are still added, while status keeps the failure. With no
  // online devices it stays true.
  bool lastSucceeded = true;
  for (uint32_t i = 0; i < CT_OnlineCount(ctx_); ++i) {
    uint32_t w0 = CT_OnlineEntry(ctx_, i);
    uint32_t w1 = 0;
    // This command answers in its third word, not its first. The word starts as 218, the success
    // value.
    uint32_t w2 = 218;
    std::fill(ioBuffer_.begin(), ioBuffer_.end(), 0);
    CT_SendReceiveFIB(ctx_, CT_GET_LOGDEV_INFO, &w0, &w1, &w2, nullptr, 0, ioBuffer_.data(), QELIO_LOGDEV_INFO_SIZE,
                      1);
    unsigned int one = deviceStatus(w2);
    lastSucceeded = one == REZ_STS_SUCCESS;
    if (!lastSucceeded) {
      status = one;
      continue;
    }
    auto device = std::make_unique<RezQelIoLogDevInfo>(ioBuffer_.data());
    (device->parentId() == NO_PARENT ? topLogDevs : memberLogDevs).push_back(std::move(device));
  }
  linkMembersAndSegments(status, lastSucceeded);
  return status;
}

// position counts from 1, so 1 means phyDevs[0]. With 0 or a position past the end the command is
// still sent and judged, but the reply is not stored.
unsigned int RezQelIoAdapterConfig::GetSinglePhyDevInfo(unsigned id, unsigned position) {
  RezApiEntryExit trace("RezQelIoAdapterConfig::GetSinglePhyDevInfo");
  if (AllocIoBuffer() == 0) return REZ_STS_CT_NO_MEMORY;
  uint32_t w0 = id;
  std::fill(ioBuffer_.begin(), ioBuffer_.end(), 0);
  CT_SendReceiveFIB(ctx_, CT_GET_PHYDEV_INFO, &w0, nullptr, nullptr, nullptr, 0, ioBuffer_.data(),
                    QELIO_PHYDEV_INFO_SIZE, 1);
  unsigned int status = deviceStatus(w0, true);
  if (status != REZ_STS_SUCCESS) return status;
  if (position == 0 || position > phyDevs.size()) return REZ_STS_SUCCESS;
  // Segments that lay on the replaced record lose their physical device.
  auto& slot = phyDevs[position - 1];
  // This must run before the slot is replaced, since it finds the affected segments by the old
  // record's address and that record is destroyed by the assignment below.
  for (auto* lists : {&topLogDevs, &memberLogDevs}) {
    for (auto& logDev : *lists) {
      for (auto& segment : logDev->segments) {
        // Assigning a newly built segment resets its physical device to null while the object
        // stays where it is. The bytes go through a temporary, so they are copied before being
        // overwritten.
        if (segment->phyDev() == slot.get()) *segment = RezQelIoSegmentInfo(segment->bytes, logDev.get());
      }
    }
  }
  slot = std::make_unique<RezQelIoPhyDevInfo>(ioBuffer_.data());
  return REZ_STS_SUCCESS;
}

unsigned int RezQelIoAdapterConfig::GetSingleLogDevInfo(unsigned id, unsigned position) {
  RezApiEntryExit trace("RezQelIoAdapterConfig::GetSingleLogDevInfo");
  if (AllocIoBuffer() == 0) return REZ_STS_CT_NO_MEMORY;
  uint32_t w0 = id;
  uint32_t w1 = 0;
  uint32_t w2 = 218;
  std::fill(ioBuffer_.begin(), ioBuffer_.end(), 0);
  CT_SendReceiveFIB(ctx_, CT_GET_LOGDEV_INFO, &w0, &w1, &w2, nullptr, 0, ioBuffer_.data(), QELIO_LOGDEV_INFO_SIZE, 1);
  unsigned int status = deviceStatus(w2);
  if (status != REZ_STS_SUCCESS) return status;
  auto device = std::make_unique<RezQelIoLogDevInfo>(ioBuffer_.data());
  // A member is appended and position plays no part. A top-level device is stored only when
  // position, counted from 1, names an existing entry; otherwise it is dropped.
  if (device->parentId() != NO_PARENT) {
    memberLogDevs.push_back(std::move(device));
  } else if (position != 0 && position <= topLogDevs.size()) {
    for (auto& member : memberLogDevs) {
      // The members must let go of the old parent before it is destroyed. With a null parent they
      // are picked up again by the linking step, which compares ids with the new record.
      if (member->parent == topLogDevs[position - 1].get()) member->parent = nullptr;
    }
    topLogDevs[position - 1] = std::move(device);
  }
  // Offline records are added only by a full read, so a single re-read does
  // not add them twice.
  linkMembersAndSegments(status, false);
  return status;
}

// Returns 31 without sending anything when the controller lacks the device commands. The
// configuration is created once and kept, and its release function is set in the same step so the
// two stay paired.
unsigned int REZAPI_CONTEXT::GetQelIoConfig() {
  if ((generalInfo.supportedOptions3() & OPTIONS3_DEVICE_COMMANDS) == 0) return 31;
  if (pQelIoConfig == nullptr) {
    pQelIoConfig = new (std::nothrow) RezQelIoAdapterConfig(this);
    if (pQelIoConfig == nullptr) return REZ_STS_CT_NO_MEMORY;
    fnReleaseQelIoConfig = releaseConfig;
  }
  return pQelIoConfig->GetConfig();
}

// Does not need a full read first: a configuration created here has no physical devices, so the
// reply is judged but not stored.
unsigned int REZAPI_CONTEXT::GetSinglePhyDevConfig(unsigned id, unsigned position) {
  if ((generalInfo.supportedOptions3() & OPTIONS3_DEVICE_COMMANDS) == 0) return 31;
  if (pQelIoConfig == nullptr) {
    pQelIoConfig = new (std::nothrow) RezQelIoAdapterConfig(this);
    if (pQelIoConfig == nullptr) return REZ_STS_CT_NO_MEMORY;
    fnReleaseQelIoConfig = releaseConfig;
  }
  return pQelIoConfig->GetSinglePhyDevInfo(id, position);
}

// On a new configuration a member is still stored, since members need no existing position.
unsigned int REZAPI_CONTEXT::GetSingleLogDevConfig(unsigned id, unsigned position) {
  if ((generalInfo.supportedOptions3() & OPTIONS3_DEVICE_COMMANDS) == 0) return 31;
  if (pQelIoConfig == nullptr) {
    pQelIoConfig = new (std::nothrow) RezQelIoAdapterConfig(this);
    if (pQelIoConfig == nullptr) return REZ_STS_CT_NO_MEMORY;
    fnReleaseQelIoConfig = releaseConfig;
  }
  return pQelIoConfig->GetSingleLogDevInfo(id, position);
}

STOR_NAMESPACE_END
