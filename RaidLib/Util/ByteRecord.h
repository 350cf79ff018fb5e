#pragma once
// Little-endian field access on raw records, without unaligned casts.

#include <stdint.h>
#include <string.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

inline uint8_t recordU8(const void* record, size_t offset) { return static_cast<const uint8_t*>(record)[offset]; }

inline uint16_t recordU16(const void* record, size_t offset) {
  uint16_t value;
  memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

inline uint32_t recordU32(const void* record, size_t offset) {
  uint32_t value;
  memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

inline uint64_t recordU64(const void* record, size_t offset) {
  uint64_t value;
  memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

inline void setRecordU8(void* record, size_t offset, uint8_t value) { static_cast<uint8_t*>(record)[offset] = value; }
inline void setRecordU16(void* record, size_t offset, uint16_t value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}
inline void setRecordU32(void* record, size_t offset, uint32_t value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}
inline void setRecordU64(void* record, size_t offset, uint64_t value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// A text field of the given width: its characters up to the first NUL or to
// the end of the field, whichever comes first (never beyond the field).
inline std::string recordText(const void* record, size_t offset, size_t width) {
  const char* field = static_cast<const char*>(record) + offset;
  size_t length = 0;
  while (length < width && field[length] != '\0') ++length;
  return std::string(field, length);
}

// Copies at most width bytes of text into a field, as strncpy does: a shorter
// text is padded with NULs, a text of width bytes or more fills the field with
// no terminator. A null text leaves the field as it is.
inline void setRecordText(void* record, size_t offset, size_t width, const char* text) {
  if (text == nullptr) return;
  char* field = static_cast<char*>(record) + offset;
  size_t length = 0;
  while (length < width && text[length] != '\0') ++length;
  memcpy(field, text, length);
  memset(field + length, 0, width - length);
}

// Copies text into a field of width bytes that always ends with a terminator:
// at most width - 1 characters (a longer text is cut), the rest NULs. A null
// text leaves the field empty.
inline void setRecordTerminatedText(void* record, size_t offset, size_t width, const char* text) {
  if (width == 0) return;
  setRecordText(record, offset, width - 1, text != nullptr ? text : "");
  static_cast<char*>(record)[offset + width - 1] = '\0';
}

STOR_NAMESPACE_END
