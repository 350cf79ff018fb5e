/*
 * Turns numbers and raw records into readable debug text. The lookup functions search small
 * constant tables and fall back to an "unknown" text, and the fauxPrint functions combine those
 * names with record fields and pass the line to RezUxDbgFilePrintf, which decides by module and
 * level whether it is written. A null record prints nothing. Text built at run time goes into a
 * buffer of the caller or a returned string, so no state is shared between calls.
 */
#include "rezapi/os/trace/FauxAscii.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/CtCommandStrings.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/vocabulary/KernelDriver.h"

STOR_NAMESPACE_BEGIN

namespace {

struct ValueName {
  int value;
  const char* name;
};

// Taking the table by reference keeps its length N, so no end marker is needed. The search is
// linear, so entries may have gaps and stand in any order. The name returned is a string literal
// that the caller must not free.
template <size_t N>
const char* lookup(const ValueName (&table)[N], int value, const char* otherwise) {
  for (const ValueName& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return otherwise;
}

const ValueName kAccess[] = {
    {0, "REZ_ACC_READ_ONLY"},    {1, "REZ_ACC_READ_WRITE"},  {2, "REZ_ACC_LL_READ_ONLY"},
    {3, "REZ_ACC_LL_READ_WRITE"}, {4, "REZ_ACC_SNAPSHOT"},    {5, "REZ_ACC_LL_SNAPSHOT"},
    {6, "REZ_ACC_UTILITY"},      {7, "REZ_ACC_UNKNOWN"},     {8, "REZ_KES_CLUSTER_MANAGER"},
    {9, "REZ_KES_LL_CLUSTER_MANAGER"},
};

const ValueName kAvail[] = {{1, "REZ_AVL_UNKNOWN"}, {2, "REZ_AVL_READ_ONLY"}, {3, "REZ_AVL_READ_WRITE"}};

// Value 15 has no entry and is therefore shown as "unknown".
const ValueName kUsage[] = {
    {0, "REZ_CU_NONE"},         {1, "REZ_CU_RESERVED1"},     {2, "REZ_CU_MULTI_PARTTN"},
    {3, "REZ_CU_NOT_AVAILABLE"}, {4, "REZ_CU_UNKNOWN"},       {5, "REZ_CU_RESERVED2"},
    {6, "REZ_CU_SNAPSHOT_DEAD"}, {7, "REZ_CU_NTFS"},          {8, "REZ_CU_FAT"},
    {9, "REZ_CU_HPFS"},         {10, "REZ_CU_BUSY"},         {11, "REZ_CU_NETWARE"},
    {12, "REZ_CU_UX_VALID"},    {13, "REZ_CU_UX_OPEN"},      {14, "REZ_CU_UX_DELETED"},
    {16, "REZ_CU_UX_UNMAPPED"}, {17, "REZ_CU_UX_UNKNOWN"},
};

const ValueName kStructType[] = {{1, "TFib"}, {2, "TQe"}, {3, "TCtPerf"}};

const ValueName kFibCommand[] = {
    {1, "TestCommandResponse"},         {2, "TestAdapterCommand"},          {100, "LastTestCommand"},
    {101, "ReinitHostNormCommandQueue"}, {102, "ReinitHostHighCommandQueue"}, {103, "ReinitHostHighRespQueue"},
    {104, "ReinitHostNormRespQueue"},    {105, "ReinitAdapNormCommandQueue"}, {107, "ReinitAdapHighCommandQueue"},
    {108, "ReinitAdapHighRespQueue"},    {109, "ReinitAdapNormRespQueue"},    {110, "InterfaceShutdown"},
    {120, "DmaCommandFib"},              {121, "StartProfile"},               {122, "TermProfile"},
    {123, "SpeedTest"},                  {124, "TakeABreakPt"},               {125, "RequestPerfData"},
    {126, "SetInterruptDefTimer"},       {127, "SetInterruptDefCount"},       {128, "GetInterruptDefStatus"},
    {129, "LastCommCommand"},            {300, "NuFileSystem"},               {301, "UFS"},
    {302, "HostFileSystem"},             {303, "LastFileSystemCommand"},      {500, "ContainerCommand"},
    {550, "ClusterCommand"},             {600, "ScsiPortCommand"},            {700, "AifRequest"},
    {701, "CheckRevision"},              {702, "RezHostShutdown"},            {703, "RequestAdapterInfo"},
    {704, "IsAdapterPaused"},            {709, "LastMiscCommand"},
};

const ValueName kWhence[] = {{0, "SEEK_SET"}, {1, "SEEK_CUR"}, {2, "SEEK_END"}};
const ValueName kLockType[] = {{0, "F_RDLCK"}, {1, "F_WRLCK"}, {2, "F_UNLCK"}};
// The blocking request F_SETLKW has no entry, so it prints as "unknown".
const ValueName kLockCmd[] = {{5, "F_GETLK"}, {6, "F_SETLK"}};

// Sub-commands the FIB dump names; the others are shown by number.
bool ctCodeNamed(uint32_t code) {
  // Left out are 5, 124, 173 to 177 and everything above 179. The check also guards the index into
  // CT_COMMAND_STRINGS, so widening it needs a matching string for each new code.
  return code <= 4 || (code >= 6 && code <= 123) || (code >= 125 && code <= 172) || code == 178 || code == 179;
}

}  // namespace

const char* fauxAscii_REZ_Access(int access) { return lookup(kAccess, access, "unknown"); }
const char* fauxAscii_REZ_Avail(int avail) { return lookup(kAvail, avail, "unknown"); }
const char* fauxAscii_REZ_Usage(int usage) { return lookup(kUsage, usage, "unknown"); }
const char* fauxAscii_REZ_FIBStructType(unsigned char structType) {
  return lookup(kStructType, structType, "unknown STRUCT_TYPES");
}
const char* fauxAscii_REZ_FIBCommand(unsigned short command) {
  return lookup(kFibCommand, command, "unknown FIB_COMMAND");
}
const char* fauxAscii_OS_Whence(int whence) { return lookup(kWhence, whence, "unknown"); }
const char* fauxAscii_OS_Type(int type) { return lookup(kLockType, type, "unknown"); }
const char* fauxAscii_OS_Cmd(int cmd) { return lookup(kLockCmd, cmd, "unknown"); }
const char* fauxAscii_OS_dki_ctype(char*) { return "unknown"; }

std::string fauxAscii_REZ_TFibCommand(const void* fib) {
  if (fib == nullptr) return "";
  // Only a TFib (type 1) that carries ContainerCommand (500) has a sub-command. Any other record
  // gives an empty string, which leaves nothing after the colon in the FIB line.
  if (recordU8(fib, FIB_OFFSET_STRUCT_TYPE) != 1 || recordU16(fib, FIB_OFFSET_COMMAND) != 500) return "";
  char text[64];
  uint16_t size = recordU16(fib, FIB_OFFSET_SIZE);
  // The size field tells which body follows the header. For 480 the sub-command is the second
  // 32-bit word of the body, for 12 it is the first, and any other size is reported by its number.
  if (size == 480) {
    uint32_t code = recordU32(fib, FIB_HEADER_SIZE + 4);
    if (ctCodeNamed(code)) {
      const char* name = CT_COMMAND_STRINGS[code];
      // The common prefix is dropped to shorten the line: a name CT_ABC would be shown as ABC.
      return strncmp(name, "CT_", 3) == 0 ? name + 3 : name;
    }
    // This code lies outside the range accepted by ctCodeNamed, so it is answered here without
    // indexing the string table.
    if (code == 266) return "LAST_COMMAND";
    snprintf(text, sizeof text, "[unknown CTCOMMAND:%d]", static_cast<int>(code));
    return text;
  }
  if (size == 12) {
    uint32_t vmCommand = recordU32(fib, FIB_HEADER_SIZE);
    if (vmCommand == 1) return "VM_NameServe";
    snprintf(text, sizeof text, "[unknown MNTINFO:VMCOMMAND:%d]", static_cast<int>(vmCommand));
    return text;
  }
  snprintf(text, sizeof text, "[unknown TFib, Header.Size:%d]", static_cast<int>(size));
  return text;
}

char* fauxAscii_OS_mode(char* buf, size_t size, unsigned long mode) {
  if (buf == nullptr || size == 0) return buf;
  static const char kPerm[] = "rwxrwxrwx";
  char perms[10];
  // The mask moves from the owner's read bit 0x100 down to the others' execute bit 0x001. Mode
  // 0640 is 0x1A0, which has the bits 0x100, 0x080 and 0x020 and gives "rw-r-----".
  for (int i = 0; i < 9; ++i) perms[i] = (mode & (0x100ul >> i)) != 0 ? kPerm[i] : '-';
  perms[9] = '\0';
  // A mode of up to 32 bits makes 28 characters, so the 64-byte buffer of fauxPrint_OS_StatStruct
  // holds it whole. A smaller buffer gets a shortened but terminated text.
  snprintf(buf, size, " 0x%08lx %c%c%c %c%c %s", mode, (mode & 0x200) ? 't' : '-', (mode & 0x400) ? 'g' : '-',
           (mode & 0x800) ? 'u' : '-', (mode & 0xA000) ? 'l' : '-', (mode & 0x4000) ? 'd' : '-', perms);
  return buf;
}

char* fauxAscii_OS_time_t(char* buf, size_t size, time_t value) {
  if (buf == nullptr || size == 0) return buf;
  char text[64];
  // ctime_r needs at least 26 bytes and returns null for a time it cannot express, which is shown
  // as empty text.
  if (ctime_r(&value, text) == nullptr) text[0] = '\0';
  // The trailing newline of ctime_r is cut off, as it would break the debug line in two.
  size_t length = strcspn(text, "\n");
  text[length] = '\0';
  snprintf(buf, size, "%s", text);
  return buf;
}

void fauxPrint_FIB(unsigned long long module, int level, const char* label, const void* fib) {
  // Every FIB passes here: its names are worked out only for a line to write.
  if (fib == nullptr || !fauxDbgFileLineEnabled(module, level)) return;
  // The string is kept in a local variable because the pointer from c_str() must stay valid until
  // the line has been printed.
  std::string sub = fauxAscii_REZ_TFibCommand(fib);
  RezUxDbgFilePrintf(module, level, "-- %s: Size=%d, StructType=%s, Command=%s:%s\n", label,
                     static_cast<int>(recordU16(fib, FIB_OFFSET_SIZE)),
                     fauxAscii_REZ_FIBStructType(recordU8(fib, FIB_OFFSET_STRUCT_TYPE)),
                     fauxAscii_REZ_FIBCommand(recordU16(fib, FIB_OFFSET_COMMAND)), sub.c_str());
}

// The level and module are checked in RezUxDbgFilePrintf, as reading these few fields costs
// little.
void fauxPrint_REVISION(unsigned long long module, int level, const char* label, const REZ_REVISION* revision) {
  if (revision == nullptr) return;
  RezUxDbgFilePrintf(module, level, "-- %s: BN=%d, dash=%d, type=%d, minor=%d, major=%d\n", label,
                     static_cast<int>(revision->buildNumber), revision->dash, revision->type, revision->minor,
                     revision->major);
}

void fauxPrint_UnixQueryDisk(unsigned long long module, int level, const char* label, const void* queryDisk) {
  if (queryDisk == nullptr) return;
  // A flag is a whole 32-bit word, and any value except 0 counts as TRUE.
  auto flag = [&](size_t offset) { return recordU32(queryDisk, offset) != 0 ? "TRUE" : "FALSE"; };
  // The numbers are stored unsigned and shown signed, so a field of 0xFFFFFFFF appears as -1.
  RezUxDbgFilePrintf(module, level, "%s: ctr=%d, Instance=%d, Bus=%d, Target=%d, Lun=%d, Valid=%s, Locked=%s, Deleted=%s\n",
                     label, static_cast<int>(recordU32(queryDisk, QUERY_DISK_OFFSET_CONTAINER)),
                     static_cast<int>(recordU32(queryDisk, QUERY_DISK_OFFSET_INSTANCE)),
                     static_cast<int>(recordU32(queryDisk, QUERY_DISK_OFFSET_BUS)),
                     static_cast<int>(recordU32(queryDisk, QUERY_DISK_OFFSET_TARGET)),
                     static_cast<int>(recordU32(queryDisk, QUERY_DISK_OFFSET_LUN)), flag(QUERY_DISK_OFFSET_VALID),
                     flag(QUERY_DISK_OFFSET_LOCKED), flag(QUERY_DISK_OFFSET_DELETED));
}

void fauxPrint_OS_FileLock(unsigned long long module, int level, const char* label, int cmd, const struct flock* lock) {
  if (lock == nullptr) return;
  // The first number is the id of the calling process. l_pid comes from the lock record, where the
  // kernel puts the holder of a conflicting lock after F_GETLK.
  RezUxDbgFilePrintf(module, level, "-- %s: psd=%d, cmd=%s, l_type=%s, l_whence=%s, l_start=%ld, l_len=%ld, l_pid=%ld\n",
                     label, static_cast<int>(getpid()), fauxAscii_OS_Cmd(cmd), fauxAscii_OS_Type(lock->l_type),
                     fauxAscii_OS_Whence(lock->l_whence), static_cast<long>(lock->l_start),
                     static_cast<long>(lock->l_len), static_cast<long>(lock->l_pid));
}

void fauxPrint_OS_dirent(unsigned long long module, int level, const char* label, const struct dirent* entry) {
  if (entry == nullptr) return;
  // Inode, offset and record length are widened to unsigned long, so the format fits whatever
  // width the platform gives these fields.
  RezUxDbgFilePrintf(module, level, "-- %s: ino_t=%lu, d_off=%lu, d_reclen=%lu, d_name='%s'\n", label,
                     static_cast<unsigned long>(entry->d_ino), static_cast<unsigned long>(entry->d_off),
                     static_cast<unsigned long>(entry->d_reclen), entry->d_name);
}

void fauxPrint_OS_StatStruct(unsigned long long module, int level, const char* label, const struct stat* st) {
  if (st == nullptr) return;
  // The label's length is measured next, and strlen must not be given a null pointer.
  if (label == nullptr) label = "";
  int width = static_cast<int>(strlen(label));
  char mode[64];
  // Each time needs a buffer of its own because all three texts are arguments of the same print
  // call.
  char atim[64];
  char mtim[64];
  char ctim[64];
  RezUxDbgFilePrintf(module, level, "-- %s: st_dev=%lu, st_ino=%lu, st_mode=%s, st_nlink=%lu, st_uid=%lu, st_gid=%lu,\n",
                     label, static_cast<unsigned long>(st->st_dev), static_cast<unsigned long>(st->st_ino),
                     fauxAscii_OS_mode(mode, sizeof mode, st->st_mode), static_cast<unsigned long>(st->st_nlink),
                     static_cast<unsigned long>(st->st_uid), static_cast<unsigned long>(st->st_gid));
  // The empty string padded to the label's width lines this text up with the first line. With a
  // label of 8 characters both start their fields after 3 + 8 + 2 = 13 characters. The three lines
  // are separate calls, so a line from another thread can fall between them.
  RezUxDbgFilePrintf(module, level, "   %*.*s  st_rdev=%lu, st_size=%lu, st_blksize=%lu, st_blocks=%lu,\n", width, width,
                     "", static_cast<unsigned long>(st->st_rdev), static_cast<unsigned long>(st->st_size),
                     static_cast<unsigned long>(st->st_blksize), static_cast<unsigned long>(st->st_blocks));
  RezUxDbgFilePrintf(module, level, "   %*.*s  st_atim=%s, st_mtim=%s, st_ctim=%s\n", width, width, "",
                     fauxAscii_OS_time_t(atim, sizeof atim, st->st_atime),
                     fauxAscii_OS_time_t(mtim, sizeof mtim, st->st_mtime),
                     fauxAscii_OS_time_t(ctim, sizeof ctim, st->st_ctime));
}

void fauxPrint_OS_FStatStruct(unsigned long long module, int level, const char* label, int fd) {
  struct stat st {};
  // If the descriptor cannot be examined, nothing is printed and the caller is not told.
  if (fstat(fd, &st) != 0) return;
  fauxPrint_OS_StatStruct(module, level, label, &st);
}

// Linux has no such record to show.
void fauxPrint_OS_dk_cfio(unsigned long long, int, const char*, const char*) {}

STOR_NAMESPACE_END
