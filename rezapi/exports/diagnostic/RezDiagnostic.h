#pragma once
// Diagnostic text dumps of a controller, handed piece by piece to a print
// callback: the partition table, the container list, the battery state and
// the controller's history (log) buffer, and the monitor archive. The size
// texts and PChunk return per-thread buffers that stay valid until the
// routine's next call on the same thread.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

// Gets each piece of text with the caller's context, which the dumps treat
// as pointing to a 32-bit word (the monitor archive stores each piece's
// length there before the call).
typedef void (*REZ_DIAGNOSTIC_CALLBACK)(const char* text, void* context);

extern "C" {
// Type 0 massive text (flags = *parameter), 2 and 3 container
// reconfiguration, 5 battery, 6 monitor archive (flags = *parameter); other
// types 92.
REZ_EXPORT unsigned int RezDiagnostic(void* handle, unsigned int type, unsigned int* parameter,
                                      REZ_DIAGNOSTIC_CALLBACK callback, void* context);
REZ_EXPORT unsigned int RezDiagnosticEx(void* handle, unsigned int index, unsigned int type, unsigned int* parameter,
                                        REZ_DIAGNOSTIC_CALLBACK callback, void* context);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
struct Partition;

// Flags of the massive text dump and the monitor archive.
enum : unsigned int {
  DUMP_PARTITIONS = 1u << 0,
  DUMP_CONTAINERS = 1u << 1,
  DUMP_LAST_RUN = 1u << 2,
  DUMP_HISTORY = 1u << 3,
  DUMP_BATTERY = 1u << 4
};

// Formats into a 4,096-byte buffer (longer texts are cut) and prints it.
void MSC_DTprintf(REZ_DIAGNOSTIC_CALLBACK callback, void* context, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
const char* SizeString(int sectors);
const char* SizeString64(unsigned long long sectors);
// The chunk size of striped and parity partitions ("%2dKB"), else four blanks.
const char* PChunk(const Partition* partition);

// Container numbers run below 256: the dump shows no container at or above
// it, whatever count the controller announces.
constexpr uint32_t kDumpedContainerSlots = 256;

// 1 when the container was shown, else 0. printHeader prints the headings
// and forgets which containers were shown (on this thread).
int MSC_ShowContainer(REZAPI_CONTEXT* ctx, REZ_DIAGNOSTIC_CALLBACK callback, void* context, int container,
                      unsigned int printHeader, unsigned int nested);
void MSC_DumpMassiveTextData(REZAPI_CONTEXT* ctx, unsigned int flags, REZ_DIAGNOSTIC_CALLBACK callback, void* context);
void MSC_DumpPartitionTable(REZAPI_CONTEXT* ctx, REZ_DIAGNOSTIC_CALLBACK callback, void* context);
void MSC_DumpHistoryBuffer(REZAPI_CONTEXT* ctx, unsigned int flags, REZ_DIAGNOSTIC_CALLBACK callback, void* context);
void MSC_DumpMonitorArchive(REZAPI_CONTEXT* ctx, unsigned int flags, REZ_DIAGNOSTIC_CALLBACK callback, void* context);
void MSC_ShowBattery(REZAPI_CONTEXT* ctx, REZ_DIAGNOSTIC_CALLBACK callback, void* context);

STOR_NAMESPACE_END
