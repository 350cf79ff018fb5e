#pragma once
// The FIB log "/var/log/rezfibs.txt": one line per FIB exchange, written only
// while the file exists (and until RezDisableDebugLogs). The trace object
// writes the first half of the line (time, command, sub-command) when it is
// made and the second half (result, time) when it ends. RezDebugPrintf writes
// free-form lines into the API log "/var/log/rezapi.txt".

#include <stdint.h>

#include <atomic>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

struct _FIB;

extern "C" {
// Number of characters written (0 when nothing was written).
REZ_EXPORT int RezDebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Switches FIB tracing on or off and writes a marker with the label and the
// number of FIBs traced.
REZ_EXPORT void SetFibDebug(int on, const char* label);
}

STOR_NAMESPACE_BEGIN

extern std::atomic<int> bGlobalFibDebug;
extern std::atomic<int> debugFibCounter;

class RezApiFibDebugger {
 public:
  static constexpr int kCopySize = 512;

  explicit RezApiFibDebugger(_FIB* fib);
  ~RezApiFibDebugger();
  RezApiFibDebugger(const RezApiFibDebugger&) = delete;
  RezApiFibDebugger& operator=(const RezApiFibDebugger&) = delete;

 private:
  _FIB* fib_;
  bool firstHalfWritten_ = false;
  unsigned char sent_[kCopySize];
};

STOR_NAMESPACE_END
