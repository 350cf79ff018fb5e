/*
 * Creates the system trees of this controller family and answers controller queries from the
 * newest one, holding a reference on it so that the raw pointer stays valid.
 */
#include "RaidModel/Implementation/Qel/System/QelLib.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/System/QelSystem.h"

STOR_NAMESPACE_BEGIN

QelLib::QelLib() : StorLibPlugin(STORLIB_QEL) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelLib::QelLib()");
}

QelLib::~QelLib() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelLib::~QelLib()");
  newestHold.Release();
  newestSystem = nullptr;
}

System* QelLib::newSystem() {
  debugSwitchSystem.Release();
  newestHold.Release();
  // Cleared before the constructor runs: if that throws, the pointer would otherwise still name
  // the system released just above.
  newestSystem = nullptr;
  newestSystem = new QelSystem();
  newestHold.Set(newestSystem);
  return newestSystem;
}

unsigned long QelLib::getNumQelAdapters() const {
  return newestSystem != nullptr ? newestSystem->getNumQelAdapters() : 0;
}

QelAdapter* QelLib::getQelAdapter(unsigned long index) const {
  return newestSystem != nullptr ? newestSystem->getQelAdapter(index) : nullptr;
}

STOR_NAMESPACE_END
