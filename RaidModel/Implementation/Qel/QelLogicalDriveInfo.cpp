/*
 * Copies a container's record out of the caller's buffer, sized by its announced members, and
 * derives the task priority from its delay.
 */
#include "RaidModel/Implementation/Qel/QelLogicalDriveInfo.h"

#include <algorithm>

#include "RaidModel/Implementation/Qel/QelHelper.h"
#include "rezapi/ByteRecord.h"

STOR_NAMESPACE_BEGIN

QelLogicalDriveInfo::QelLogicalDriveInfo(const REZ_CONTAINER_INFO_EXTND* info) : record(CI_MIN_SIZE, 0) {
  if (info == nullptr) return;
  const uint64_t members = recordU32(info->bytes, CI_MEMBER_COUNT);
  const uint64_t maxMembers = (CI_FULL_SIZE - CI_MEMBERS) / CI_MEMBER_SIZE;
  // The member count comes from the record, so it is capped before it sets the copy length.
  const size_t size = std::max<size_t>(CI_MIN_SIZE, CI_MEMBERS + CI_MEMBER_SIZE * std::min(members, maxMembers));
  record.assign(info->bytes, info->bytes + size);
}

uint32_t QelLogicalDriveInfo::rezContainerDelay() const { return recordU32(record.data(), CI_DELAY); }

EnumPriorityLevel QelLogicalDriveInfo::GetTaskPriority() const { return priorityFromRezDelay(rezContainerDelay()); }

EnumPriorityLevel QelGetTaskPriority(const QelLogicalDriveInfo* info) {
  // Without a record the priority is high.
  return info != nullptr ? info->GetTaskPriority() : PRIORITY_HIGH;
}

STOR_NAMESPACE_END
