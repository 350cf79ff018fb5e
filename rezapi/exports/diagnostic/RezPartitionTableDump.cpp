// The partition table of the massive text dump: one line per element of the
// context's sorted partition list, free space included.

#include <string.h>

#include <vector>

#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/diagnostic/RezDiagnostic.h"
#include "rezapi/exports/diagnostic/RezDiagnosticText.h"

// Prints the partition table as fixed-width text through the diagnostic callback.
// MSC_DumpPartitionTable refreshes the cache, takes a copy of its elements under the cache's
// mutex, and then prints the headings and one line per element from that copy, so the callback
// runs without the mutex. Small helpers turn type, location and flag numbers into short column
// texts, each with a question-mark text for values it does not know.
STOR_NAMESPACE_BEGIN

namespace {

const char* typeLetter(uint32_t type) {
  switch (type) {
    case 1:
      return "V";
    case 2:
    case 17:
      return "M";
    case 3:
      return "S";
    case 4:
    case 15:
    case 18:
      return "R";
    case 8:
      return "P";
    default:
      return "?";
  }
}

const char* locationText(uint32_t kind) {
  static const char* const names[] = {"MEM", "DSK", "BTH", "VIR", "SPC", "SUS", "DED", "DSP"};
  return kind >= 1 && kind <= 8 ? names[kind - 1] : "???";
}

const char* flagText(uint32_t flags) {
  if ((flags & 0x3u) != 0) return "fg";
  if ((flags & 0x4u) != 0) return "fb";
  return "??";
}

bool isRedundantKind(uint32_t type) { return type == 2 || type == 17 || type == 4 || type == 15 || type == 18; }

void printElement(REZ_DIAGNOSTIC_CALLBACK cb, void* cx, const REZ_PARTITION_CACHE_ELEMENT& e) {
  const Partition& p = e.partition;
  const PartitionDumpFields f{p};
  if (e.kind() == PCE_FREE) {
    MSC_DTprintf(cb, cx, "NA %24llu %24llu  %2d (Free Space)\n", static_cast<unsigned long long>(p.SS64()),
                 static_cast<unsigned long long>(p.SC64()), static_cast<int>(p.Device()));
    return;
  }
  const uint32_t config = f.configuration();
  // Bit 0 must be set and bit 30 clear: 0x1 prints CNF, while 0x40000001 prints !CNF.
  const bool configured = (config & 1u) != 0 && (config & (1u << 30)) == 0;
  // A partition with no secondary type prints 65535 in the Sec column instead of a member count.
  const int secondary = p.SecondaryType() == 0 ? 65535 : p.SecondaryMembers();
  MSC_DTprintf(cb, cx, "%2d %24llu %24llu  %2d  %3s:%s  %2d %2d %3d %3d %3d %4d  %s %2d %2s",
               static_cast<int>(p.Index()), static_cast<unsigned long long>(p.SS64()),
               static_cast<unsigned long long>(p.SC64()), static_cast<int>(p.Device()),
               configured ? "CNF" : "!CNF", flagText(p.Flags()), p.PrimaryMembers(), secondary, f.entries(),
               f.configuredDrives(), f.diskPartitions(), static_cast<int>(p.Age()), typeLetter(p.PrimaryType()),
               p.MemberIndex(), p.readOnly() != 0 ? "RO" : "RW");
  // The orphan value takes six columns, two hex digits with two blanks on each side; other types
  // print six blanks so that the dirty column stays in line.
  if (isRedundantKind(p.PrimaryType())) {
    MSC_DTprintf(cb, cx, "  %02x  ", f.orphan());
  } else {
    MSC_DTprintf(cb, cx, "      ");
  }
  MSC_DTprintf(cb, cx, "0x%02x ", f.dirty());
  MSC_DTprintf(cb, cx, "%s %2d/%2d/%02d %2d:%2d:%2d %04X-%04X-%04X-%04X %04d %1d\n", locationText(e.kind()), f.month(),
               f.day(), f.year(), f.hour(), f.minute(), f.second(), f.serialGroup(0), f.serialGroup(1),
               f.serialGroup(2), f.serialGroup(3), f.bn(), f.a());
}

// A copy of the cache's elements, taken under its mutex.
std::vector<REZ_PARTITION_CACHE_ELEMENT> cachedElements(REZAPI_CONTEXT* ctx) {
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  // The hold lasts until the vector has been built, so elements and count belong together while
  // they are copied.
  CMutexHold hold(cache->mutex);
  if (cache->elements == nullptr) return {};
  return std::vector<REZ_PARTITION_CACHE_ELEMENT>(cache->elements, cache->elements + cache->count);
}

}  // namespace

void MSC_DumpPartitionTable(REZAPI_CONTEXT* ctx, REZ_DIAGNOSTIC_CALLBACK cb, void* cx) {
  RezApiEntryExit trace("MSC_DumpPartitionTable");
  CT_UpdateCache(ctx);
  const std::vector<REZ_PARTITION_CACHE_ELEMENT> elements = cachedElements(ctx);
  // The count comes from the same copy as the lines below and includes the free-space elements.
  MSC_DTprintf(cb, cx, "Partitions:%d\n", static_cast<int>(elements.size()));
  MSC_DTprintf(cb, cx, "     %22s   %22s  Drv       Pri Sec Cnt Cfg Dsk     Cn Cn\n", "Start", "Sector");
  MSC_DTprintf(cb, cx,
               "Par  %22s   %22s  Num Flags Cnt Cnt Ent Drv Par Age Ty Of R/W Orp Dirty Loc Date     Time     "
               "Serial Number       BN   A\n",
               "Sector", "Count");
  MSC_DTprintf(cb, cx,
               "---  ----------------------   ----------------------  --- ----- --- --- --- --- --- --- -- -- --- "
               "--- ----- --- -------- -------- ------------------- ---- -\n");
  for (const REZ_PARTITION_CACHE_ELEMENT& e : elements) printElement(cb, cx, e);
  MSC_DTprintf(cb, cx, "\n\n");
}

STOR_NAMESPACE_END
