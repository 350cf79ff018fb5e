#pragma once
// The text the XML writer gives an attribute value: the five characters XML
// reserves as their entities, each control byte (0x01-0x1f) as "DELIM", up to
// the first NUL; and the ASCII form of writeASCIIString, which first clears
// bit 7 of every byte. Shared by the writer and by readers that must compare
// a value with what the writer stored of it.

#include <cstdint>
#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// The entity the writer puts for a character, or null for one it writes as is.
const char* xmlEntityOf(unsigned char c);
// The length of value's attribute text, and that text copied to out (which
// has room for it); the answer is the end of the copy.
uint64_t attributeTextLength(const unsigned char* value);
char* copyAttributeText(const unsigned char* value, char* out);
// Clears bit 7 of each byte up to the first NUL, in place.
void clearHighBits(char* text);
// The attribute text writeString writes for value, and the one
// writeASCIIString writes (value itself left as it is).
std::string attributeText(const char* value);
std::string asciiAttributeText(const char* value);

STOR_NAMESPACE_END
