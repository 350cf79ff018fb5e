/*
 * Holds device records as raw byte images and reads their fields at fixed offsets when asked. The
 * configuration owns physical and logical devices, and a logical device owns its segments; links
 * between records are plain pointers. Those pointers stay usable while the vectors grow because
 * the records themselves live on the heap behind unique_ptr. Filling starts with GetConfig or one
 * of the single reads, which then link records by comparing ids.
 */
#pragma once
// The controller's device configuration as the context keeps it
// (RezQelIoAdapterConfig): physical devices, top-level and member logical
// devices and the segments that place each logical device on physical
// devices, read with CT 247/248, 234 and 249 and linked to each other.

#include <stdint.h>

#include <memory>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
class RezQelIoAdapterConfig;
class RezQelIoLogDevInfo;
class RezQelIoPhyDevInfo;

constexpr uint32_t QELIO_PHYDEV_INFO_SIZE = 440;
constexpr uint32_t QELIO_LOGDEV_INFO_SIZE = 432;
constexpr uint32_t QELIO_SEGMENT64_INFO_SIZE = 32;
// Also the cap on the controller's id count; the list buffer is sized for exactly this many ids
// after its count word.
constexpr uint32_t QELIO_MAX_PHYDEV_IDS = 1024;

class RezQelIoSegmentInfo {
 public:
  explicit RezQelIoSegmentInfo(const unsigned char* record, RezQelIoLogDevInfo* logDev);
  // Links the segment to the physical device it lies on, if the
  // configuration has it.
  void FindPhyDevInfo(RezQelIoAdapterConfig& config);
  uint32_t phyDevId() const { return recordU32(bytes, 0); }
  RezQelIoLogDevInfo* logDev() const { return logDev_; }
  // Null until FindPhyDevInfo has matched a device, and null again when that device's record is
  // replaced, so callers have to test it.
  RezQelIoPhyDevInfo* phyDev() const { return phyDev_; }
  unsigned char bytes[QELIO_SEGMENT64_INFO_SIZE];

 private:
  RezQelIoLogDevInfo* logDev_;
  RezQelIoPhyDevInfo* phyDev_ = nullptr;
};

class RezQelIoPhyDevInfo {
 public:
  explicit RezQelIoPhyDevInfo(const unsigned char* record);
  void AppendSegment(RezQelIoSegmentInfo* segment) { segments.push_back(segment); }
  uint32_t id() const { return recordU32(bytes, 8); }
  // Reads the same word as id().
  uint32_t deviceHandle() const { return recordU32(bytes, 8); }
  uint32_t bus() const { return recordU32(bytes, 12); }
  uint32_t target() const { return recordU32(bytes, 16); }
  uint8_t lun() const { return bytes[24]; }
  // The controller's slice number of the drive.
  uint32_t slice() const { return recordU32(bytes, 28); }
  uint8_t locationKind() const { return bytes[37]; }
  uint64_t sliceSize() const { return recordU64(bytes, 48); }
  uint64_t maxSliceSize() const { return recordU64(bytes, 56); }
  unsigned char bytes[QELIO_PHYDEV_INFO_SIZE];
  // Filled by FindPhyDevInfo with segments that belong to logical devices, so it has to be cleared
  // before those devices are freed.
  std::vector<RezQelIoSegmentInfo*> segments;  // not owned
};

class RezQelIoLogDevInfo {
 public:
  explicit RezQelIoLogDevInfo(const unsigned char* record);
  void AppendSegment(std::unique_ptr<RezQelIoSegmentInfo> segment) { segments.push_back(std::move(segment)); }
  void AddSecondLevel(RezQelIoLogDevInfo* member);
  uint32_t id() const { return recordU32(bytes, 16); }
  // 0xFFFFFFFF means no parent and puts the device in the top-level list; other values put it in
  // the member list.
  uint32_t parentId() const { return recordU32(bytes, 52); }
  // Sizes the segment request, which is capped at 1024 entries.
  uint32_t segmentCount() const { return recordU32(bytes, 56); }
  unsigned char bytes[QELIO_LOGDEV_INFO_SIZE];
  // Set by AddSecondLevel together with the parent's members entry. Null marks a member as still
  // to be linked.
  RezQelIoLogDevInfo* parent = nullptr;
  std::vector<std::unique_ptr<RezQelIoSegmentInfo>> segments;
  std::vector<RezQelIoLogDevInfo*> members;  // not owned
};

class RezQelIoAdapterConfig {
 public:
  explicit RezQelIoAdapterConfig(REZAPI_CONTEXT* ctx) : ctx_(ctx) {}

  unsigned int GetConfig();
  void DeleteAll();
  unsigned int GetPhyDevInfo();
  unsigned int GetLogDevInfo();
  unsigned int GetSegmentInfo(RezQelIoLogDevInfo* device);
  unsigned int GetSinglePhyDevInfo(unsigned id, unsigned position);
  unsigned int GetSingleLogDevInfo(unsigned id, unsigned position);
  int AllocIoBuffer();

  std::vector<std::unique_ptr<RezQelIoPhyDevInfo>> phyDevs;
  std::vector<std::unique_ptr<RezQelIoLogDevInfo>> topLogDevs;
  std::vector<std::unique_ptr<RezQelIoLogDevInfo>> memberLogDevs;

 private:
  // status is both input and output: it is overwritten only when a segment request fails.
  void linkMembersAndSegments(unsigned int& status, bool lastRequestSucceeded);
  REZAPI_CONTEXT* ctx_;
  // A count word followed by the physical device ids.
  std::vector<unsigned char> listBuffer_;
  // Scratch space for one device reply at a time; the next command overwrites it.
  std::vector<unsigned char> ioBuffer_;
};


STOR_NAMESPACE_END
