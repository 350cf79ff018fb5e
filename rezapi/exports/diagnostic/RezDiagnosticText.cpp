// The text helpers of the dumps: the print routine, the size texts of a
// sector count, the chunk text and the container type names.

#include "rezapi/exports/diagnostic/RezDiagnosticText.h"

#include <stdarg.h>
#include <stdio.h>

#include "rezapi/exports/diagnostic/RezDiagnostic.h"

// Turns dump values into text: a print routine that formats and calls back, size and chunk texts,
// and container type names. The size and chunk routines each keep their own per-thread buffer, so
// one result of each can stand in the same print call, but two results of the same routine cannot.
STOR_NAMESPACE_BEGIN

namespace {

constexpr size_t kPrintBuffer = 4096;
constexpr size_t kSizeText = 32;
constexpr unsigned long long kKbPerGb = 1048576;
constexpr unsigned long long kKbPerMb = 1024;

}  // namespace

void MSC_DTprintf(REZ_DIAGNOSTIC_CALLBACK callback, void* context, const char* format, ...) {
  // Holds 4,095 characters and the terminator. With a null callback the text is formatted and
  // dropped.
  char text[kPrintBuffer];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (callback != nullptr) callback(text, context);
}

const char* SizeString64(unsigned long long sectors) {
  thread_local char text[kSizeText];
  const unsigned long long k = sectors / 2;
  // Two sectors make one KB. A unit starts just above its limit: exactly 1,048,576 KB prints as
  // 1024MB and 1,024 KB as 1024KB. Uneven sizes get one decimal: 3,145,728 sectors are 1,572,864
  // KB, printed as 1.5GB.
  if (k >= kKbPerGb + 1) {
    if (k % kKbPerGb != 0) {
      snprintf(text, sizeof text, "%8.1fGB", static_cast<double>(static_cast<float>(k) / kKbPerGb));
    } else {
      snprintf(text, sizeof text, "%8dGB", static_cast<int>(sectors / 2097152));
    }
  } else if (k <= kKbPerMb) {
    snprintf(text, sizeof text, "%8dKB", static_cast<int>(k));
  } else if (k % kKbPerMb != 0) {
    snprintf(text, sizeof text, "%8.1fMB", static_cast<double>(static_cast<float>(k) / kKbPerMb));
  } else {
    snprintf(text, sizeof text, "%8dMB", static_cast<int>(sectors / 2048));
  }
  return text;
}

// Same steps as SizeString64 but padded to four places instead of eight; a negative count takes
// the KB form.
const char* SizeString(int sectors) {
  thread_local char text[kSizeText];
  const int k = sectors / 2;
  if (k >= static_cast<int>(kKbPerGb) + 1) {
    if (k % static_cast<int>(kKbPerGb) != 0) {
      snprintf(text, sizeof text, "%4.1fGB", static_cast<double>(static_cast<float>(k) / kKbPerGb));
    } else {
      snprintf(text, sizeof text, "%4dGB", sectors / 2097152);
    }
  } else if (k <= static_cast<int>(kKbPerMb)) {
    snprintf(text, sizeof text, "%4dKB", k);
  } else if (k % static_cast<int>(kKbPerMb) != 0) {
    snprintf(text, sizeof text, "%4.1fMB", static_cast<double>(static_cast<float>(k) / kKbPerMb));
  } else {
    snprintf(text, sizeof text, "%4dMB", sectors / 2048);
  }
  return text;
}

const char* PChunk(const Partition* partition) {
  thread_local char text[kSizeText];
  const uint32_t type = partition != nullptr ? partition->PrimaryType() : 0;
  // A chunk of 128 sectors prints as 64KB, as wide as the four blanks, which keeps columns
  // aligned. A null partition counts as type 0 and gets the blanks.
  if (type == 3 || type == 4 || type == 15 || type == 18) {
    snprintf(text, sizeof text, "%2dKB", static_cast<int>(PartitionDumpFields{*partition}.chunkSectors() / 2));
  } else {
    snprintf(text, sizeof text, "    ");
  }
  return text;
}

// Returns string literals, so results stay valid across calls.
const char* ContainerTypeName(uint32_t type, bool primaryLine) {
  switch (type) {
    case 0:
      return "NONE";
    case 1:
      return "VOLUME";
    case 2:
      return "MIRROR";
    case 3:
      return "STRIPE";
    case 4:
      return "RAID5";
    case 5:
      return "SSRW";
    case 6:
      return "SSRO";
    case 8:
      return primaryLine ? "PASSTHRU" : "???";
    case 15:
      return "RAID5EE";
    case 17:
      return "RAID1E";
    case 18:
      return "RAID6";
    default:
      return "???";
  }
}

STOR_NAMESPACE_END
