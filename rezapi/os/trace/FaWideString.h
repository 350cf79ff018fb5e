#pragma once
// The layer's wide-string helpers. Wide characters are 32-bit code points;
// narrow characters are bytes, sign-extended when widened.

#include <wchar.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Copies until the terminator or n characters; the terminator is written only
// when the source ended first. Returns the characters copied (0 for n < 1).
int FA_mbstowcs(wchar_t* dst, const char* src, int n);
// The same the other way; each wide character is cut to its low byte.
int FA_wcstombs(char* dst, const wchar_t* src, int n);
int FA_wcslen(const wchar_t* text);
// In place: 96..121 lose 32 (so "z" stays), returns its argument.
wchar_t* FA_wcsupr(wchar_t* text);
// In place: 64..89 gain 32 (so "Z" stays), returns its argument.
wchar_t* FA_wcslwr(wchar_t* text);
// Copies up to n characters, stopping after the terminator; no padding.
wchar_t* FA_wcsncpy(wchar_t* dst, const wchar_t* src, int n);
wchar_t* FA_wcscpy(wchar_t* dst, const wchar_t* src);
// Appends the whole source.
wchar_t* FA_wcscat(wchar_t* dst, const wchar_t* src);
// Appends while the total stays below n characters; nothing when the
// destination already holds n or more.
wchar_t* FA_wcsncat(wchar_t* dst, const wchar_t* src, int n);
// 1 when a is greater, -1 when smaller, 0 when equal (by code point).
int FA_wcscmp(const wchar_t* a, const wchar_t* b);
int FA_wcsncmp(const wchar_t* a, const wchar_t* b, int n);
// The leading decimal number of the text; end and base are not used.
long FA_wcstol(const wchar_t* text, wchar_t** end, int base);

STOR_NAMESPACE_END
