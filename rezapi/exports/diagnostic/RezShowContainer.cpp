// One container of the container dump: a primary container's line and one
// line per partition on a drive, a container built from containers with the
// containers below it, or a snapshot. Each container is shown once after the
// headings; the set of shown containers is the calling thread's own.

#include <string.h>

#include <bitset>
#include <string>
#include <vector>

#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/diagnostic/RezDiagnostic.h"
#include "rezapi/exports/diagnostic/RezDiagnosticText.h"
#include "rezapi/vocabulary/RezStorageDevice.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Shows one container and, where it is built from others, those below it by recursion.
// MSC_ShowContainer reads the container record, copies the partitions its slots name, and picks a
// snapshot, nested or primary layout from the type and the partitions' start sectors. The set from
// shownContainers links the calls of one dump: a call with printHeader set clears it, so the first
// call asks for headings and later ones must not, or containers would be repeated. The result is 1
// when the container was printed and 0 when it was skipped.
STOR_NAMESPACE_BEGIN

namespace {

constexpr size_t kShownSlots = kDumpedContainerSlots;
constexpr size_t kFlagWord = 12;
constexpr size_t kSnapshotOriginal = 540;
constexpr size_t kSnapshotReadWrite = 548;
constexpr size_t kSnapshotReadOnly = 552;
constexpr char kHeading1[] =
    "               TOTAL        REZ              CHUNK  SCSI       PARTI                                     "
    "         %16s            USER\n";
constexpr char kHeading2[] =
    "CONTR TYPE     SIZE   PROT  LOCK SIZE        SIZE  B:T:L SLICE TION  DATE     TIME     SERIAL NUMBER       "
    "BN   A %16s     R5     FLAG\n";
constexpr char kHeading3[] =
    "----- ------  ------- ----  ---- -----  ---------- ----- ----- ----- -------- -------- ------------------- "
    "---- - ------------------ ---------- -- ----\n";
constexpr char kPartitionLead[] = "                                       ";  // 39 blanks

// Being thread_local, the set needs no lock; it keeps its content between calls until a call with
// headings resets it.
std::bitset<kShownSlots>& shownContainers() {
  thread_local std::bitset<kShownSlots> shown;
  return shown;
}

bool isSnapshotKind(uint32_t type) { return type == 5 || type == 6; }
bool isParityKind(uint32_t type) { return type == 4 || type == 15 || type == 18; }

void printPartitionLine(REZAPI_CONTEXT* ctx, REZ_DIAGNOSTIC_CALLBACK cb, void* cx, const Partition& p,
                        uint32_t id, bool first) {
  const PartitionDumpFields f{p};
  REZ_STORAGE_DEVICE device{};
  SCSI_GetStandardID(ctx, &device, static_cast<int>(p.Device()));
  const char* r5 = isParityKind(p.PrimaryType()) && (f.flagByte() & 0x40) != 0 ? "I" : " ";
  // The first partition line continues the container's own line, which has no line feed; later
  // ones start with the blank lead instead. The target is printed in hexadecimal, bus and LUN in
  // decimal.
  MSC_DTprintf(cb, cx,
               "%s%12s %d:%x:%d %3d   %3d   %2d/%2d/%02d %2d:%2d:%2d %04X-%04X-%04X-%04X %04d %1d 0x%016llx %2s %04X\n",
               first ? "  " : kPartitionLead, SizeString64(p.SC64()), static_cast<int>(device.word[REZ_DEVICE_BUS]),
               device.word[REZ_DEVICE_TARGET], static_cast<int>(device.word[REZ_DEVICE_LUN]),
               static_cast<int>(p.Device()), static_cast<int>(id), f.month(), f.day(), f.year(), f.hour(), f.minute(),
               f.second(), f.serialGroup(0), f.serialGroup(1), f.serialGroup(2), f.serialGroup(3), f.bn(), f.a(),
               static_cast<unsigned long long>(p.SS64()), r5, f.userFlags());
}

}  // namespace

