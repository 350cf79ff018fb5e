#pragma once
// The scoped trace of the controller API: every export and most internal
// functions create one with their name. While "/var/log/rezapi.txt" exists (and
// until RezDisableDebugLogs), each object writes an "In" line when made and an
// "Out" line when it ends, indented by the nesting of the calls.

#include <stdint.h>

#include <atomic>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

extern "C" {
// Switches the API's debug logs off for the rest of the process; 1.
REZ_EXPORT unsigned int RezDisableDebugLogs();
// The process flag that says the library runs as a service (0 unless someone
// outside the library sets it).
REZ_EXPORT unsigned int RezIsRunningAsServer();
}

STOR_NAMESPACE_BEGIN

// Set by RezDisableDebugLogs; no API log is written afterwards.
extern std::atomic<int> rezDisableDebugLog;
extern std::atomic<unsigned int> g_bRunningAsService;

class RezApiEntryExit {
 public:
  static constexpr int kSlots = 10;
  static constexpr int kNameSize = 256;
  static constexpr int kMaxIndentLevels = 15;

  explicit RezApiEntryExit(const char* name);
  ~RezApiEntryExit();
  RezApiEntryExit(const RezApiEntryExit&) = delete;
  RezApiEntryExit& operator=(const RezApiEntryExit&) = delete;

  void entry(const char* name);
  // Writes one line with the given text after the function name.
  void logToFile(const char* text);
  // printf-style logToFile; texts longer than 511 characters are cut.
  void logToFileV(const char* format, ...) __attribute__((format(printf, 2, 3)));

  uint64_t key() const { return key_; }
  const char* name() const { return name_; }

  // Pending change of nesting level and the per-key nesting levels, shared by
  // all threads.
  static std::atomic<int> indent;
  struct IndentSlot {
    std::atomic<uint64_t> key;
    std::atomic<int64_t> level;
  };
  static IndentSlot tIndent[kSlots];

 private:
  uint64_t key_;
  char name_[kNameSize];
};

STOR_NAMESPACE_END
