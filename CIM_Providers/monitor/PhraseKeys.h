/*
 * Gives the catalogue keys named constants, so that code looks a text up through a constant and
 * not through a repeated literal. The value-text routines of BaseRaidMonitor hand such a key to
 * nlsParser.get() and use the text it returns. A constant can be renamed freely, but its string is
 * the lookup key and has to change together with the catalogue. kAll repeats the keys as one
 * array, so that the whole set can be walked.
 */
#pragma once
// The catalogue keys of the argument phrases and value texts. The shipped
// catalogue RaidNLS.properties holds each of them.

#include "CIM_Providers/framework/CimNamespace.h"

CIM_NAMESPACE_BEGIN

namespace phrase {
constexpr const char* kController = "eventArgController";
constexpr const char* kController2 = "eventArgController2";
constexpr const char* kControllerChannel = "eventArgControllerChannel";
constexpr const char* kControllerLogicalDrive = "eventArgControllerLogicalDrive";
constexpr const char* kControllerLogicalDrive2 = "eventArgControllerLogicalDrive2";
constexpr const char* kControllerVandrell = "eventArgControllerVandrell";
constexpr const char* kControllerScsiDevice = "eventArgControllerScsiDevice";
constexpr const char* kControllerSASDeviceEnclosure = "eventArgControllerSASDeviceEnclosure";
constexpr const char* kControllerPDFullInfo = "eventArgControllerPDFullInfo";
// The string has "with" in lower case where the constant has "With"; search the catalogue for the
// string.
constexpr const char* kControllerPDFullInfoWithEnclosure = "eventArgControllerPDFullInfowithEnclosure";
constexpr const char* kDeviceFRU = "deviceArgFRU";
constexpr const char* kDeviceVendorModel = "deviceArgVendorModel";
constexpr const char* kRaid1E = "infoLogDriveRAID1E";
constexpr const char* kRaid5E = "infoLogDriveRAID5E";
constexpr const char* kRaid5EE = "infoLogDriveRAID5EE";
constexpr const char* kSpannedVolume = "infoLogDriveSpannedVolume";
constexpr const char* kRaidVolume = "infoLogDriveRaidVolume";
constexpr const char* kSimpleVolume = "infoLogDriveSimpleVolume";
constexpr const char* kRaid00 = "RAID00";
constexpr const char* kRaid10 = "RAID10";
constexpr const char* kRaid1E0 = "RAID1E0";
constexpr const char* kRaid50 = "RAID50";
constexpr const char* kRaid60 = "RAID60";
constexpr const char* kQuickInit = "LD_SUB_QUICK_INIT";
constexpr const char* kFlushAndFetchLow = "flushAndFetchRateLow";
constexpr const char* kFlushAndFetchMedium = "flushAndFetchRateMedium";
constexpr const char* kFlushAndFetchHigh = "flushAndFetchRateHigh";

// Nothing derives this list from the constants above: a new key has to be added here by hand too,
// or a loop over the array passes it by.
constexpr const char* kAll[] = {
    kController, kController2, kControllerChannel, kControllerLogicalDrive, kControllerLogicalDrive2,
    kControllerVandrell, kControllerScsiDevice, kControllerSASDeviceEnclosure, kControllerPDFullInfo,
    kControllerPDFullInfoWithEnclosure, kDeviceFRU, kDeviceVendorModel, kRaid1E, kRaid5E, kRaid5EE,
    kSpannedVolume, kRaidVolume, kSimpleVolume, kRaid00, kRaid10, kRaid1E0, kRaid50, kRaid60, kQuickInit,
    kFlushAndFetchLow, kFlushAndFetchMedium, kFlushAndFetchHigh};
}  // namespace phrase

CIM_NAMESPACE_END