int MSC_ShowContainer(REZAPI_CONTEXT* ctx, REZ_DIAGNOSTIC_CALLBACK cb, void* cx, int container,
                      unsigned int printHeader, unsigned int nested) {
  RezApiEntryExit trace("MSC_ShowContainer");
  if (printHeader != 0) {
    MSC_DTprintf(cb, cx, kHeading1, "SLICE");
    MSC_DTprintf(cb, cx, kHeading2, "OFFSET");
    MSC_DTprintf(cb, cx, kHeading3);
    // The reset comes before the range check, so a call with headings starts a new round even if
    // its container number is refused.
    shownContainers().reset();
  }
  // Guards the bitset calls below, since test() and set() throw for a position outside the set.
  if (container < 0 || static_cast<size_t>(container) >= kShownSlots) return 0;
  const auto n = static_cast<unsigned int>(container);
  cttype record;
  memset(record.bytes, 0, sizeof record.bytes);
  unsigned int type = 0;
  if (CT_GetContainer(ctx, n, &record, &type) == 0) return 0;
  // A snapshot may have no entries and is still shown; other types without entries are skipped.
  if (record.Entries() == 0 && !isSnapshotKind(type)) return 0;
  if (shownContainers().test(n)) return 0;
  // Marked before the recursion below, so containers that refer to each other cannot recurse
  // forever, and one reached by two paths prints once.
  shownContainers().set(n);

  trace.logToFile("Printing the values for ssp->Entries");
  const uint32_t count = record.usedSlots();
  std::vector<Partition> parts(count);
  for (uint32_t i = 0; i < count; ++i) {
    // An empty slot keeps its zeroed partition, whose member count and sector count of 0 make the
    // loops below pass over it.
    memset(parts[i].bytes, 0, sizeof parts[i].bytes);
    if (record.slot(i) != 0) CT_GetPartitionInMemory(ctx, record.slot(i), &parts[i]);
  }

  // Type 8 is never nested. Other types count as nested until a partition with members and a
  // nonzero start sector is found in the checks below.
  bool nestedKind = type != 8;
  Partition none;
  memset(none.bytes, 0, sizeof none.bytes);
  // Points at the partition whose chunk size and access are printed; the zeroed one keeps the
  // pointer valid when no partition has members.
  Partition* chunk = &none;
  trace.logToFile("Checking for Par[0].PrimaryEntries");
  if (count > 0 && parts[0].PrimaryMembers() != 0) {
    if (parts[0].SS64() != 0) nestedKind = false;
    chunk = &parts[0];
    // When the first partition is of type 2 and names this container as its own, the second is
    // examined too and, if it has members, supplies the chunk text instead of the first.
    if (parts[0].PrimaryType() == 2 && parts[0].PrimaryContainer() == n && count > 1) {
      trace.logToFile("Checking for Par[1].PrimaryEntries");
      if (parts[1].PrimaryMembers() != 0) {
        if (parts[1].SS64() != 0) nestedKind = false;
        // Changes only the local copy in parts, and does so before PChunk gets the chosen
        // partition.
        if (parts[1].PrimaryType() == 2 || parts[1].PrimaryType() == 17) setRecordU32(parts[1].bytes, 128, 1);
        chunk = &parts[1];
      }
    }
  }
  // Bit 31 of the flag word is the lock, tested as the sign: 0x80000000 gives YES, 0x7FFFFFFF
  // gives NO.
  const char* lock = static_cast<int32_t>(recordU32(record.bytes, kFlagWord)) < 0 ? "YES" : "NO ";
  const int sectors = static_cast<int>(static_cast<uint32_t>(record.blocks()));
  std::string size = SizeString(sectors);
  std::string chunkText = PChunk(chunk);

  if (isSnapshotKind(type)) {
    trace.logToFile("Inside check for Snap Shot Container");
    MSC_DTprintf(cb, cx, "%-2d    %6s %7s       %-3s  %s      ", container, ContainerTypeName(type, false),
                 size.c_str(), lock, chunkText.c_str());
    MSC_DTprintf(cb, cx, " SNAPSHOT(rw:%d ro:%d original:%d)\n",
                 static_cast<int>(recordU32(record.bytes, kSnapshotReadWrite)),
                 static_cast<int>(recordU32(record.bytes, kSnapshotReadOnly)),
                 static_cast<int>(recordU32(record.bytes, kSnapshotOriginal)));
    return 1;
  }
  if (nestedKind) {
    trace.logToFile("Inside the Check for Secondary Container");
    MSC_DTprintf(cb, cx, "%-2d    %6s %7s         %-3s %s\n", container, ContainerTypeName(type, false), size.c_str(),
                 lock, chunkText.c_str());
    for (uint32_t i = 0; i < count; ++i) {
      // In a nested container the Device field carries the number of a container below. Headings
      // are off, which keeps the set of shown containers intact.
      if (parts[i].SC64() != 0) MSC_ShowContainer(ctx, cb, cx, static_cast<int>(parts[i].Device()), 0, 0);
    }
    return 1;
  }
  trace.logToFile("Inside the Check for Primary Container");
  // A number of up to two digits takes five columns either way: three blanks stand before it when
  // nested is 0 and after it otherwise.
  MSC_DTprintf(cb, cx, "%s%-2d%s %-7s%7s  %3s    %s %s", nested == 0 ? "   " : "", container,
               nested == 0 ? "" : "   ", ContainerTypeName(type, true), size.c_str(),
               chunk->readOnly() != 0 ? "RO" : "RW", lock, chunkText.c_str());
  trace.logToFile("Printing the Container Info on the storage devices");
  bool first = true;
  for (uint32_t i = 0; i < count; ++i) {
    if (parts[i].PrimaryMembers() == 0) continue;
    printPartitionLine(ctx, cb, cx, parts[i], record.slot(i), first);
    // Cleared only after a line was printed, so skipped slots in front do not cost the first real
    // partition its place on the container's line.
    first = false;
  }
  trace.logToFile("Completed printing the Container Info on the storage devices");
  return 1;
}

STOR_NAMESPACE_END
