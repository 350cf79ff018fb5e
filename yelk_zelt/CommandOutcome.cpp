/*
 * Asks for confirmation through userwarning, flushing the announcement first so that it precedes
 * the question, and prints the text getErrorMessage builds for a failed library result.
 */
#include "yelk_zelt/CommandOutcome.h"

#include <cstdio>

#include "yelk_zelt/ErrorMessages.h"
#include "yelk_zelt/Prompts.h"
#include "yelk_zelt/YelkGlobals.h"
#include "yelk_zelt/YelkLog.h"

bool confirmChange(const char* announcement, const char* question) {
  if (prompt == 0) return true;
  std::fputs(announcement, stderr);
  std::fflush(stderr);
  return userwarning(question);
}

void reportLibraryFailure(const zelt::Ret& result, const char* application) {
  char message[ERROR_MESSAGE_WIDTH] = {};
  yelkprintf(STD_OUT, getErrorMessage(result, message, application));
}
