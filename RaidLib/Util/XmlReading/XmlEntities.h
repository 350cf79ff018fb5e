#pragma once
// The reader's side of the writer's escaping: the five entities "&quot;",
// "&amp;", "&apos;", "&lt;" and "&gt;" back to their characters, so that a
// text such as a name "A&B" survives any number of save and read cycles. The
// parser delivers values as written; node readers decode where they copy a
// text value into a field of their own.

#include <cstddef>
#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Copies the decoded value into dest, at most destSize - 1 bytes and always
// NUL-terminated (nothing for destSize 0); a null value gives "". Any other
// "&" sequence is copied unchanged. Returns the decoded length copied.
size_t copyXmlText(char* dest, size_t destSize, const char* value);

// The decoded value as a string ("" for null).
std::string decodeXmlText(const char* value);

STOR_NAMESPACE_END
