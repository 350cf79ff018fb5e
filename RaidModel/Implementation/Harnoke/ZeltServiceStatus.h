#pragma once
// Asks the tiering service's script for its status.

#include <functional>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Runs the service script (under the path root) with the one argument
// "status", without a shell and with its output discarded, and answers
// whether it exited with status 0. A missing script means not running.
// `abandon`, when given, is asked while the script runs: once it answers
// true, the script and whatever it started are killed and the answer is
// false, so a caller that must stop never waits for a hung script.
bool serviceScriptAnswersRunning(const std::function<bool()>& abandon = {});

STOR_NAMESPACE_END
