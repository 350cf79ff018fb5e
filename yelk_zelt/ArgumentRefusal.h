#pragma once
// Why a command refused its arguments. A command that refuses an argument
// without a message of its own records one line that names the argument and
// says what is expected; the command table prints it after "Invalid
// arguments." and before the help, so the reason is never left to be
// guessed from the usage.

#include <string>

// Records the line (printf-style, without its line end) and answers
// YELK_INVALID_ARGUMENTS (3), for `return refuseArgument(...)`.
unsigned refuseArgument(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Hands over the recorded line and forgets it; false when none was recorded.
bool takeArgumentRefusal(std::string& line);

// The line for a command word given alone: what the command expects after
// it; null for a word that names no command.
const char* argumentsExpectedAfter(const char* commandWord);
