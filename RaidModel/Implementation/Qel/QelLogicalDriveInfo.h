#pragma once
// QelLogicalDriveInfo: the controller family's copy of one container's
// information record, kept by the controller object for each container of
// its logical drives. Its first 12 bytes are the container identifier.

#include <cstdint>
#include <vector>

#include "RaidLib/Util/EnumTaskValues.h"
#include "rezapi/RezContainerInfo.h"

STOR_NAMESPACE_BEGIN

struct QelLogicalDriveInfo {
  // Copies the fixed part and the members the record announces (bounded by
  // the largest record a controller gives).
  explicit QelLogicalDriveInfo(const REZ_CONTAINER_INFO_EXTND* info);

  const unsigned char* bytes() const { return record.data(); }
  uint32_t rezContainerDelay() const;
  // The task priority of the container's delay.
  EnumPriorityLevel GetTaskPriority() const;

  std::vector<unsigned char> record;
};

EnumPriorityLevel QelGetTaskPriority(const QelLogicalDriveInfo* info);

STOR_NAMESPACE_END
