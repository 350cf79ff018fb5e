#pragma once
// Checks a user's password against the host's accounts: the hash of the
// user's passwd line, or of the shadow line when passwd holds "x", is
// recomputed with crypt_r and compared in constant time. A missing user, a
// locked account ("!" or "*" hashes) or one without a password never
// matches. Nothing here logs the password; every copy of it and of the
// computed hash is wiped before release.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"

ACCESS_NAMESPACE_BEGIN

bool passwordMatches(const std::string& user, const char* password);

// Equal lengths and bytes, in a time that does not depend on where they
// differ.
bool sameSecret(const char* a, size_t aLength, const char* b, size_t bLength);

ACCESS_NAMESPACE_END
