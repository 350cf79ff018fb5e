#pragma once
// What the commands that change or read the tiering configuration share: the
// user's confirmation of one change, and the report of a failed library
// request.

#include "RaidLib/Util/Ret.h"

// With prompting on, writes `announcement` on standard error and asks
// `question`; true when the change may go ahead (always without prompting,
// and without a terminal, where the question answers yes).
bool confirmChange(const char* announcement, const char* question);

// The user text of a failed result on standard output; the error log gets
// "BRANNET <application> ERROR: <text>" and the record's fields.
void reportLibraryFailure(const zelt::Ret& result, const char* application);
