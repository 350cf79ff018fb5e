/*
 * Turns controller-level library calls into calls on an Adapter. Each method passes an operation
 * label, the caller's address, a class name and a small lambda to forward, which hands the lambda
 * the Adapter it is to work on. The Ret that comes back is returned to the caller unchanged. The
 * methods keep no state and do not call each other, and they neither check nor convert the
 * settings, so judging a value is left to the Adapter method.
 */
#include "RaidLib/Util/StorLibPlugin.h"

// The per-address operations that change a controller's settings: data
// scrubbing, I/O pause, failover, drive caches, task priority, performance
// and power modes, NVRAM, copy-back, NCQ, statistics collection, functional
// modes, cache preservation, log severity and link rate. Each goes to the
// controller object's own operation with the caller's arguments.

#include "RaidModel/Interface/Adapter/Adapter.h"

STOR_NAMESPACE_BEGIN

Ret StorLibPlugin::setDataScrubActive(const Addr& address, bool active) {
  // The template argument, the class name string and the lambda's parameter type all name the same
  // class and must be changed together. The lambda captures by reference, so it must run before
  // this method returns, while the arguments still exist.
  return forward<Adapter>("StorLib::setDataScrubActive()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setDataScrubActive(active); });
}

// Chosen when the caller's value has the type EnumPriorityLevel. The lambda passes rate on with
// that type, so the overload taken on Adapter also follows from the enum and not from a number.
Ret StorLibPlugin::setDataScrubRate(const Addr& address, EnumPriorityLevel rate) {
  return forward<Adapter>("StorLib::setDataScrubRate()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setDataScrubRate(rate); });
}

// The numeric form of the rate. A plain integer does not convert to an enum by itself, so a call
// with the literal 5 lands here and not in the overload above.
Ret StorLibPlugin::setDataScrubRate(const Addr& address, unsigned long rate) {
  return forward<Adapter>("StorLib::setDataScrubRate()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setDataScrubRate(rate); });
}

// One method serves both directions, and seconds is the only input. There is no separate flag for
// resuming, so whatever tells the two apart has to be read from that number inside Adapter; a zero
// is passed on like any other value.
Ret StorLibPlugin::pauseResumeIO(const Addr& address, unsigned long seconds) {
  return forward<Adapter>("StorLib::pauseResumeIO()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->pauseResumeIO(seconds); });
}

// The Adapter method has a slightly different name, setAutoFailoverEnabled, while the label keeps
// the library's name. Look for both when following a call.
Ret StorLibPlugin::setAutoFailover(const Addr& address, bool enabled) {
  return forward<Adapter>("StorLib::setAutoFailover()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setAutoFailoverEnabled(enabled); });
}

// Both modes have the same type, so swapping them would still compile; keep their order through to
// the Adapter call. The enum values arrive there whole, unlike in setPhysicalDriveCache for a
// single drive, which reduces its mode to on or off.
Ret StorLibPlugin::setControllerPhysicalDriveCache(const Addr& address, EnumHardDriveCacheMode first,
                                                   EnumHardDriveCacheMode second) {
  return forward<Adapter>("StorLib::setControllerPhysicalDriveCache()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setPhysicalDriveCache(first, second); });
}

// There is no loop over logical drives here. applyToAll is only handed on, so applying the
// priority to existing drives, where it is asked for, is work for the Adapter method.
Ret StorLibPlugin::setDefaultLDTaskPriority(const Addr& address, EnumPriorityLevel priority, bool applyToAll) {
  return forward<Adapter>("StorLib::setDefaultLDTaskPriority()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setDefaultLDTaskPriority(priority, applyToAll); });
}

// Passes on just the choice of mode. The parameters belonging to a mode travel separately, through
// GetPerfModeParameters and SetPerfModeParameters.
Ret StorLibPlugin::setPerformanceMode(const Addr& address, EnumPerformanceMode mode) {
  return forward<Adapter>("StorLib::setPerformanceMode()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setPerformanceMode(mode); });
}

// start, stop and days share one type, so the compiler will not notice a changed order. enabled is
// an unsigned char and not a bool, which means a value such as 2 reaches the Adapter as 2 and is
// not folded to 1.
Ret StorLibPlugin::setPMControllerStayAwakePeriod(const Addr& address, unsigned long start, unsigned long stop,
                                                  unsigned long days, unsigned char enabled) {
  return forward<Adapter>("StorLib::setPMControllerStayAwakePeriod()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setPMStayAwakePeriod(start, stop, days, enabled); });
}

// The internal limit comes before the external one in both calls. As the two have the same type,
// only this order keeps them apart.
Ret StorLibPlugin::setPMControllerSpinupLimits(const Addr& address, unsigned long internalLimit,
                                               unsigned long externalLimit) {
  return forward<Adapter>("StorLib::setPMControllerSpinupLimits()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setPMSpinupLimits(internalLimit, externalLimit); });
}

// Takes nothing but the address and has no confirming step, so the caller must have settled the
// decision before calling.
Ret StorLibPlugin::clearControllerNvsRam(const Addr& address) {
  return forward<Adapter>("StorLib::clearControllerNvsRam()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->clearNvsRam(); });
}

// params is the output. It is captured by reference, so the Adapter fills the caller's own
// structure; nothing is written to it here, so check the Ret before reading it.
Ret StorLibPlugin::GetPerfModeParameters(const Addr& address, EnumPerformanceMode mode, PERF_MODE_PARAMS& params) {
  return forward<Adapter>("StorLib::GetPerfModeParameters()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->GetPerfModeParameters(mode, params); });
}

// params is the input here but is still a non-const reference. The caller therefore needs a named
// structure, not a temporary, and the Adapter method is able to alter it.
Ret StorLibPlugin::SetPerfModeParameters(const Addr& address, EnumPerformanceMode mode, PERF_MODE_PARAMS& params) {
  return forward<Adapter>("StorLib::SetPerfModeParameters()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->SetPerfModeParameters(mode, params); });
}

Ret StorLibPlugin::setCopyBack(const Addr& address, bool enabled) {
  return forward<Adapter>("StorLib::setCopyBack()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setCopyBack(enabled); });
}

Ret StorLibPlugin::setSataNCQ(const Addr& address, bool enabled) {
  return forward<Adapter>("StorLib::setSataNCQ()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setSataNCQ(enabled); });
}

Ret StorLibPlugin::setStatisticDataCollectionMode(const Addr& address, bool enabled) {
  return forward<Adapter>("StorLib::setStatisticDataCollectionMode()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setStatisticDataCollectionMode(enabled); });
}

// Asks only for the counters to be reset. Switching collection on or off is a separate call,
// setStatisticDataCollectionMode.
Ret StorLibPlugin::resetStatisticsCounters(const Addr& address) {
  return forward<Adapter>("StorLib::resetStatisticsCounters()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->resetStatisticsCounters(); });
}

Ret StorLibPlugin::setFunctionalMode(const Addr& address, EnumFunctionalMode mode) {
  return forward<Adapter>("StorLib::setFunctionalMode()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setFunctionalMode(mode); });
}

// Unlike setFunctionalMode, this takes a plain unsigned int in place of an enum. The number is
// handed on in one piece, with no splitting, masking or range check on the way.
Ret StorLibPlugin::setConnectorFunctionalMode(const Addr& address, unsigned int modes) {
  return forward<Adapter>("StorLib::setConnectorFunctionalMode()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setConnectorFunctionalMode(modes); });
}

// No property values are passed in, so the Adapter has to obtain the new ones by itself.
Ret StorLibPlugin::updatePallexDeviceProperties(const Addr& address) {
  return forward<Adapter>("StorLib::updatePallexDeviceProperties()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->updatePallexDeviceProperties(); });
}

Ret StorLibPlugin::setDDRCachePreservation(const Addr& address, bool enabled) {
  return forward<Adapter>("StorLib::setDDRCachePreservation()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setDDRCachePreservation(enabled); });
}

Ret StorLibPlugin::setGlobalPhysicalDevicesWriteCachePolicy(const Addr& address,
                                                            EnumGlobalPhysicalDevicesWriteCachePolicy policy) {
  return forward<Adapter>("StorLib::setGlobalPhysicalDevicesWriteCachePolicy()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setGlobalPhysicalDevicesWriteCachePolicy(policy); });
}

Ret StorLibPlugin::setMonitorLogSeverityLevel(const Addr& address, EnumHistoryBufferLogSevLevel level) {
  return forward<Adapter>("StorLib::setMonitorLogSeverityLevel()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setMonitorLogSeverityLevel(level); });
}

// The address leads to an Adapter and there is no argument naming a phy, so this call cannot set
// the rate of a single link.
Ret StorLibPlugin::setGlobalMaxSASPhyLinkRate(const Addr& address, EnumGlobalMaxSASPhyLinkRate rate) {
  return forward<Adapter>("StorLib::setGlobalMaxSASPhyLinkRate()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setGlobalMaxSASPhyLinkRate(rate); });
}

Ret StorLibPlugin::setErrorTunableProfile(const Addr& address, EnumErrorTunableProfile profile) {
  return forward<Adapter>("StorLib::setErrorTunableProfile()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setErrorTunableProfile(profile); });
}

STOR_NAMESPACE_END
