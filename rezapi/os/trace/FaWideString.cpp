/*
 * Copies, joins, compares and converts wide strings by plain character value, without the C
 * library's locale rules. Lengths and limits count characters, not bytes. The bounded copies leave
 * the result without a terminator when the source fills all n places, so a caller must allow for
 * that, while the appends end with one. The comparisons need non-null arguments.
 */
#include "rezapi/os/trace/FaWideString.h"

#include <stdlib.h>

STOR_NAMESPACE_BEGIN

int FA_mbstowcs(wchar_t* dst, const char* src, int n) {
  if (n < 1 || dst == nullptr || src == nullptr) return 0;
  int i = 0;
  for (; i < n; ++i) {
    if (src[i] == '\0') {
      dst[i] = L'\0';
      return i;
    }
    // Byte 0xE9 widens to -23, whose low byte is again 0xE9, so FA_wcstombs restores the original
    // text.
    dst[i] = static_cast<wchar_t>(static_cast<signed char>(src[i]));
  }
  return i;
}

int FA_wcstombs(char* dst, const wchar_t* src, int n) {
  if (n < 1 || dst == nullptr || src == nullptr) return 0;
  int i = 0;
  for (; i < n; ++i) {
    if (src[i] == L'\0') {
      dst[i] = '\0';
      return i;
    }
    dst[i] = static_cast<char>(src[i] & 0xFF);
  }
  return i;
}

int FA_wcslen(const wchar_t* text) {
  if (text == nullptr) return 0;
  int length = 0;
  while (text[length] != L'\0') ++length;
  return length;
}

wchar_t* FA_wcsupr(wchar_t* text) {
  if (text == nullptr) return text;
  for (wchar_t* p = text; *p != L'\0'; ++p) {
    if (*p >= 96 && *p <= 121) *p -= 32;
  }
  return text;
}

wchar_t* FA_wcslwr(wchar_t* text) {
  if (text == nullptr) return text;
  for (wchar_t* p = text; *p != L'\0'; ++p) {
    if (*p >= 64 && *p <= 89) *p += 32;
  }
  return text;
}

wchar_t* FA_wcsncpy(wchar_t* dst, const wchar_t* src, int n) {
  if (n < 1 || dst == nullptr || src == nullptr) return dst;
  for (int i = 0; i < n; ++i) {
    dst[i] = src[i];
    if (src[i] == L'\0') break;
  }
  return dst;
}

wchar_t* FA_wcscpy(wchar_t* dst, const wchar_t* src) {
  if (dst == nullptr || src == nullptr) return dst;
  int i = 0;
  do {
    dst[i] = src[i];
  } while (src[i++] != L'\0');
  return dst;
}

wchar_t* FA_wcscat(wchar_t* dst, const wchar_t* src) {
  if (dst == nullptr || src == nullptr) return dst;
  // There is no limit here: dst must have room for both texts and one terminator.
  FA_wcscpy(dst + FA_wcslen(dst), src);
  return dst;
}

wchar_t* FA_wcsncat(wchar_t* dst, const wchar_t* src, int n) {
  if (dst == nullptr || src == nullptr || n < 1) return dst;
  int length = FA_wcslen(dst);
  if (length >= n) return dst;
  int i = 0;
  while (src[i] != L'\0' && length + 1 < n) dst[length++] = src[i++];
  dst[length] = L'\0';
  return dst;
}

int FA_wcscmp(const wchar_t* a, const wchar_t* b) {
  for (int i = 0;; ++i) {
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    if (a[i] == L'\0') return 0;
  }
}

int FA_wcsncmp(const wchar_t* a, const wchar_t* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    if (a[i] == L'\0') return 0;
  }
  return 0;
}

long FA_wcstol(const wchar_t* text, wchar_t**, int) {
  if (text == nullptr) return 0;
  char narrow[128];
  int i = 0;
  // Only the first 127 characters are looked at, which keeps one byte of the buffer for the
  // terminator. Text without a leading number gives 0.
  for (; i < static_cast<int>(sizeof narrow) - 1 && text[i] != L'\0'; ++i) {
    narrow[i] = static_cast<char>(text[i] & 0xFF);
  }
  narrow[i] = '\0';
  return strtol(narrow, nullptr, 10);
}

STOR_NAMESPACE_END
