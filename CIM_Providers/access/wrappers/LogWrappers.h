#pragma once
// The controller-log wrappers: a controller log as XML and CSV, its
// clearing, the SMART statistics of the controller's drives (SATA and SAS
// merged into one SmartStats element) and the controller's internal log
// files.

#include <cstdint>
#include <memory>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/EnumAdapterValues.h"
#include "RaidLib/Util/Ret.h"

ACCESS_NAMESPACE_BEGIN

// Room for one internal log file's contents, and the most files collected.
constexpr uint32_t kInternalLogBytes = 0x300000;
constexpr unsigned short kMostInternalLogs = 8;
// Room for a file name.
constexpr size_t kInternalLogNameBytes = 256;

// One internal log file as collected: its file name "Controller <n> <log
// name>" (".bin" for format 0, ".txt" for format 1), its length (1 to
// kInternalLogBytes) and a kInternalLogBytes block holding its contents.
struct QelBaseCodeLogInfo {
  std::unique_ptr<char[]> logFileName;
  int32_t logFileSize = 0;
  std::unique_ptr<unsigned char[]> logFileBuffer;
};

// The sizes carry the buffers' capacities in and the texts' lengths out.
unsigned int RezifGetControllerLog(unsigned short adapter, STORLIB_NS::EnumLogTypeRequest type, char* xmlBuffer,
                                   unsigned long& xmlSize, char* csvBuffer, unsigned long& csvSize,
                                   STORLIB_NS::Ret& ret);
unsigned int rezifClearControllerLog(unsigned short adapter, STORLIB_NS::EnumLogTypeRequest type,
                                     STORLIB_NS::Ret& ret);
// The SMART statistics with the SAS drives' entries inside the one
// SmartStats element, NUL-terminated within the caller's capacity (`size` in)
// and its length in `size`. 6 when either read fails or the merged text does
// not fit; 8 when a text lacks the tags the merge cuts.
unsigned int RezifGetSmartStats(unsigned short adapter, char* buffer, unsigned long& size, STORLIB_NS::Ret& ret);
// Fills logs[0 .. count - 1] (at most kMostInternalLogs): 0 (also for a
// controller not in the tree, count 0); 3 when the controller cannot extract
// its logs or memory runs out; 21 without a library. Log names from the
// controller are cut at 16 bytes, with "/" and control characters replaced.
unsigned int RezifGetControllerBaseCodeLogs(unsigned short adapter, unsigned short& count, QelBaseCodeLogInfo* logs);

ACCESS_NAMESPACE_END
