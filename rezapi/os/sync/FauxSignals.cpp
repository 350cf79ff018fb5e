/*
 * Sends the signals of one table through a single handler and lets a client hook into it. When a
 * signal arrives, the handler looks up its entry, runs the pre-handler, which may call the exit or
 * reset hook, and then follows the entry's action. The hooks are shared by the whole process and
 * run inside a signal handler, so they must keep to async-signal-safe work.
 */
#include "rezapi/os/sync/FauxSignals.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

#include "rezapi/os/trace/FauxDebugFile.h"

STOR_NAMESPACE_BEGIN

namespace {

std::atomic<void (*)()> pCliExitFunction{nullptr};
std::atomic<void (*)()> pCliResetFunction{nullptr};

void installGeneralHandler(int signo) {
  // The flags stay zero: the handler remains installed after a signal, and without SA_RESTART a
  // blocked system call can return EINTR.
  struct sigaction action {};
  action.sa_handler = faux_generalHandler;
  sigemptyset(&action.sa_mask);
  sigaction(signo, &action, nullptr);
}

const FAUX_SIGNAL_ENTRY* entryOf(int signo) {
  if (signo == 0) return nullptr;
  for (const FAUX_SIGNAL_ENTRY& entry : faux_clsSignals) {
    if (entry.signo == 0) break;
    if (entry.signo == signo) return &entry;
  }
  return nullptr;
}

}  // namespace

void faux_InitSignal() {
  for (const FAUX_SIGNAL_ENTRY& entry : faux_clsSignals) {
    if (entry.signo == 0) break;
    installGeneralHandler(entry.signo);
  }
}

void faux_generalHandler(int signo) {
  const FAUX_SIGNAL_ENTRY* entry = entryOf(signo);
  if (entry == nullptr) return;
  if (entry->preHandler != nullptr) entry->preHandler(signo);
  switch (entry->action) {
    case FAUX_SIG_DEFAULT:
      // Let the signal's own action (normally the end of the process) happen.
      signal(signo, SIG_DFL);
      // The signal is blocked in this thread while its handler runs, so here it stays pending and
      // takes its default effect once the handler returns.
      kill(getpid(), signo);
      break;
    case FAUX_SIG_GENERAL:
      installGeneralHandler(signo);
      break;
    // FAUX_SIG_NO_CHANGE ends here: the signal has been caught and the process simply goes on.
    default:
      break;
  }
}

const char* faux_mbSignalName(int signo) {
  const FAUX_SIGNAL_ENTRY* entry = entryOf(signo);
  return entry != nullptr ? entry->name : nullptr;
}

// The SIGHUP pre-handler does nothing, so the signal only interrupts the thread. The general
// handler must be installed first, because the default action of SIGHUP ends the whole process.
int faux_killAifThread(pthread_t thread) { return pthread_kill(thread, SIGHUP); }

void faux_catchLeftOverSignal(int) {
  if (auto hook = pCliExitFunction.load()) hook();
}

void faux_catchKillAifThread(int) {}

void faux_catchResetWindow(int) {
  if (auto hook = pCliResetFunction.load()) hook();
}

void faux_cleanUpCurses(int) {
  if (auto hook = pCliExitFunction.load()) hook();
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

// Twelve signals and the closing zero entry fill the 13 places. A new signal needs a larger
// FAUX_SIGNAL_TABLE_SIZE and must stand before the zero entry, where the loops stop.
const FAUX_SIGNAL_ENTRY faux_clsSignals[FAUX_SIGNAL_TABLE_SIZE] = {
    {SIGHUP, "SIGHUP", faux_catchKillAifThread, FAUX_SIG_GENERAL},
    {SIGWINCH, "SIGWINCH", faux_catchResetWindow, FAUX_SIG_GENERAL},
    {SIGINT, "SIGINT", faux_cleanUpCurses, FAUX_SIG_DEFAULT},
    {SIGABRT, "SIGABRT", faux_cleanUpCurses, FAUX_SIG_DEFAULT},
    {SIGBUS, "SIGBUS", faux_cleanUpCurses, FAUX_SIG_DEFAULT},
    {SIGFPE, "SIGFPE", faux_cleanUpCurses, FAUX_SIG_DEFAULT},
    {SIGSEGV, "SIGSEGV", faux_cleanUpCurses, FAUX_SIG_DEFAULT},
    {SIGTERM, "SIGTERM", faux_cleanUpCurses, FAUX_SIG_DEFAULT},
    {SIGSTKFLT, "SIGSTKFLT", faux_cleanUpCurses, FAUX_SIG_DEFAULT},
    {SIGXCPU, "SIGXCPU", nullptr, FAUX_SIG_NO_CHANGE},
    {SIGXFSZ, "SIGXFSZ", nullptr, FAUX_SIG_NO_CHANGE},
    {SIGPWR, "SIGPWR", faux_cleanUpCurses, FAUX_SIG_DEFAULT},
    {0, "", nullptr, FAUX_SIG_DEFAULT},
};

REZ_EXPORT void RezUxInitSignal(void (*exitFn)(), void (*resetFn)()) {
  // Both hooks are stored before any handler is installed, so a signal that arrives at once
  // already finds them.
  pCliExitFunction.store(exitFn);
  pCliResetFunction.store(resetFn);
  faux_InitSignal();
}

REZ_EXPORT void RezUxInitWindowResizeSignal() { installGeneralHandler(SIGWINCH); }

}  // extern "C"
