#pragma once
// Base64 text (the standard alphabet, '=' padding, no line breaks) of binary
// method arguments. A decoded text always gives three bytes per four
// characters: padding decodes to zero bytes that the caller cuts off by the
// data length it knows.

#include <cstdint>
#include <string>

// 0 and the decoded length when the text's length is a multiple of 4, else 1.
int getDataLength(const std::string& text, uint32_t& length);
// Appends the Base64 text of `length` bytes; 2 when data is null.
int b64Encode(const unsigned char* data, const uint32_t& length, std::string& text);
// Decodes into the buffer: 0 done; 1 the text is not Base64 (length not a
// multiple of 4, a character outside the alphabet, misplaced padding); 2 null
// buffer; 3 the capacity is below the decoded length. Nothing is written
// unless the result is 0.
int b64Decode(const std::string& text, unsigned char* buffer, uint32_t capacity);
