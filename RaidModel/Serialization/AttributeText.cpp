/*
 * Turns raw text into text fit for an XML attribute value: markup characters become entities and
 * control characters a fixed word. The result is measured first, then written into a buffer of
 * that size.
 */
#include "RaidModel/Serialization/AttributeText.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

namespace {

bool isControl(unsigned char c) { return c >= 0x01 && c <= 0x1f; }

constexpr char kControlText[] = "DELIM";
constexpr uint64_t kControlTextLength = sizeof(kControlText) - 1;

}  // namespace

const char* xmlEntityOf(unsigned char c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
  }
}

// Must count just what copyAttributeText writes, as that copies without a bounds check. For the
// three characters a, < and newline it gives 1 + 4 + 5 = 10.
uint64_t attributeTextLength(const unsigned char* v) {
  uint64_t n = 0;
  for (; *v != 0; ++v) {
    if (const char* e = xmlEntityOf(*v)) {
      n += std::strlen(e);
    } else {
      n += isControl(*v) ? kControlTextLength : 1;
    }
  }
  return n;
}

// Writes no terminator; the returned pointer is one past the last character written.
char* copyAttributeText(const unsigned char* v, char* out) {
  for (; *v != 0; ++v) {
    if (const char* e = xmlEntityOf(*v)) {
      const size_t n = std::strlen(e);
      std::memcpy(out, e, n);
      out += n;
    } else if (isControl(*v)) {
      std::memcpy(out, kControlText, kControlTextLength);
      out += kControlTextLength;
    } else {
      *out++ = static_cast<char>(*v);
    }
  }
  return out;
}

void clearHighBits(char* text) {
  if (text == nullptr) return;
  for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(static_cast<unsigned char>(*p) & 0x7f);
}

std::string attributeText(const char* value) {
  const unsigned char* v = reinterpret_cast<const unsigned char*>(value != nullptr ? value : "");
  std::string text(attributeTextLength(v), '\0');
  copyAttributeText(v, text.data());
  return text;
}

std::string asciiAttributeText(const char* value) {
  std::string ascii = value != nullptr ? value : "";
  // High bits go before escaping, since clearing can produce markup: 0xBC becomes 0x3C, which is
  // <, and is then written as an entity.
  clearHighBits(ascii.data());
  return attributeText(ascii.c_str());
}

STOR_NAMESPACE_END
