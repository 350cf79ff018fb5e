#pragma once
// Asks the tiering service's script for its status.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Runs the service script (under the path root) with the one argument
// "status", without a shell and with its output discarded, and answers
// whether it exited with status 0. A missing script means not running.
bool serviceScriptAnswersRunning();

STOR_NAMESPACE_END
