#pragma once
// The result codes that a command (or the command table) hands back to main,
// which turns them into the closing message and the exit status.

enum YelkExitCode : unsigned {
  YELK_SUCCESS = 0,
  YELK_FAILURE = 1,
  YELK_ABORTED = 2,
  YELK_INVALID_ARGUMENTS = 3,
  // What a command operation that a command class does not provide answers.
  YELK_NOT_PROVIDED = 4,
  YELK_INVALID_ADAPTER = 6,
  YELK_FEATURE_DISABLED = 9,
  // loadArguments: the command already reported why; main says it failed.
  YELK_FAILED_QUIETLY = 20,
};
