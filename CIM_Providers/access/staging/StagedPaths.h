#pragma once
// Client paths resolved inside the staging directory. A path is taken only
// as the staging directory's fixed path, "/" and one or two plain names (a
// file in the directory, or a sub-directory and a file in it), and is opened
// name by name from the staging directory without following links, so a
// link, "..", another directory or a file outside is never reached.

#include <cstdint>
#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/staging/UniqueFd.h"

ACCESS_NAMESPACE_BEGIN

// What a resolved path names: the entry opened, the directory holding it and
// its name there, and the path as the client names it.
struct StagedEntry {
  UniqueFd fd;
  UniqueFd parent;
  std::string name;
  std::string fixedPath;
};

// An existing regular file, opened with `flags` (O_RDONLY, O_WRONLY |
// O_APPEND). False with errno set, and nothing opened, for any other path.
bool openStagedFile(const std::string& clientPath, int flags, StagedEntry& entry);

// A sub-directory of the staging directory, named by its own path or by the
// path of a file inside it.
bool openStagingSubdirectory(const std::string& clientPath, StagedEntry& entry);

// A name a client may give a new file: not empty, not "." or "..", no "/" or
// NUL, at most 255 bytes.
bool isPlainBaseName(const std::string& name);

// The next number of a staging name, from the system's random source.
uint32_t nextStagingNumber();
// Tests replace the number source (null restores the random one).
void setStagingNumberSource(uint32_t (*source)());

ACCESS_NAMESPACE_END
