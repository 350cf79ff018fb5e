#pragma once
// QelLogicalDriveInfo: the controller family's copy of one container's
// information record, with its cache parameters and cache mode, kept by the
// controller object for each container. The logical drive built for the
// container is linked to it; linking and every refresh derive the drive's
// visible state from the record (QelLogicalDriveUpdate.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "RaidLib/Util/EnumTaskValues.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

STOR_NAMESPACE_BEGIN

class QelBasicLogicalDrive;
class Writer;

// A container's cache parameters or cache mode: read word, write word, then
// eight bytes the family sends as zero.
struct tag_REZ_CONTAINER_PARAMS {
  uint32_t readFlags;
  uint32_t writeFlags;
  uint8_t reserved[8];
};
static_assert(sizeof(tag_REZ_CONTAINER_PARAMS) == 16, "two words and eight bytes");

struct QelLogicalDriveInfo {
  // Copies of what is given (null: zero parameters, an all-zero record).
  // The record is read from the caller's buffer of `size` bytes, as far as
  // its member count reaches within them.
  QelLogicalDriveInfo(const unsigned char* info, size_t size, const tag_REZ_CONTAINER_PARAMS* params = nullptr,
                      const tag_REZ_CONTAINER_PARAMS* mode = nullptr);
  // Keeps the drive link and copies the rest; a replica relinks with
  // relink().
  QelLogicalDriveInfo(const QelLogicalDriveInfo& other) = default;
  QelLogicalDriveInfo& operator=(const QelLogicalDriveInfo&) = delete;

  // Replaces what is given and refreshes the linked drive.
  void setRezInfo(const unsigned char* info, size_t size, const tag_REZ_CONTAINER_PARAMS* params,
                  const tag_REZ_CONTAINER_PARAMS* mode);
  // Links the drive and derives its state from the record.
  void setLogicalDrive(QelBasicLogicalDrive* drive);
  // Links the drive without deriving anything (a replica's copy).
  void relink(QelBasicLogicalDrive* drive) { logicalDrive = drive; }
  void UpdateLogicalDrive();
  EnumPriorityLevel GetTaskPriority() const;
  bool hasComponent(unsigned long number) const;
  // The morph original, source and destination identifiers and the
  // task-in-progress word from another record.
  void setOriginalMorphInfo(const REZ_CONTAINER_INFO_EXTND* other);
  void writeTo(Writer* writer) const;
  void writeToXML(Writer*) const {}

  // Record accessors.
  const unsigned char* bytes() const { return record.data(); }
  unsigned char* bytes() { return record.data(); }
  uint32_t u32(size_t offset) const;
  void setU32(size_t offset, uint32_t value);
  uint32_t containerNumber() const { return u32(CI_NUMBER); }
  uint32_t rezContainerDelay() const { return u32(CI_DELAY); }
  // The component count, bounded by the members the copy holds.
  uint32_t componentCount() const;
  unsigned char* component(uint32_t k) { return CI_Member(record.data(), k); }
  const unsigned char* component(uint32_t k) const { return CI_Member(const_cast<unsigned char*>(record.data()), k); }
  // The container identifier every container call names.
  tag_REZ_CONTAINER containerRef() const;
  // The host device name, bounded to its field.
  std::string osDeviceName() const;
  // The label without trailing blanks.
  std::string label() const;

  QelBasicLogicalDrive* logicalDrive = nullptr;  // not owned
  tag_REZ_CONTAINER_PARAMS cacheParams{};
  tag_REZ_CONTAINER_PARAMS cacheMode{};
  std::vector<unsigned char> record;

 private:
  void copyRecord(const unsigned char* info, size_t size);
};

EnumPriorityLevel QelGetTaskPriority(const QelLogicalDriveInfo* info);

// Offsets of the information record that the logical drive reads (the
// shared layout names some of them too, under the controller API's names).
enum : size_t {
  LDI_SLAVE_HALF = 180,
  LDI_TASK_IN_PROGRESS = 196,
  LDI_BUILD_NUMBER = 212,
  LDI_SPECIAL_FLAGS = 224,
  LDI_SNAPSHOT_PARTNER = 228,
  LDI_RAID5_NOT_REDUNDANT = 240,
  LDI_BOOT = 244,
  LDI_FS_EXPANDABLE = 248,
  LDI_NOT_FULL_DISK = 252,
  LDI_RAID5_INITIALLY_REDUNDANT = 256,
  LDI_ORPHAN_MORPH = 260,
  LDI_SYSTEM = 424,
  LDI_DEVICE_NAME = 428,
  LDI_DEVICE_NAME_SIZE = 50,
  LDI_QUICK_INIT = 480,
  LDI_SKIP_INIT = 484,
  LDI_UNCONFIG = 488,
  LDI_FLAGS = 492,
  LDI_BAD_STRIPES = 496,
  LDI_FORCE_ONLINE = 500,
  LDI_PM_FLAGS = 504,
  LDI_PM_STANDBY = 508,
  LDI_PM_OFF = 512,
  LDI_PM_VERIFY = 516,
  LDI_PM_STATE = 520,
  LDI_SSD_PREFERRED = 524,
  LDI_SSD_SETTING = 528,
  LDI_SSD_WC_PREFERRED = 532,
  LDI_SSD_WC_SETTING = 536,
  LDI_SSD_WC_PROTECTED = 540,
  LDI_SSD_WC_NO_BATTERY = 544,
  LDI_SSD_WC_NON_REDUNDANT = 548,
  LDI_IS_SSD_CACHE = 552,
  LDI_SSD_WC_POLICY = 556,
  LDI_BLOCK_SIZE = 560,
  // Component entry fields.
  LDC_BUS = 8,
  LDC_TARGET = 12,
  LDC_LUN = 16,
  LDC_START = 56,
  LDC_LENGTH = 64,
};

STOR_NAMESPACE_END
