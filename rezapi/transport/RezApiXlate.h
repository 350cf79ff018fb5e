#pragma once
// Code-to-name tables of the FIB trace: FIB commands, container sub-commands,
// VM command classes, container transport statuses, device requests,
// enclosure, cluster and AIF codes. A code without a name gives "Unknown"
// (container sub-commands: "CT_UNKNOWN"; VM classes: "MAX_VMCOMMAND_NUM").

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

enum : unsigned int { VM_COMMAND_STRING_COUNT = 31 };

extern "C" {
REZ_EXPORT extern const char* const VM_COMMAND_STRINGS[VM_COMMAND_STRING_COUNT];
}

STOR_NAMESPACE_BEGIN

const char* REZ_API_XLATE_FIB_CMD(int code);
const char* REZ_API_XLATE_CT_SUBCMD(int code);
const char* REZ_API_XLATE_CTVM_SUBCMD(int code);
const char* REZ_API_XLATE_CT_RESULTS(int code);
const char* REZ_API_XLATE_IOCTL_SUBCMD(int code);
const char* REZ_API_XLATE_EM_CMD(int code);
const char* REZ_API_XLATE_EM_SUBCMD(int code);
const char* REZ_API_XLATE_CL_SUBCMD(int code);
const char* REZ_API_XLATE_CL_RESULTS(int code);
const char* REZ_API_XLATE_AIF_SUBCMD(int code);
const char* REZ_API_XLATE_AIF_RESULTS(int code);

STOR_NAMESPACE_END
