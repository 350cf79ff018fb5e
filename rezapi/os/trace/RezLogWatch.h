#pragma once
// Whether the API's trace files ("/var/log/rezapi.txt", "/var/log/rezfibs.txt")
// may exist, without a failing system call per line while they do not. The
// answer comes from an inotify watch on their directory: a file found missing
// stays missing until the directory reports a change of that name. The kernel
// queues the event before the creating call returns, and a question reads
// the queue first, so the answer is as fresh as a check of the file: a file
// created between two calls gets the second call's lines, unless the process
// calls so often that its readings are bounded (below). Where the
// directory is missing, the failed watch is the answer: both files are
// missing, one failing call per reading. Where no watch can be set for
// another reason (no inotify), every question says "may exist" and the
// caller's own check decides, as without the watch.

#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// A process that calls the API often reads the directory's changes at most
// kRezLogWatchReadingsPerWindow times in each kRezLogWatchWindowMs of the
// clock (a reading is a system call, many times the cost of the call
// itself); its other calls answer from the last reading. So a process making
// a few calls sees a created file at its next call, and one making more,
// within the window.
constexpr uint64_t kRezLogWatchWindowMs = 50;
constexpr unsigned kRezLogWatchReadingsPerWindow = 64;

enum class RezLogFile { Api, Fib };

// False only when the file is known to be missing under the current root.
// An existing file (or one behind a link) gives true; the caller still opens
// or checks it as before.
bool rezLogFileMayExist(RezLogFile file);

// Mark the start and end of a traced call on the calling thread (nested
// calls count). Questions after the first inside one outermost call use what
// that first question read.
void rezLogCallEntered();
void rezLogCallLeft();

// Whether the last question was answered from a watch, for tests.
bool rezLogWatchActive();

STOR_NAMESPACE_END
