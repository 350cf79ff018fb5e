/*
 * Holds a resizable copy of one container record and answers questions about it by byte offset.
 * New data comes in through setRezInfo, which copies what it is given and then refreshes the
 * linked drive; linking a drive triggers the same refresh. The copy is padded to at least
 * CI_MIN_SIZE bytes, and member loops rely on componentCount to stay inside it.
 */
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"

#include <string.h>

#include <algorithm>

#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

QelLogicalDriveInfo::QelLogicalDriveInfo(const unsigned char* info, size_t size, const tag_REZ_CONTAINER_PARAMS* params,
                                         const tag_REZ_CONTAINER_PARAMS* mode)
    : record(CI_MIN_SIZE, 0) {
  // No drive is linked yet, so the refresh at the end of this call returns at once.
  setRezInfo(info, size, params, mode);
}

void QelLogicalDriveInfo::copyRecord(const unsigned char* info, size_t size) {
  // The members the record announces, bounded by the largest record a
  // controller gives and by what the caller's buffer holds; a buffer shorter
  // than the fixed part leaves the rest zero.
  const uint64_t announced = size >= CI_MEMBER_COUNT + 4 ? recordU32(info, CI_MEMBER_COUNT) : 0;
  // The smallest limit wins: if 5 members are announced but the buffer has room for 2, only 2 are
  // copied.
  const uint64_t members = std::min<uint64_t>({announced, CI_MAX_MEMBERS, CI_MemberRoom(size)});
  const size_t wanted = std::max<size_t>(CI_MIN_SIZE, CI_MEMBERS + CI_MEMBER_SIZE * members);
  record.assign(info, info + std::min(wanted, size));
  if (record.size() < CI_MIN_SIZE) record.resize(CI_MIN_SIZE, 0);
}

void QelLogicalDriveInfo::setRezInfo(const unsigned char* info, size_t size, const tag_REZ_CONTAINER_PARAMS* params,
                                     const tag_REZ_CONTAINER_PARAMS* mode) {
  // A null argument keeps the earlier value, so a caller can replace the cache words without
  // resending the record.
  if (params != nullptr) cacheParams = *params;
  if (mode != nullptr) cacheMode = *mode;
  if (info != nullptr) copyRecord(info, size);
  UpdateLogicalDrive();
}

void QelLogicalDriveInfo::setLogicalDrive(QelBasicLogicalDrive* drive) {
  logicalDrive = drive;
  UpdateLogicalDrive();
}

uint32_t QelLogicalDriveInfo::u32(size_t offset) const { return recordU32(record.data(), offset); }

void QelLogicalDriveInfo::setU32(size_t offset, uint32_t value) { setRecordU32(record.data(), offset, value); }

// The count word in the record can exceed the members that were copied, so loops must use this
// bounded value and not the raw word.
uint32_t QelLogicalDriveInfo::componentCount() const {
  return std::min<uint32_t>(u32(CI_MEMBER_COUNT), CI_MemberRoom(record.size()));
}

tag_REZ_CONTAINER QelLogicalDriveInfo::containerRef() const {
  tag_REZ_CONTAINER ref;
  memcpy(&ref, record.data() + CI_NUMBER, sizeof ref);
  return ref;
}

std::string QelLogicalDriveInfo::osDeviceName() const {
  const char* name = reinterpret_cast<const char*>(record.data() + LDI_DEVICE_NAME);
  // The name may fill its whole field without a terminator, so the length is limited to
  // LDI_DEVICE_NAME_SIZE.
  return std::string(name, strnlen(name, LDI_DEVICE_NAME_SIZE));
}

std::string QelLogicalDriveInfo::label() const {
  std::string text(reinterpret_cast<const char*>(record.data() + CI_NAME), CI_NAME_SIZE);
  // Cuts at the first zero byte before blanks are removed; a label of blanks only becomes empty.
  text.resize(strnlen(text.c_str(), CI_NAME_SIZE));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

EnumPriorityLevel QelLogicalDriveInfo::GetTaskPriority() const { return priorityFromRezDelay(rezContainerDelay()); }

bool QelLogicalDriveInfo::hasComponent(unsigned long number) const {
  for (uint32_t k = 0; k < componentCount(); ++k) {
    // The first word of a member entry is its container number.
    if (recordU32(component(k), 0) == number) return true;
  }
  return false;
}

// Changes only the record. The linked drive shows the new task word after the next refresh.
void QelLogicalDriveInfo::setOriginalMorphInfo(const REZ_CONTAINER_INFO_EXTND* other) {
  if (other == nullptr) return;
  // Original, source and destination: three 12-byte identifiers from 108.
  memcpy(record.data() + CI_MORPH_CONTAINER, other->bytes + CI_MORPH_CONTAINER, 36);
  setU32(LDI_TASK_IN_PROGRESS, recordU32(other->bytes, LDI_TASK_IN_PROGRESS));
}

EnumPriorityLevel QelGetTaskPriority(const QelLogicalDriveInfo* info) {
  return info != nullptr ? info->GetTaskPriority() : PRIORITY_HIGH;
}

STOR_NAMESPACE_END
