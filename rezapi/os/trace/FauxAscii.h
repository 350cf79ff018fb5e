#pragma once
// Names of values for the OS layer's debug lines, and the dumpers that write
// records into the debug file.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezAccess.h"
#include "rezapi/vocabulary/RezRevision.h"

STOR_NAMESPACE_BEGIN

const char* fauxAscii_REZ_Access(int access);
const char* fauxAscii_REZ_Avail(int avail);
const char* fauxAscii_REZ_Usage(int usage);
const char* fauxAscii_REZ_FIBStructType(unsigned char structType);
const char* fauxAscii_REZ_FIBCommand(unsigned short command);
const char* fauxAscii_OS_Whence(int whence);
const char* fauxAscii_OS_Type(int type);
const char* fauxAscii_OS_Cmd(int cmd);
const char* fauxAscii_OS_dki_ctype(char* buf);

// The container sub-command name of a FIB (given as its raw bytes, header
// first; at least 32 + 8 bytes), as the FIB dump shows it.
std::string fauxAscii_REZ_TFibCommand(const void* fib);

// " 0x%08lx" of the mode and its set-id, type and permission letters.
char* fauxAscii_OS_mode(char* buf, size_t size, unsigned long mode);
// The time in ctime form without its newline.
char* fauxAscii_OS_time_t(char* buf, size_t size, time_t value);

void fauxPrint_FIB(unsigned long long module, int level, const char* label, const void* fib);
void fauxPrint_REVISION(unsigned long long module, int level, const char* label, const REZ_REVISION* revision);
// The 48-byte host-disk query record of the driver.
void fauxPrint_UnixQueryDisk(unsigned long long module, int level, const char* label, const void* queryDisk);
void fauxPrint_OS_FileLock(unsigned long long module, int level, const char* label, int cmd, const struct flock* lock);
void fauxPrint_OS_dirent(unsigned long long module, int level, const char* label, const struct dirent* entry);
void fauxPrint_OS_StatStruct(unsigned long long module, int level, const char* label, const struct stat* st);
void fauxPrint_OS_FStatStruct(unsigned long long module, int level, const char* label, int fd);
void fauxPrint_OS_dk_cfio(unsigned long long module, int level, const char* label, const char* path);

STOR_NAMESPACE_END
