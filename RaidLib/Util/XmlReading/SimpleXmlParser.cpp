#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"

#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

STOR_NAMESPACE_BEGIN

namespace {

// Byte classes for the scanning loops: one table look-up per byte instead of
// a comparison with each character that ends a name.
enum : unsigned char {
  kSpace = 1,      // ' ', '\n', '\t', '\r'
  kEndsTag = 2,    // '>'
  kSlash = 4,      // '/'
  kEquals = 8,     // '='
  kNul = 16,       // '\0', which ends nothing but shortens a C string
};

struct ByteClasses {
  unsigned char of[256] = {};
  ByteClasses() {
    of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\n')] = kSpace;
    of[static_cast<unsigned char>('\t')] = of[static_cast<unsigned char>('\r')] = kSpace;
    of[static_cast<unsigned char>('>')] = kEndsTag;
    of[static_cast<unsigned char>('/')] = kSlash;
    of[static_cast<unsigned char>('=')] = kEquals;
    of[0] = kNul;
  }
};

const ByteClasses kClasses;

inline unsigned char classOf(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }

inline char* skipSpaces(char* p, const char* end) {
  while (p < end && classOf(*p) == kSpace) ++p;
  return p;
}

#if defined(__SSE2__)
// Sixteen bytes at a time while that many are left before the end; the rest
// byte by byte. Loads never reach past the end.
inline unsigned int bytesEqual(const char* p, __m128i wanted) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
}

// Bytes that may end a name: every byte class lies at or below '>'; bytes of
// 0x80 and above count as negative here and are looked at too.
inline unsigned int bytesUpToTagEnd(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('>')))) ^ 0xFFFFu;
}

// An attribute written name="value" wholly within the 32 bytes from p, whose
// name has only bytes above '>' (letters, mostly): where its '=' and its
// closing quote are. Found from three masks of the two loads, with no scan
// and no further load, instead of a scan for the name's end and then one for
// the quote. False for any other shape, which the caller then scans byte
// class by byte class, with the same result.
inline bool quickAttribute(const char* p, unsigned int& equals, unsigned int& closing) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i tagEnd = _mm_set1_epi8('>');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i equalSign = _mm_set1_epi8('=');
  auto mask = [](__m128i low, __m128i high) {
    return static_cast<uint32_t>(_mm_movemask_epi8(low)) | static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16;
  };
  // Bytes that may end a name: at or below '>' (bytes of 0x80 and above
  // count as negative here and are among them).
  const uint32_t stops = ~mask(_mm_cmpgt_epi8(first, tagEnd), _mm_cmpgt_epi8(second, tagEnd));
  const uint32_t quotes = mask(_mm_cmpeq_epi8(first, quote), _mm_cmpeq_epi8(second, quote));
  const uint32_t equalSigns = mask(_mm_cmpeq_epi8(first, equalSign), _mm_cmpeq_epi8(second, equalSign));
  const uint32_t nameEnd = stops & (0u - stops);  // the first stop alone; 0 when there is none
  if ((equalSigns & nameEnd) == 0 || (quotes & (nameEnd << 1)) == 0) return false;
  // Quotes from the value's first byte on; none when the value would start
  // past the 32 bytes.
  const uint32_t inValue = quotes & ~((nameEnd << 2) - 1u);
  if (inValue == 0) return false;
  equals = static_cast<unsigned int>(__builtin_ctz(nameEnd));
  closing = static_cast<unsigned int>(__builtin_ctz(inValue));
  return true;
}
#endif

// The first byte equal to c from p on, or null.
inline char* findByte(char* p, char* end, char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  for (; end - p >= 16; p += 16) {
    if (const unsigned int hits = bytesEqual(p, wanted)) return p + __builtin_ctz(hits);
  }
#endif
  for (; p < end; ++p) {
    if (*p == c) return p;
  }
  return nullptr;
}

// The first byte from p on whose class is one of classes, or end.
inline char* findClass(char* p, char* end, unsigned char classes) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    for (unsigned int candidates = bytesUpToTagEnd(p); candidates != 0; candidates &= candidates - 1) {
      char* at = p + __builtin_ctz(candidates);
      if (classOf(*at) & classes) return at;
    }
  }
#endif
  while (p < end && (classOf(*p) & classes) == 0) ++p;
  return p;
}

