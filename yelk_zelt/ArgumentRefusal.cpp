/*
 * Holds one refusal line between the command that rejects an argument and the caller that prints
 * the reason. refuseArgument stores the line and raises a flag; takeArgumentRefusal moves it out
 * and resets both, so a line is delivered once. A fixed table supplies the texts for command words
 * given without arguments.
 */
#include "yelk_zelt/ArgumentRefusal.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>

#include "yelk_zelt/YelkExitCode.h"

namespace {

// brannet runs one command on one thread: one recorded line at a time.
std::string recordedRefusal;
bool refusalRecorded = false;

struct ExpectedArguments {
  const char* commandWord;
  const char* line;
};

const ExpectedArguments kExpectedArguments[] = {
    {"CREATE", "CREATE: the object is missing: expected VIRTUALPOOL or VIRTUALVOLUME and their arguments."},
    {"DELETE", "DELETE: the object is missing: expected VIRTUALPOOL or VIRTUALVOLUME, then a number or ALL."},
    {"GETCONFIG", "GETCONFIG: the group is missing: expected DRIVER, LOGICALDEVICE, VIRTUALPOOL, VIRTUALVOLUME or ALL."},
    {"GETSTATS", "GETSTATS: the volume is missing: expected VIRTUALVOLUME, then a volume number or ALL."},
    {"RESETSTATS", "RESETSTATS: the volume is missing: expected VIRTUALVOLUME, then a volume number or ALL."},
    {"MODIFY",
     "MODIFY: the object is missing: expected VIRTUALPOOL or VIRTUALVOLUME, its number and the properties to change."},
    {"CLEARMETADATA", "CLEARMETADATA: the logical device is missing: expected a logical device number (LD#) or ALL."},
};

}  // namespace

// Text beyond 511 characters is cut. A second refusal before the first is taken replaces it.
unsigned refuseArgument(const char* format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  recordedRefusal = line;
  refusalRecorded = true;
  return YELK_INVALID_ARGUMENTS;
}

bool takeArgumentRefusal(std::string& line) {
  if (!refusalRecorded) return false;
  // The swap leaves the caller's old text in recordedRefusal, hence the clear that follows.
  line.swap(recordedRefusal);
  recordedRefusal.clear();
  refusalRecorded = false;
  return true;
}

const char* argumentsExpectedAfter(const char* commandWord) {
  if (commandWord == nullptr) return nullptr;
  for (const ExpectedArguments& expected : kExpectedArguments) {
    // The whole word must match, in either case; abbreviations give null.
    if (strcasecmp(commandWord, expected.commandWord) == 0) return expected.line;
  }
  return nullptr;
}
