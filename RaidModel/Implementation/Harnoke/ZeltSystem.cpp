/*
 * Ties the tiering library's System to two helpers: ZeltConfigBuilder supplies the children and
 * the controller count, and the service script tells whether the policy engine runs. The status
 * check has three layers. The plain form reduces the three-way answer to a bool, the three-way
 * form passes a time bound down as the abandon callback, and the form taking a callback runs the
 * script and turns an exception into false.
 */
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Harnoke/ZeltConfigBuilder.h"
#include "RaidModel/Implementation/Harnoke/ZeltServiceStatus.h"

STOR_NAMESPACE_BEGIN

ZeltSystem::ZeltSystem() : System(STORLIB_VESK) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltSystem::ZeltSystem()");
}

ZeltSystem::ZeltSystem(const ZeltSystem&) : System(STORLIB_VESK) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltSystem::ZeltSystem(const ZeltSystem &)");
}

ZeltSystem::~ZeltSystem() {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltSystem::~ZeltSystem()");
}

void ZeltSystem::buildChildren(StorLib*, Ret&) { ZeltConfigBuilder::buildSystem(this); }

unsigned long ZeltSystem::getControllerCount(StorLib*, Ret&) {
  return static_cast<unsigned long>(ZeltConfigBuilder::getControllerCount());
}

bool ZeltSystem::isPolicyEngineRunning() { return policyEngineAnswer() == PolicyEngineAnswer::Running; }

PolicyEngineAnswer ZeltSystem::policyEngineAnswer() {
  const ServiceScriptBound bound(clockMonotonicMs);
  bool givenUp = false;
  // The callback also stores its latest verdict, because false alone cannot tell a stopped engine
  // from a script that was ended. At 4999 ms it lets the script go on, at 5000 ms it gives up.
  const bool running = isPolicyEngineRunning([&] { return givenUp = bound.ranOut(); });
  if (running) return PolicyEngineAnswer::Running;
  if (!givenUp) return PolicyEngineAnswer::Stopped;
  ZeltTracePrintf("%s: the service script gave no answer within %u ms; it was ended", "isPolicyEngineRunning",
                  static_cast<unsigned>(kServiceScriptBoundMs));
  return PolicyEngineAnswer::NotAnswering;
}

bool ZeltSystem::isPolicyEngineRunning(const std::function<bool()>& abandon) {
  try {
    return serviceScriptAnswersRunning(abandon);
  } catch (...) {
    ZeltTracePrintf("%s: Caught exception while checking Policy Engine Status", "isPolicyEngineRunning");
    return false;
  }
}

STOR_NAMESPACE_END
