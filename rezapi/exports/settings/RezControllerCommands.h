#pragma once
// Controller-wide commands: CPLD and UART control (FIB 913), the boot device
// and BIOS parameters (run-time properties 26, 38, 42-45), copy-back
// (container sub-command 216), the library and driver version match, the
// online controller diagnostic (FIB 800), the battery information, the
// audible alarm (190-192), the UI-thread callback registration and the OS
// hook after a logical drive grew.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

// The battery record: 40 bytes for operation 1, 60 for operation 2.
struct REZ_BATTERY_INFO {
  unsigned char bytes[60];
};
static_assert(sizeof(REZ_BATTERY_INFO) == 60, "the longer battery record is 60 bytes");

extern "C" {
REZ_EXPORT unsigned int RezInvokeCpldCommand(void* handle, unsigned int command, unsigned int subCommand);
REZ_EXPORT unsigned int RezInvokeSetBootDevice(void* handle, const unsigned long long* device);
REZ_EXPORT unsigned int RezInvokeSetBiosParamsCommand(void* handle, unsigned int command, unsigned int flag,
                                                      unsigned int value);
REZ_EXPORT unsigned int RezGetCopyback(void* handle, unsigned int* enabled);
REZ_EXPORT unsigned int RezSetCopyback(void* handle, unsigned int enable);
REZ_EXPORT unsigned int RezGetVersionStatus(void* handle, unsigned int* status);
REZ_EXPORT unsigned int RezOnlineControllerDiagnostic(void* handle);
REZ_EXPORT unsigned int RezBattery(void* handle, unsigned int operation, REZ_BATTERY_INFO* record);
REZ_EXPORT unsigned int RezAlarm(void* handle, unsigned int operation, int* record);
REZ_EXPORT unsigned int RezSetUiThreadCallBack(void* handle, uint64_t value1, uint64_t value2, unsigned int value3);
REZ_EXPORT unsigned int RezExposeNewPhysicalSpace(void* handle, unsigned int* container);
}

STOR_NAMESPACE_BEGIN
class REZAPI_CONTEXT;
// The battery record of RezBattery for a context already entered.
unsigned int RezReadBattery(REZAPI_CONTEXT* ctx, unsigned int operation, REZ_BATTERY_INFO* record);
STOR_NAMESPACE_END
