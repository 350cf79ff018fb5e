/*
 * Provides construction tracing and the kind test of a tiering storage device.
 */
#include "RaidModel/Interface/Tiering/LogicalDevice.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"

STOR_NAMESPACE_BEGIN

LogicalDevice::LogicalDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "LogicalDevice::LogicalDevice()");
}

// RaidObject's copy takes over the child pointers and the parent link, so the copy refers to the
// same nodes as the source and does not duplicate the subtree.
LogicalDevice::LogicalDevice(const LogicalDevice& other) : RaidObject(other) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "LogicalDevice::LogicalDevice( &right");
}

bool LogicalDevice::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "LogicalDevice") == 0) return true;
  return RaidObject::isInstanceOf(name);
}

STOR_NAMESPACE_END