// As findClass; seen collects the classes of the bytes passed over.
inline char* findClassNoting(char* p, char* end, unsigned char classes, unsigned char& seen) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    for (unsigned int candidates = bytesUpToTagEnd(p); candidates != 0; candidates &= candidates - 1) {
      char* at = p + __builtin_ctz(candidates);
      if (classOf(*at) & classes) return at;
      seen |= classOf(*at);
    }
  }
#endif
  for (; p < end && (classOf(*p) & classes) == 0; ++p) seen |= classOf(*p);
  return p;
}

}  // namespace

SimpleXmlParser::SimpleXmlParser()
    : pBuf(nullptr),
      pEnd(nullptr),
      pCur(nullptr),
      eventFlags(0),
      savedTerm(0),
      elementName(nullptr),
      attrName(nullptr),
      attrValue(nullptr),
      attrNameLength(0) {}

SimpleXmlParser::SimpleXmlParser(char* text, unsigned long length) : SimpleXmlParser() { attach(text, length); }

void SimpleXmlParser::attach(char* text, unsigned long length) {
  pBuf = pCur = text;
  pEnd = text + length;
  eventFlags = 0;
  savedTerm = 0;
  elementName = attrName = attrValue = nullptr;
  attrNameLength = 0;
}

void SimpleXmlParser::invalidate() {
  eventFlags = 0;
  elementName = attrName = attrValue = nullptr;
  attrNameLength = 0;
  savedTerm = 0;
  pCur = pEnd;
}

// After "</": the end tag's name up to ">" or whitespace; anything after the
// name up to ">" is skipped.
bool SimpleXmlParser::readEndTag() {
  inc();
  if (!ok()) return false;
  elementName = ptr();
  while (ok() && (classOf(ch()) & (kEndsTag | kSpace)) == 0) inc();
  if (!ok()) {
    elementName = nullptr;
    return false;
  }
  if (is('>')) {
    termInc();
    eventFlags |= EVENT_ELEMENT_END;
    return true;
  }
  termInc();
  const void* close = std::memchr(pCur, '>', pEnd - pCur);
  pCur = close != nullptr ? static_cast<char*>(const_cast<void*>(close)) + 1 : pEnd;
  eventFlags |= EVENT_ELEMENT_END;
  return true;
}

// At the "/" of "/>".
bool SimpleXmlParser::closeEmptyElement() {
  char* slash = ptr();
  termInc();
  if (!ok()) {
    elementName = nullptr;
    return false;
  }
  if (isnot('>')) {
    elementName = nullptr;
    throw SimpleXmlException('/', static_cast<uint64_t>(slash - buf()));
  }
  eventFlags |= EVENT_EMPTY_ELEMENT_END | EVENT_ELEMENT_END;
  inc();
  return true;
}

