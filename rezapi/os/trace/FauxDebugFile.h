#pragma once
// The OS layer's debug file ("/tmp/dbg.api" unless a client names another):
// one line per call of RezUxDbgFilePrintf, written only while a client has set
// a level and enabled the line's module. The file is opened and closed around
// every line so that it can be removed or truncated at any time.

#include <stdio.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

// Modules of the debug file.
enum : unsigned long long {
  FAUX_DEBUG = 0x100ULL,
  FAUX_THROW = 0x200ULL,
  FAUX_AIF = 0x100000ULL,
  FAUX_DRIVER = 0x200000ULL,
  FAUX_FIB = 0x400000ULL,
  FAUX_IOCTL = 0x800000ULL,
  FAUX_SNMP = 0x1000000ULL,
  FAUX_LOCK = 0x100000000ULL,
  FAUX_MUTEX = 0x200000000ULL,
  FAUX_SEMA = 0x400000000ULL,
  FAUX_SIGNAL = 0x800000000ULL,
  FAUX_THREAD = 0x1000000000ULL,
  FAUX_LATER = 0x100000000000ULL,
  FAUX_MISC = 0x200000000000ULL,
  FAUX_MISSED = 0x400000000000ULL,
  FAUX_TERM = 0x800000000000ULL,
  FAUX_TEXT = 0x1000000000000ULL,

  FAUX_GROUP_ADAPTER = FAUX_DEBUG | FAUX_THROW | FAUX_AIF | FAUX_DRIVER | FAUX_FIB | FAUX_IOCTL | FAUX_SNMP,
  FAUX_GROUP_INFRA = FAUX_DEBUG | FAUX_THROW | FAUX_LOCK | FAUX_MUTEX | FAUX_SEMA | FAUX_SIGNAL | FAUX_THREAD,
  FAUX_GROUP_OTHER = FAUX_DEBUG | FAUX_THROW | FAUX_LATER | FAUX_MISC | FAUX_MISSED | FAUX_TERM | FAUX_TEXT
};

extern "C" {

REZ_EXPORT void RezUxDbgFilePrintf(unsigned long long module, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
REZ_EXPORT void RezUxDbgFileSetLevel(int level);
REZ_EXPORT void RezUxDbgFileSetModule(unsigned long long mask);
REZ_EXPORT void RezUxDbgFileClrModule(unsigned long long mask);
REZ_EXPORT int RezUxDbgFileTstModule(unsigned long long mask);
REZ_EXPORT void RezUxDbgFileSetAdapter();
REZ_EXPORT void RezUxDbgFileSetInfra();
REZ_EXPORT void RezUxDbgFileSetOther();
REZ_EXPORT void RezUxDbgFileSetAll();
REZ_EXPORT char* RezUxDbgFileSetName(char* name);
REZ_EXPORT const char* RezUxDbgFileGetName();
// 1 when the file can be opened, 6 when logging is off or the file is open at
// this moment, 502 when it cannot be opened.
REZ_EXPORT unsigned int RezUxDbgFileInUse();
// As RezUxDbgFileInUse, and empties the file when it answers 1.
REZ_EXPORT unsigned int RezUxDbgFileOpenEmptyClose();
// Applies a debug switch ("-L<n>", "-F<name>", "-M<group>"): 1 when applied.
REZ_EXPORT int RezUxParseCmdLineArg(char* arg);

}  // extern "C"

STOR_NAMESPACE_BEGIN

// Opens the debug file when closed ("a+" appends, "w" empties it). The file is
// opened without following links, created 0600, and refused unless it is a
// regular file owned by this user. True when the file is open afterwards.
bool fauxDbgFileOpen(const char* mode);
void fauxDbgFileClose();
bool fauxDbgFileIsOpened();
bool fauxDbgFileIsClosed();
FILE* fauxDbgFileGetHandle();
// The short name printed for a module ("????" for anything not a module).
const char* fauxDbgFileModuleName(unsigned long long module);
// The current level and module mask.
int fauxDbgFileLevel();
unsigned long long fauxDbgFileModules();
// Whether a line of this module and level would be written.
bool fauxDbgFileLineEnabled(unsigned long long module, int level);

void faos_OutputDebugString(const char* text);
int faos_GetLastError();
void faos_BreakInDebugger();

// In-place case changes over the byte ranges the layer has always used:
// 96..121 lose 32 (upper), 64..89 gain 32 (lower).
char* FA_strupr(char* text);
char* FA_strlwr(char* text);

STOR_NAMESPACE_END
