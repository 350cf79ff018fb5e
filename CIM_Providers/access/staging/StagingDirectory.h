#pragma once
// The provider's one private staging directory for files that clients send
// and fetch: made with mkdtemp under "/tmp" (path seam) at first use, named
// "KYV" and six random characters, mode 0700, and checked before every use
// (a directory of the provider's own user, mode 0700, not a link). Clients
// see and name staged files by their fixed paths ("/tmp/KYV.../..."); the
// host path under the system root is the one opened.

#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/staging/UniqueFd.h"

ACCESS_NAMESPACE_BEGIN

// The staging directory, opened and checked; made first when it does not
// exist. An invalid descriptor when it cannot be had or fails the check.
UniqueFd openStagingDirectory(std::string& fixedPath);

// Removes the staging directory and everything in it (never following a
// link); the next use makes a fresh one.
void removeStagingDirectory();

// The names in a directory but "." and "..", in the order it yields them.
bool listEntries(int directory, std::vector<std::string>& names);

// True for a directory or file this process's user owns, not a link, of
// exactly the given permission bits.
bool isPrivateNode(int fd, bool directory, unsigned int mode);

ACCESS_NAMESPACE_END
