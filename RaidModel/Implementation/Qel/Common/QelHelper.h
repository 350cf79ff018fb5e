#pragma once
// The controller family's shared helpers: conversions between the controller
// API's values and the object model's enums, text helpers for the fixed-width
// and wide texts the controller API returns, task helpers that fill a
// Progress record, and the device helpers that find or invent a hard drive
// for a device address. Nothing here keeps state between calls.

#include <stdint.h>
#include <wchar.h>

#include <string>

#include "RaidLib/Util/EnumRaidLevel.h"
#include "RaidLib/Util/EnumTaskValues.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Devices/EnumPhysicalDevice.h"
#include "RaidModel/Interface/Logical/LogicalDriveEnums.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/vocabulary/RezStorageDevice.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

STOR_NAMESPACE_BEGIN

class Adapter;
class HardDrive;
class Addr;
struct QelLogicalDriveInfo;

// Conversions (never fail; values outside the tables fall back).
EnumRaidLevel getRaidLevelFromRez(const REZ_CONTAINER_INFO_EXTND* info);
// The REZ container type that creates the level with the initialisation
// method; 0 when the pair cannot be created.
unsigned int getRezRaidLevel(EnumRaidLevel level, EnumInitMethod method);
unsigned int getRezDelay(EnumPriorityLevel priority);
// The priority of a container delay read back.
EnumPriorityLevel priorityFromRezDelay(uint32_t delay);
unsigned int getRezStripeSize(EnumStripeSize size);
EnumPhysicalDeviceType GetDeviceTypeFromRez(unsigned int type);
EnumTaskType QelGetTaskType(const REZ_TASK_DESCRIPTOR* descriptor);
bool taskSupportsSettingItsPriority(REZ_TASK_FUNCTION function);

// Text. WCharToBuff stores at most n characters (a NUL ends and is stored;
// no terminator otherwise); others than 7-bit characters become '?'.
void WCharToBuff(char* dst, const wchar_t* src, unsigned long n);
// Appends at most n characters up to the first NUL.
void WCharToString(std::string& out, const wchar_t* src, unsigned long n);
// Copies at most n bytes up to a NUL (control and 8-bit bytes become '?'),
// then clears trailing blanks and controls back from the end of the copy.
// A copy of n non-blank bytes is not terminated: give n + 1 bytes.
void SafeAsciiCopy(void* dst, const void* src, int n);
// Cuts trailing white space in place; returns s.
char* RemoveEndWS(char* s);

// Tasks: the progress record's task from the controller (by its task id).
void QelGetTaskDetails(void* handle, Progress& progress, Ret& ret);
// The first task of the logical drive's container (or of the container its
// morph started from): task id, type, priority and details.
void QelGetLogicalDriveProgress(void* handle, QelLogicalDriveInfo* info, Progress& progress, Ret& ret);

// Devices: the hard drive of the controller at the device's bus, target and
// lun, or null.
HardDrive* getHardDriveFromRez(Adapter* adapter, const REZ_STORAGE_DEVICE* device);
// A dead "*MISSING*" placeholder for a member or spare the controller lists
// but that is not present, under its channel (made when missing). The
// address is changed to that of the channel. Null when it cannot be made.
HardDrive* addDeadHardDrive(Adapter* adapter, Addr& address);

STOR_NAMESPACE_END
