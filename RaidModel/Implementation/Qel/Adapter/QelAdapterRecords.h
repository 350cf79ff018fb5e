#pragma once
// Records that the controller object's diagnostic, tuning and error-tunable
// operations exchange with their callers. The controller interface only
// declares them; their layouts are the controller family's.

#include <stdint.h>

#include "RaidLib/Util/EnumAdapterValues.h"

STOR_NAMESPACE_BEGIN

// One progress report of a hardware diagnostic test.
struct HARDWARE_DIAG_STATUS_STRUCT {
  uint32_t testId;        // as the controller gave it when the test started
  uint32_t hardwareType;  // 1: the supercapacitor
  uint32_t subTask;       // 1 or 2
  uint32_t testStatus;    // 2 started, 3 running, 4-6 as reported, 255 anything else
  uint32_t timeBudget;    // seconds the poll loop may wait (first report only)
};
static_assert(sizeof(HARDWARE_DIAG_STATUS_STRUCT) == 20, "five 32-bit words");

// One PCIe SerDes request and its answer; how much of the value area a
// sub-command uses depends on the sub-command.
struct _SERDES_REQ_RESP_STRUCT {
  uint8_t version;  // 1
  uint8_t lane;
  uint32_t subCommand;
  uint8_t value[8];
};
static_assert(sizeof(_SERDES_REQ_RESP_STRUCT) == 16, "version, lane, sub-command, 8 value bytes");

// The decision-feedback-equaliser values of one PCIe lane or SAS phy.
struct _DFE_RESP_STRUCT {
  uint8_t version;  // 1
  uint8_t lane;
  uint32_t word;
  uint8_t values[101];
};
static_assert(sizeof(_DFE_RESP_STRUCT) == 112, "the equaliser record is 112 bytes");

struct _PBSI_REQ_RESP_STRUCT {
  uint32_t subCommand;
  uint8_t first;
  uint8_t second;
};
static_assert(sizeof(_PBSI_REQ_RESP_STRUCT) == 8, "sub-command and two configuration bytes");

// One parameter set of the controller's error handling.
struct ERROR_TUNABLE_PARAM_STRUCT {
  uint32_t first;
  uint32_t second;
  uint8_t values[256];
};
static_assert(sizeof(ERROR_TUNABLE_PARAM_STRUCT) == 264, "two words and 256 values");

// The four I/O fairness parameters; 0xFF keeps the controller's current value.
struct FairnessParamDetails {
  uint8_t readIo256KTo512K;
  uint8_t writeIo256KTo512K;
  uint8_t readIoAbove512K;
  uint8_t writeIoAbove512K;
};
static_assert(sizeof(FairnessParamDetails) == 4, "four bytes");

STOR_NAMESPACE_END
