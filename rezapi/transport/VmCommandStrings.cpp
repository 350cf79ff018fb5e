// The exported names of the VM command classes, indexed by class; the last
// entry stands for every class beyond the table.

#include "rezapi/transport/RezApiXlate.h"

extern "C" {
const char* const VM_COMMAND_STRINGS[VM_COMMAND_STRING_COUNT] = {
    "VM_Null",
    "VM_NameServe",
    "VM_ContainerConfig",
    "VM_Ioctl",
    "VM_FilesystemIoctl",
    "VM_CloseAll",
    "VM_CtBlockRead",
    "VM_CtBlockWrite",
    "VM_SliceBlockRead",
    "VM_SliceBlockWrite",
    "VM_DriveBlockRead",
    "VM_DriveBlockWrite",
    "VM_EnclosureMgt",
    "VM_Unused",
    "VM_CtBlockVerify",
    "VM_CtPerf",
    "VM_CtBlockRead64",
    "VM_CtBlockWrite64",
    "VM_CtBlockVerify64",
    "VM_CtHostRead64",
    "VM_CtHostWrite64",
    "VM_DrvErrTblLog",
    "VM_NameServe64",
    "VM_SasNvsramAccess",
    "VM_HandleExpiration",
    "VM_GetDynAdapProps",
    "VM_SetDynAdapProps",
    "VM_UpdateSSDODM",
    "VM_GetSPMParameters",
    "VM_SetSPMParameters",
    "MAX_VMCOMMAND_NUM",
};
}

STOR_NAMESPACE_BEGIN

const char* REZ_API_XLATE_CTVM_SUBCMD(int code) {
  if (code < 0 || code > 29) return VM_COMMAND_STRINGS[VM_COMMAND_STRING_COUNT - 1];
  return VM_COMMAND_STRINGS[code];
}

STOR_NAMESPACE_END
