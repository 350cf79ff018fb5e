#pragma once
// The host's password databases as the user check reads them: the hash
// field of a user's line in "/etc/passwd" and in "/etc/shadow" (both under
// the path seam). Lines are read as text: a line without the fields named
// here gives nothing, and nothing is read past a line's end.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"

ACCESS_NAMESPACE_BEGIN

// The second field of the first line of `database` whose first field is
// `user` (the passwd and shadow formats alike). False when no such line has
// a second field.
bool findPasswordField(const std::string& database, const std::string& user, std::string& field);

// The file's text, at most `limit` bytes; false when it cannot be read or
// is longer.
bool readDatabase(const char* fixedPath, size_t limit, std::string& text);

ACCESS_NAMESPACE_END
