#pragma once
// Container sub-commands that read the controller's logs and logical-device
// records, used by more than one controller API unit.

#include <stdint.h>

enum : uint32_t {
  CT_GET_NVLOG_ENTRY = 57,
  CT_GET_LOG_SIZE = 189,
  CT_GET_HIST_LOG_ENTRY = 232,
  CT_GET_LOGDEV_INFO = 234,
  CT_GET_LOGDEV_SEGMENT64_LIST = 249
};
