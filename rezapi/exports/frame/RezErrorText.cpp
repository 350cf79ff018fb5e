// Status-text lookups of the controller API.
#include <stdlib.h>
#include <string.h>

#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/StatusTextTable.h"

using STORLIB_NS::RezApiEntryExit;

extern "C" {

REZ_EXPORT unsigned int RezGetErrorTextA(REZ_STATUS code, char* buffer) {
  RezApiEntryExit trace("RezGetErrorTextA");
  const REZ_STATUS_TEXT* found = nullptr;
  if (code == REZ_STS_SUCCESS) {
    found = &StatusTextTable[1];
  } else {
    // Searched from entry 2 on; the end entry (746) is never a match.
    for (unsigned i = 2; i < REZ_STATUS_TEXT_COUNT && StatusTextTable[i].code != REZ_STS_LAST; ++i) {
      if (StatusTextTable[i].code == code) {
        found = &StatusTextTable[i];
        break;
      }
    }
  }
  const char* text = found != nullptr ? found->text : StatusTextTable[0].text;
  if (buffer != nullptr) {
    size_t length = strnlen(text, REZ_STATUS_TEXT_BUFFER - 1);
    memcpy(buffer, text, length);
    buffer[length] = '\0';
  }
  return found != nullptr ? 1 : 0;
}

REZ_EXPORT unsigned int RezGetErrorTextW(REZ_STATUS code, wchar_t* buffer) {
  RezApiEntryExit trace("RezGetErrorTextW");
  char narrow[320];
  unsigned int result = RezGetErrorTextA(code, narrow);
  // Every text is plain ASCII, so each byte becomes one wide character.
  if (buffer != nullptr && mbstowcs(buffer, narrow, REZ_STATUS_TEXT_BUFFER) == static_cast<size_t>(-1)) {
    buffer[0] = L'\0';
  }
  return result;
}

}  // extern "C"
