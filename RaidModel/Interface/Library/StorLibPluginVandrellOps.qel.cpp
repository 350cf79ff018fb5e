/*
 * Entry points that take an address and pass one SSD-cache operation to the object that the
 * address names. Most methods use forward with a single target type, while the two that accept
 * either a controller or a logical drive use dispatch with a list of types. The operation itself
 * is a callback run on the object found, and the Ret it gives is the answer of the call. Nothing
 * is stored here, so the methods need no order among themselves.
 */
#include "RaidLib/Util/StorLibPlugin.h"

// The per-address operations of the SSD cache: its coherency check and
// write setting, its drive pool, its dirty data, its per-logical-drive
// preferences and its rates. Controller operations go to the controller
// object, logical-drive preferences to the logical drive.

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

STOR_NAMESPACE_BEGIN

namespace {

// The one preferred setting that a controller accepts for all its logical
// drives: the SSD-cache write disabled.
constexpr int kWriteCacheDisabledForAll = 1;

}  // namespace

// The enabled flag goes to the controller's setVandrellBgCheck; this method only changes the
// setting, and startVandrellCoherencyCheck makes a separate call. The callback captures by
// reference, as do the others here, so it may be used only while the call is running.
Ret StorLibPlugin::enableVandrellCoherencyCheck(const Addr& address, bool enabled) {
  return forward<Adapter>("StorLib::enableVandrellCoherencyCheck()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setVandrellBgCheck(enabled); });
}

Ret StorLibPlugin::startVandrellCoherencyCheck(const Addr& address) {
  return forward<Adapter>("StorLib::startVandrellCoherencyCheck()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->StartVandrellCoherencyCheck(); });
}

Ret StorLibPlugin::setVandrellWrite(const Addr& address, bool enabled) {
  return forward<Adapter>("StorLib::setVandrellWrite()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setVandrellWrite(enabled); });
}

// The callback refers to the caller's own collection, which is neither copied nor examined at this
// level. An empty one therefore reaches the Adapter method as it is.
Ret StorLibPlugin::addDriveToVandrellPool(const Addr& address, AddrCollection& drives) {
  return forward<Adapter>("StorLib::addDriveToVandrellPool()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->addDriveToVandrellPool(drives); });
}

Ret StorLibPlugin::removeDriveFromVandrellPool(const Addr& address, AddrCollection& drives) {
  return forward<Adapter>("StorLib::removeDriveFromVandrellPool()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->removeDriveFromVandrellPool(drives); });
}

// Takes no drive list, unlike the add and remove calls: the address of the controller is all it
// needs.
Ret StorLibPlugin::clearVandrellPool(const Addr& address) {
  return forward<Adapter>("StorLib::clearVandrellPool()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->clearVandrellPool(); });
}

// Accepts either kind of address, so the same question can be put to a whole controller or to one
// logical drive.
Ret StorLibPlugin::isVandrellHasDirtyData(const Addr& address) {
  return dispatch("StorLib::isVandrellHasDirtyData()", address, {"Adapter", "LogicalDrive"},
                  [&](RaidObject* object, int kind) {
                    // kind is the position of the matched type in the list above, so 0 means
                    // Adapter here. Reordering the list without changing this test would cast the
                    // object to the wrong class.
                    if (kind == 0) return static_cast<Adapter*>(object)->isVandrellHasDirtyData();
                    return static_cast<LogicalDrive*>(object)->isVandrellHasDirtyData();
                  });
}

Ret StorLibPlugin::setVandrellPreferredCache(const Addr& address, EnumVandrellPreferredSetting setting) {
  return forward<LogicalDrive>("StorLib::setVandrellPreferredCache()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->setVandrellPreferredCache(setting); });
}

// The list starts with LogicalDrive here, the reverse of isVandrellHasDirtyData, so kind 0 is the
// logical drive and the rest is the controller.
Ret StorLibPlugin::setPreferredVandrellWriteCache(const Addr& address, EnumVandrellWriteCachePreferredSetting setting,
                                                  EnumVandrellWriteCachePolicySetting policy) {
  return dispatch("StorLib::setPreferredVandrellWriteCache()", address, {"LogicalDrive", "Adapter"},
                  [&](RaidObject* object, int kind) {
                    if (kind == 0) {
                      return static_cast<LogicalDrive*>(object)->setPreferredVandrellWriteCache(setting, policy);
                    }
                    // A controller takes just the value 1. With setting 1 the call goes on to the
                    // disable-all operation; with any other value, such as 0, it returns a
                    // bad-parameter answer before the controller is touched.
                    if (static_cast<int>(setting) != kWriteCacheDisabledForAll) {
                      return badParameterRet(storlibType, "Only disable allowed for target ALL");
                    }
                    // The policy argument plays no part on this path, as the controller's
                    // operation takes no arguments.
                    return static_cast<Adapter*>(object)->setVandrellWriteDisableAll();
                  });
}

Ret StorLibPlugin::getVandrellContainerList(const Addr& address, int* list, int* count) {
  return forward<Adapter>("StorLib::getVandrellContainerList()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->getVandrellContainerList(list, count); });
}

// The rate is passed on without a range check or conversion, so any limit on it belongs to the
// Adapter method. The same holds for the dirty page threshold below.
Ret StorLibPlugin::setVandrellFlushAndFetchRate(const Addr& address, unsigned long rate) {
  return forward<Adapter>("StorLib::setVandrellFlushAndFetchRate()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setVandrellFlushAndFetchRate(rate); });
}

Ret StorLibPlugin::setDirtyPageThresholdValue(const Addr& address, unsigned long value) {
  return forward<Adapter>("StorLib::setDirtyPageThresholdValue()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setDirtyPageThresholdValue(value); });
}

// Both factors have the same type, so swapping them would still compile; keep the order read, then
// write.
Ret StorLibPlugin::setVandrellRWFactor(const Addr& address, unsigned long readFactor, unsigned long writeFactor) {
  return forward<Adapter>("StorLib::setVandrellRWFactor()", address, "Adapter",
                          [&](Adapter* adapter) { return adapter->setVandrellRWFactor(readFactor, writeFactor); });
}

STOR_NAMESPACE_END
