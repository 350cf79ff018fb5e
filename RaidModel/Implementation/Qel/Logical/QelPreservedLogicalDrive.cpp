/*
 * Turns one raw entry of the controller's preserved-cache list into a tree object and lets the
 * data it stands for be discarded. The constructor reads the entry's fields by byte offset and
 * passes them to the base class, which supplies the container number again when the discard runs.
 * The adapter is only borrowed and is needed by that discard, so it must still exist then.
 */
#include "RaidModel/Implementation/Qel/Logical/QelPreservedLogicalDrive.h"

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

QelPreservedLogicalDrive::QelPreservedLogicalDrive(const _REZ_PRESERVED_CACHE_INFO_ENTRIES_V1& entry,
                                                   QelAdapter* adapter)
    : PreservedLogicalDrive(recordU16(entry.bytes, 0), recordU16(entry.bytes, 2), recordU32(entry.bytes, 4),
                            recordU64(entry.bytes, 8)),
      qelAdapter(adapter) {}

QelPreservedLogicalDrive::~QelPreservedLogicalDrive() {}

bool QelPreservedLogicalDrive::isInstanceOf(const char* name) const {
  return isClassName(name, "QelPreservedLogicalDrive") || PreservedLogicalDrive::isInstanceOf(name);
}

const char* QelPreservedLogicalDrive::typeName() const { return "QelPreservedLogicalDrive"; }

const char* QelPreservedLogicalDrive::serializedName() const { return "QelPreservedLogicalDrive"; }

Ret QelPreservedLogicalDrive::clearPreservedLogicalDriveCache() {
  // The outer helper supplies ret, and the inner one supplies the handle that the controller call
  // runs on.
  return qelRunOperation("QelPreservedLogicalDrive::clearPreservedLogicalDriveCache()", [&](Ret& ret) {
    // Discarding the controller's data is a change: it takes the write access.
    qelWithWriteHandle(qelAdapter, ret, [&](void* handle) {
      QEL_CALL_SUCCEEDED(ret, "RezClearPreservedLogicalDriveCache()",
                         RezClearPreservedLogicalDriveCache(handle, getContainerNumber()));
    });
  });
}

STOR_NAMESPACE_END
