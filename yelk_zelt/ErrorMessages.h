#pragma once
// The user's sentences for failed results of the tiering library, driver
// status values and parameter-check codes.

#include "RaidLib/Util/Ret.h"

// Capacity of the text buffer that getErrorMessage fills.
constexpr int ERROR_MESSAGE_WIDTH = 400;
// Capacity that the driver-status and parameter-check texts need.
constexpr int STATUS_MESSAGE_WIDTH = 100;

// Puts the text of the record's return code into `message` (ERROR_MESSAGE_WIDTH
// bytes, zeroed by the caller; left as given for an unlisted code), records
// "BRANNET <source> ERROR: <text>" and the record's fields in the error log,
// and returns `message`.
char* getErrorMessage(zelt::Ret ret, char* message, const char* source);
// The text of a driver status into `message` (STATUS_MESSAGE_WIDTH bytes).
char* setIOCTLErrorMessage(int error, char* message);
// The text of a parameter-check code into `message` (STATUS_MESSAGE_WIDTH bytes).
char* setParameterCheckErrorMessage(int error, char* message);
