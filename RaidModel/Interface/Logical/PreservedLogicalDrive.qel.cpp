/*
 * Constructs the tree node for one preserved-cache entry and answers questions about its type. The
 * four values are set in the initialiser lists, and no method here changes them afterwards.
 * Clearing the cache is not supported at this level.
 */
#include "RaidModel/Interface/Logical/PreservedLogicalDrive.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"

STOR_NAMESPACE_BEGIN

PreservedLogicalDrive::PreservedLogicalDrive()
    : containerNumber(0), entryValue2(0), entryValue3(STORID_UNSET), entryValue4(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "PreservedLogicalDrive::PreservedLogicalDrive()");
}

// Stores the values as given, without a range check; comparePreservedLogicalDrive later sorts such
// nodes by containerNumber.
PreservedLogicalDrive::PreservedLogicalDrive(unsigned int container, unsigned int value2, uint32_t value3,
                                             uint64_t value4)
    : containerNumber(container), entryValue2(value2), entryValue3(value3), entryValue4(value4) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "PreservedLogicalDrive::PreservedLogicalDrive(UINT, UINT, UINT32, UINT64)");
}

// A node of its own: RaidObject's copy would share the source's tree links.
PreservedLogicalDrive::PreservedLogicalDrive(const PreservedLogicalDrive& other)
    : RaidObject(),
      containerNumber(other.containerNumber),
      entryValue2(other.entryValue2),
      entryValue3(other.entryValue3),
      entryValue4(other.entryValue4) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "PreservedLogicalDrive::PreservedLogicalDrive(const PreservedLogicalDrive &right)");
}

// The members are plain integers, so there is nothing to release here.
PreservedLogicalDrive::~PreservedLogicalDrive() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "PreservedLogicalDrive::~PreservedLogicalDrive()");
}

// Checks its own name first and then asks the base, so the node also answers to its base names.
bool PreservedLogicalDrive::isInstanceOf(const char* name) const {
  if (isClassName(name, "PreservedLogicalDrive")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* PreservedLogicalDrive::typeName() const { return "PreservedLogicalDrive"; }
const char* PreservedLogicalDrive::serializedName() const { return "PreservedLogicalDrive"; }

// Leaves the node and its values unchanged and only reports that the operation is not supported.
Ret PreservedLogicalDrive::clearPreservedLogicalDriveCache() { return Ret(RETURN_NOT_SUPPORTED); }

STOR_NAMESPACE_END