// The scan works on local copies of the position and the end: the bytes it
// writes through a char pointer could alias the parser's own fields, which
// would otherwise be reloaded after every write.
bool SimpleXmlParser::parseNext() {
#if defined(__SSE2__)
  // Most events are an attribute following another one in the same tag,
  // one space after it: taken here without the general scan. The fields are
  // written last, from locals, since the NUL bytes written through a char
  // pointer could alias them.
  if ((eventFlags & EVENT_ATTRIBUTE) != 0 && savedTerm == 0) {
    char* const p = pCur;
    unsigned int equals, closing;
    if (pEnd - p > 32 && *p == ' ' && quickAttribute(p + 1, equals, closing)) {
      char* const name = p + 1;
      name[equals] = '\0';
      name[closing] = '\0';
      attrName = name;
      attrNameLength = equals;
      attrValue = name + equals + 2;
      pCur = name + closing + 1;
      eventFlags = EVENT_ATTRIBUTE;
      return true;
    }
  }
#endif
  const uint64_t previous = eventFlags;
  attrName = attrValue = nullptr;
  attrNameLength = 0;
  eventFlags = 0;
  if (pBuf == nullptr) return false;
  char* p = pCur;
  char* const end = pEnd;
  if (savedTerm != 0) {
    *p = savedTerm;
    savedTerm = 0;
  }
  bool insideTag = (previous & EVENT_ATTRIBUTE) != 0;
  uint64_t flags = 0;
  // Stores the scan's state back and gives the answer.
  auto leave = [this, &p, &flags](bool answer) {
    pCur = p;
    eventFlags = flags;
    return answer;
  };

  for (;;) {
    if (p >= end) return leave(flags != 0);

    if (!insideTag) {
      char* open = findByte(p, end, '<');
      if (open == nullptr) {
        p = end;
        return leave(false);
      }
      p = open;
      *p++ = '\0';
      if (p >= end) return leave(false);
      if (*p == '/') {
        leave(false);
        return readEndTag();
      }
      elementName = p;
      p = findClass(p, end, kEndsTag | kSlash | kSpace);
      if (p >= end) {
        elementName = nullptr;
        return leave(false);
      }
      flags |= EVENT_ELEMENT_START;
      if (classOf(*p) == kSpace) {
        *p++ = '\0';
        p = skipSpaces(p, end);
        if (p >= end) return leave(true);
      }
      if (*p == '>') {
        *p++ = '\0';
        return leave(true);
      }
      if (*p == '/') {
        leave(false);
        return closeEmptyElement();
      }
      insideTag = true;
      continue;
    }

    p = skipSpaces(p, end);
    if (p >= end) return leave(flags != 0);
    if (*p == '>') {
      *p++ = '\0';
      if (flags & EVENT_ELEMENT_START) return leave(true);
      insideTag = false;
      continue;
    }
    if (*p == '/') {
      leave(false);
      return closeEmptyElement();
    }

#if defined(__SSE2__)
    unsigned int equals, closing;
    if (end - p >= 32 && quickAttribute(p, equals, closing)) {
      attrName = p;
      attrNameLength = equals;
      p[equals] = '\0';
      attrValue = p + equals + 2;
      p[closing] = '\0';
      p += closing + 1;
      flags |= EVENT_ATTRIBUTE;
      return leave(true);
    }
#endif
    attrName = p;
    unsigned char inName = 0;
    p = findClassNoting(p, end, kSpace | kEndsTag | kSlash | kEquals, inName);
    if (p >= end) {
      attrName = nullptr;
      return leave(false);
    }
    flags |= EVENT_ATTRIBUTE;
    attrNameLength = (inName & kNul) == 0 && p - attrName < nameLengthUnknown ? static_cast<uint32_t>(p - attrName)
                                                                            : nameLengthUnknown;
    if (classOf(*p) == kSpace) {
      *p++ = '\0';
      p = skipSpaces(p, end);
      if (p >= end) return leave(true);
    } else if (*p != '=') {
      attrNameLength = nameLengthUnknown;
    }
    if (*p != '=') {
      // No value: the byte that ends the name is put back by the next call.
      savedTerm = *p;
      *p = '\0';
      return leave(true);
    }
    *p++ = '\0';
    p = skipSpaces(p, end);
    if (p >= end) return leave(true);
    if (*p != '"' && *p != '\'') {
      leave(true);
      throw SimpleXmlException(*p, static_cast<uint64_t>(p - pBuf));
    }
    const char quote = *p++;
    if (p >= end) return leave(true);
    attrValue = p;
    char* close = findByte(p, end, quote);
    if (close == nullptr) {
      attrValue = nullptr;
      p = end;
      return leave(true);
    }
    p = close;
    *p++ = '\0';
    return leave(true);
  }
}

bool SimpleXmlParser::isHexValue() const { return attrValue[0] == '0' && attrValue[1] == 'x'; }

unsigned long SimpleXmlParser::getULONG() const {
  if (attrValue == nullptr) return 0;
  return std::strtoul(attrValue, nullptr, isHexValue() ? 16 : 10);
}

long SimpleXmlParser::getLONG() const {
  if (attrValue == nullptr) return 0;
  return std::strtol(attrValue, nullptr, isHexValue() ? 16 : 10);
}

long long SimpleXmlParser::getLONGLONG() const {
  if (attrValue == nullptr) return 0;
  return std::strtoll(attrValue, nullptr, isHexValue() ? 16 : 10);
}

unsigned long long SimpleXmlParser::getULONGLONG() const {
  if (attrValue == nullptr) return 0;
  return std::strtoull(attrValue, nullptr, isHexValue() ? 16 : 10);
}

double SimpleXmlParser::getDOUBLE() const {
  if (attrValue == nullptr) return 0.0;
  return std::strtod(attrValue, nullptr);
}

STOR_NAMESPACE_END
