#pragma once
// A stand-in for the RAID library under the file name brannet loads it by
// ("libQELForZELT.so"), built twice: with getLogicalValues (directory
// FAKE_QEL_DIR) and without it (FAKE_QEL_NOSYMBOL_DIR). A test puts one of
// the two directories first on the program's library search path and picks
// the answer with the environment:
//
//   FAKE_QEL_MODE   "records" (or unset): true, one record per serial passed,
//                   written in the order passed, counter = count
//                   "false":  false, nothing written, counter 0
//                   "none":   true, nothing written, counter 0
//                   "more":   true, one record per serial, counter = count + 3
//                   "lower":  as "records", serials in lower case
//   FAKE_QEL_CALLS  a file; each call appends one line: the count, then each
//                   serial passed, separated by one blank.
//
// The record for the serial at position i (from 0):
//   serialNumber      its first 8 characters
//   raidLevel         kFakeRaidLevels[i % 4]
//   ldName            "LD-" and its first 8 characters
//   controllerVendor  "FAKEVEND"
//   controllerName    "FakeModel Q9"
//   controllerID      i % 2 + 1

#include <cstdint>

constexpr uint32_t kFakeRaidLevels[4] = {0, 1, 5, 10};
constexpr const char* kFakeControllerVendor = "FAKEVEND";
constexpr const char* kFakeControllerName = "FakeModel Q9";
