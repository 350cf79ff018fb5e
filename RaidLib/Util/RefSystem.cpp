/*
 * Keeps a configuration tree alive through a count stored in the System itself and changed under
 * that System's lock. Taking a System releases the one held before, and the handle whose release
 * brings the count to zero deletes the children and then the System.
 */
#include "RaidLib/Util/RefSystem.h"

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/osThreadLockerGrabber.h"
#include "RaidModel/Interface/Tree/System.h"

STOR_NAMESPACE_BEGIN

RefSystem::RefSystem() : pSystem(nullptr) {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RefSystem::RefSystem()");
}

// pSystem has to be null before Set runs, since Set compares it and releases whatever it holds.
RefSystem::RefSystem(System* system) : pSystem(nullptr) {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RefSystem::RefSystem(System * pSystemIN)");
  Set(system);
}

RefSystem::RefSystem(const RefSystem& other) : pSystem(nullptr) {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "RefSystem::RefSystem(const RefSystem &right)");
  Set(other);
}

RefSystem::~RefSystem() {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RefSystem::~RefSystem()");
  DecrementRefCount();
  StorTracePrintf(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "# RaidObjects = %u",
                  static_cast<unsigned>(globalRaidObjectCounter.load()));
}

RefSystem& RefSystem::Set(System* system) {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RefSystem::Set(System * pSystemIN)");
  // Releasing first could drop the last reference and delete the very tree about to be held again.
  if (system == pSystem) return *this;
  DecrementRefCount();
  if (system == nullptr) return *this;
  osThreadLockerGrabber lock(system->systemLock);
  ++system->refCount;
  pSystem = system;
  return *this;
}

RefSystem& RefSystem::Set(const RefSystem& other) {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RefSystem::Set(const RefSystem &right)");
  if (&other == this) return *this;
  return Set(other.pSystem);
}

void RefSystem::Release() {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RefSystem::Release()");
  DecrementRefCount();
}

void RefSystem::DecrementRefCount() {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RefSystem::DecrementRefCount()");
  System* system = pSystem;
  if (system == nullptr) return;
  // Cleared up front so that a second call, such as the destructor after Release, does not count
  // down twice.
  pSystem = nullptr;
  bool last = false;
  {
    // The lock belongs to the System, so it must be let go before the System is deleted; last
    // carries the decision out of this block.
    osThreadLockerGrabber lock(system->systemLock);
    // A count already at zero is not decremented, as it could wrap, and nothing is deleted then.
    if (system->refCount != 0) {
      --system->refCount;
      last = system->refCount == 0;
    }
  }
  if (!last) return;
  // The destructor comes through here, and an exception leaving a destructor would end the
  // program.
  try {
    system->deleteAllChildren();
    delete system;
  } catch (...) {
  }
}

STOR_NAMESPACE_END
