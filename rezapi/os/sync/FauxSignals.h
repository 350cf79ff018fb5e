#pragma once
// The OS layer's signal handling: one general handler for a fixed table of
// signals, with an exit hook and a window-size hook that a command-line client
// registers. Nothing is installed until a client asks.

#include <pthread.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

enum FAUX_SIGNAL_ACTION : int { FAUX_SIG_DEFAULT = 0, FAUX_SIG_NO_CHANGE = 1, FAUX_SIG_GENERAL = 2 };

struct FAUX_SIGNAL_ENTRY {
  int signo;
  const char* name;
  void (*preHandler)(int signo);
  int action;
};

enum : int { FAUX_SIGNAL_TABLE_SIZE = 13 };

extern "C" {

// Ends with an entry of signal number 0.
REZ_EXPORT extern const FAUX_SIGNAL_ENTRY faux_clsSignals[FAUX_SIGNAL_TABLE_SIZE];

// Stores the hooks (either may be null) and installs the general handler for
// every signal of the table.
REZ_EXPORT void RezUxInitSignal(void (*exitFn)(), void (*resetFn)());
// Installs the general handler for the window-size signal only.
REZ_EXPORT void RezUxInitWindowResizeSignal();

}  // extern "C"

STOR_NAMESPACE_BEGIN

void faux_InitSignal();
void faux_generalHandler(int signo);
const char* faux_mbSignalName(int signo);
int faux_killAifThread(pthread_t thread);
void faux_catchLeftOverSignal(int signo);
void faux_catchKillAifThread(int signo);
void faux_catchResetWindow(int signo);
void faux_cleanUpCurses(int signo);

STOR_NAMESPACE_END
