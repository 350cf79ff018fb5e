// Text helpers for the fixed-width narrow and wide texts of the controller
// API: 7-bit characters pass, others become '?'.

#include <cstring>

#include "RaidModel/Implementation/Qel/Common/QelHelper.h"

STOR_NAMESPACE_BEGIN

namespace {

// Accepts what isspace accepts in the C locale, but independent of the locale and defined for
// negative char values too.
bool isTrailingSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// Copies the terminator and stops there. When the first n characters hold none, dst gets none: n =
// 4 with L"ABCD" fills four bytes.
void WCharToBuff(char* dst, const wchar_t* src, unsigned long n) {
  if (dst == nullptr || src == nullptr) return;
  for (unsigned long i = 0; i < n; ++i) {
    const wchar_t c = src[i];
    dst[i] = c >= 0 && c < 128 ? static_cast<char>(c) : '?';
    if (c == L'\0') return;
  }
}

// Appends to out and keeps what it already holds.
void WCharToString(std::string& out, const wchar_t* src, unsigned long n) {
  if (src == nullptr) return;
  for (unsigned long i = 0; i < n && src[i] != L'\0'; ++i) {
    const wchar_t c = src[i];
    out.push_back(c >= 0 && c < 128 ? static_cast<char>(c) : '?');
  }
}

void SafeAsciiCopy(void* dstIN, const void* srcIN, int n) {
  auto* dst = static_cast<unsigned char*>(dstIN);
  const auto* src = static_cast<const unsigned char*>(srcIN);
  if (dst == nullptr) return;
  if (src == nullptr || n <= 0) {
    dst[0] = '\0';
    return;
  }
  // Without a null in the source, the last byte of the field counts as its end.
  int end = n - 1;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = src[i];
    dst[i] = (c >= 1 && c <= 31) || c >= 128 ? '?' : c;
    if (c == '\0') {
      end = i;
      break;
    }
  }
  if (dst[end] > 0x20) return;
  // Only null and space are still at or below 0x20 here. "AB", two spaces and a null give end = 4,
  // and bytes 4 to 2 are cleared.
  for (int i = end; i >= 0 && dst[i] <= 0x20; --i) dst[i] = '\0';
}

char* RemoveEndWS(char* s) {
  if (s == nullptr) return s;
  for (size_t i = strlen(s); i > 0 && isTrailingSpace(s[i - 1]); --i) s[i - 1] = '\0';
  return s;
}

STOR_NAMESPACE_END
