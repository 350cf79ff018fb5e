/*
 * Both public functions walk the value through decodeAt, which yields one character and the number
 * of source bytes to step over. Decoding is a single pass, so "&amp;lt;" becomes "&lt;" and is not
 * decoded again.
 */
#include "RaidLib/Util/XmlReading/XmlEntities.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

namespace {

struct Entity {
  const char* text;
  size_t length;
  char character;
};

const Entity kEntities[] = {
    {"&quot;", 6, '"'}, {"&amp;", 5, '&'}, {"&apos;", 6, '\''}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'},
};

// The character at p and how many bytes of the value it takes.
char decodeAt(const char* p, size_t& taken) {
  if (*p == '&') {
    for (const Entity& e : kEntities) {
      // strncmp stops at the value's NUL, so a cut-off "&am" is not read past its end.
      if (std::strncmp(p, e.text, e.length) == 0) {
        taken = e.length;
        return e.character;
      }
    }
  }
  taken = 1;
  return *p;
}

}  // namespace

size_t copyXmlText(char* dest, size_t destSize, const char* value) {
  if (dest == nullptr || destSize == 0) return 0;
  size_t n = 0;
  // One byte stays reserved for the NUL: with destSize 4, "A&amp;BC" gives "A&B" and returns 3.
  for (const char* p = value; p != nullptr && *p != '\0' && n + 1 < destSize;) {
    size_t taken = 0;
    dest[n++] = decodeAt(p, taken);
    p += taken;
  }
  dest[n] = '\0';
  return n;
}

std::string decodeXmlText(const char* value) {
  std::string out;
  for (const char* p = value; p != nullptr && *p != '\0';) {
    size_t taken = 0;
    out.push_back(decodeAt(p, taken));
    p += taken;
  }
  return out;
}

STOR_NAMESPACE_END
