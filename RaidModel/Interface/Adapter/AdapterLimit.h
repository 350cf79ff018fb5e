#pragma once
// Identifiers of Adapter::getLimit and Adapter::setLimit, named after the
// attribute of the value they select. 13 to 29 select the 16-bit extended
// limits, valid only when the controller's extendedLimitVersion is 1.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum Limit : int {
  LimitMaxLogicalDrives = 1,
  LimitMaxArrays = 2,
  LimitMaxSpannedArrays = 3,
  LimitMaxChannels = 4,
  LimitMaxID = 5,
  LimitMaxDevicesPerArray = 6,
  LimitMaxControllers = 7,
  LimitMaxGlobalSpares = 10,
  LimitMaxSimpleVolumes = 12,
  LimitMaxRaid0PerAdapter = 13,
  LimitMaxRaid1PerAdapter = 14,
  LimitMaxRaid10PerAdapter = 15,
  LimitMaxRaid1EPerAdapter = 16,
  LimitMaxRaid5PerAdapter = 17,
  LimitMaxRaid50PerAdapter = 18,
  LimitMaxRaid6PerAdapter = 19,
  LimitMaxRaid60PerAdapter = 20,
  LimitMaxRaidCapableDrivesPerAdapter = 21,
  LimitMaxDrivesPerAdapter = 22,
  LimitMaxRaidConnectorDrives = 23,
  LimitMaxHbaConnectorDrives = 24,
  LimitMaxExpanders = 25,
  LimitMaxSpares = 26,
  LimitMaxDedicatedSpares = 27,
  LimitMaxPooledSpares = 28,
  LimitMaxArraysPerDrive = 29,
};
static_assert(sizeof(Limit) == 4, "Limit is a 32-bit enumeration");

STOR_NAMESPACE_END
