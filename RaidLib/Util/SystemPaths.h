#pragma once
// Every fixed path of the system (/var/log, /tmp, /dev, /proc, /sys, /etc, ...)
// and every machine-wide IPC key is reached through these functions. In
// production the root is empty and the offset zero, so the paths and keys are
// the fixed ones; a test points the root at its own temporary directory and
// shifts the keys, so tests never touch the machine's files and can run in
// parallel.

#include <cstdint>
#include <string>

#include "RaidLib/Util/SeamNamespace.h"

SEAM_NAMESPACE_BEGIN

// Sets the directory that prefixes every fixed path ("" restores the default).
void setSystemRoot(const std::string& root);
std::string systemRoot();
// Changes whenever the root is set: a cache of something under the root
// compares it instead of the root's text.
uint64_t systemRootGeneration();

// Returns the fixed path as seen under the current root: "/var/log/" becomes
// root + "/var/log/". A null or relative path is returned unchanged.
std::string systemPath(const char* fixedPath);
std::string systemPath(const std::string& fixedPath);

// Machine-wide System V IPC keys are shifted by this offset (0 by default).
void setSystemIpcKeyOffset(int offset);
int systemIpcKey(int fixedKey);

SEAM_NAMESPACE_END
