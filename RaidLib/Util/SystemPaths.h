#pragma once
// Every fixed path of the system (/var/log, /tmp, /dev, /proc, /sys, /etc, ...)
// and every machine-wide IPC key is reached through these functions. In
// production the root is empty, so the paths and keys are the fixed ones; a
// test points the root at its own temporary directory, which brings its own
// paths and keys with it, so tests never touch the machine's files or locks
// and can run in parallel.

#include <cstdint>
#include <string>

#include "RaidLib/Util/SeamNamespace.h"

SEAM_NAMESPACE_BEGIN

// Sets the directory that prefixes every fixed path ("" restores the default).
// A root of 4096 characters or more, under which no path could be opened,
// leaves the root as it was.
void setSystemRoot(const std::string& root);
std::string systemRoot();
// Changes whenever the root is set: a cache of something under the root
// compares it instead of the root's text.
uint64_t systemRootGeneration();

// Returns the fixed path as seen under the current root: "/var/log/" becomes
// root + "/var/log/". A null or relative path is returned unchanged.
std::string systemPath(const char* fixedPath);
std::string systemPath(const std::string& fixedPath);

// The System V IPC key that stands for a machine-wide key: the key itself
// without a root, otherwise the root's own key (RootIpcKey.h).
int systemIpcKey(int fixedKey);

SEAM_NAMESPACE_END
