#pragma once
// The exported table of status texts and the lookups over it.

#include <wchar.h>

#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStatus.h"

struct REZ_STATUS_TEXT {
  unsigned int code;
  const char* text;
};

enum : unsigned int {
  REZ_STATUS_TEXT_COUNT = 630,
  // Room a caller's buffer needs for the longest text and its terminator.
  REZ_STATUS_TEXT_BUFFER = 267
};

extern "C" {

// Ascending by code; entry 0 holds the generic text, the last entry (746) ends
// the table.
REZ_EXPORT extern const REZ_STATUS_TEXT StatusTextTable[REZ_STATUS_TEXT_COUNT];

// Copies the text of a status into buffer (REZ_STATUS_TEXT_BUFFER characters):
// 1 when the code has an entry, else 0 with the generic text.
REZ_EXPORT unsigned int RezGetErrorTextA(REZ_STATUS code, char* buffer);
REZ_EXPORT unsigned int RezGetErrorTextW(REZ_STATUS code, wchar_t* buffer);

}  // extern "C"
