// The stand-in RAID library's getLogicalValues (see FakeLogicalValues.h).
#include "tests/yelk_zelt/fakes/FakeLogicalValues.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RaidLib/Util/TVXLogicalValues.h"

namespace {

// The variable is read anew at each call. A value that getLogicalValues does not compare against,
// even an empty one, acts like "records".
std::string modeFromEnvironment() {
  const char* mode = std::getenv("FAKE_QEL_MODE");
  return mode != nullptr ? mode : "records";
}

// Opening and closing the file for each call puts the whole line on disk before the call returns.
// Without a path, or if the file cannot be opened, nothing is recorded and the answer is
// unaffected.
void recordCall(unsigned count, const std::string* serials) {
  const char* path = std::getenv("FAKE_QEL_CALLS");
  if (path == nullptr) return;
  FILE* file = std::fopen(path, "a");
  if (file == nullptr) return;
  std::fprintf(file, "%u", count);
  for (unsigned i = 0; i < count; ++i) std::fprintf(file, " %s", serials[i].c_str());
  std::fputc('\n', file);
  std::fclose(file);
}

void copyText(char* to, size_t size, const std::string& text) { std::snprintf(to, size, "%s", text.c_str()); }

// For index 5 and serial "ABCDEFGH12" in lower case mode, the serial is "abcdefgh", the level is
// kFakeRaidLevels[1] = 1 and the controller is 2. The name is still "LD-ABCDEFGH", as it is built
// from the serial passed in.
TVX_LogicalValues cannedRecord(unsigned index, const std::string& serial, bool lowerCase) {
  TVX_LogicalValues record;
  std::memset(&record, 0, sizeof record);
  std::string shortSerial = serial.substr(0, 8);
  if (lowerCase) {
    for (char& c : shortSerial) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  copyText(record.serialNumber, sizeof record.serialNumber, shortSerial);
  record.raidLevel = kFakeRaidLevels[index % 4];
  copyText(record.ldName, sizeof record.ldName, "LD-" + serial.substr(0, 8));
  copyText(record.controllerVendor, sizeof record.controllerVendor, kFakeControllerVendor);
  copyText(record.controllerName, sizeof record.controllerName, kFakeControllerName);
  record.controllerID = index % 2 + 1;
  return record;
}

}  // namespace

// C linkage keeps the exported name unmangled, so that it can be looked up as "getLogicalValues".
extern "C" __attribute__((visibility("default"))) bool getLogicalValues(unsigned int count, std::string* serials,
                                                                         TVX_LogicalValues* records,
                                                                         unsigned int* fetched) {
  // Recorded before the mode is examined, so calls answered with "false" or "none" are listed too.
  recordCall(count, serials);
  const std::string mode = modeFromEnvironment();
  *fetched = 0;
  if (mode == "false") return false;
  if (mode == "none") return true;
  for (unsigned i = 0; i < count; ++i) records[i] = cannedRecord(i, serials[i], mode == "lower");
  *fetched = mode == "more" ? count + 3 : count;
  return true;
}
