/*
 * Splits XML text in place: parseNext moves pCur forward and reports what it met in eventFlags,
 * with the name and value pointers set into the caller's buffer. Names and values are ended by
 * overwriting the byte after them, so the buffer must be writable and must outlive those pointers.
 * For an element a with x="1" and y="2" that closes itself, the first call reports the start
 * together with x, the second y and the third the end. Text between tags is skipped.
 */
#include "RaidLib/Util/SimpleXmlParser.h"

#include <cstdlib>
#include <cstring>

STOR_NAMESPACE_BEGIN

namespace {

// Byte classes for the scanning loops: one table look-up per byte instead of
// a comparison with each character that ends a name.
enum : unsigned char {
  // Each class is its own bit, so a loop can test for several with one mask; 0 is left for every
  // other byte.
  kSpace = 1,      // ' ', '\n', '\t', '\r'
  kEndsTag = 2,    // '>'
  kSlash = 4,      // '/'
  kEquals = 8,     // '='
};

struct ByteClasses {
  unsigned char of[256] = {};
  ByteClasses() {
    of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\n')] = kSpace;
    of[static_cast<unsigned char>('\t')] = of[static_cast<unsigned char>('\r')] = kSpace;
    of[static_cast<unsigned char>('>')] = kEndsTag;
    of[static_cast<unsigned char>('/')] = kSlash;
    of[static_cast<unsigned char>('=')] = kEquals;
  }
};

const ByteClasses kClasses;

// The cast keeps the index within 0 to 255; where char is signed, a byte above 127 would give a
// negative one.
inline unsigned char classOf(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }

}  // namespace

SimpleXmlParser::SimpleXmlParser()
    : pBuf(nullptr),
      pEnd(nullptr),
      pCur(nullptr),
      eventFlags(0),
      savedTerm(0),
      elementName(nullptr),
      attrName(nullptr),
      attrValue(nullptr) {}

SimpleXmlParser::SimpleXmlParser(char* text, unsigned long length) : SimpleXmlParser() { attach(text, length); }

void SimpleXmlParser::attach(char* text, unsigned long length) {
  pBuf = pCur = text;
  pEnd = text + length;
  eventFlags = 0;
  savedTerm = 0;
  elementName = attrName = attrValue = nullptr;
}

// Puts the cursor at the end, so that the next parseNext finds nothing to read. savedTerm is
// cleared as well, since parseNext would otherwise write it back at the moved cursor, just past
// the text.
void SimpleXmlParser::invalidate() {
  eventFlags = 0;
  elementName = attrName = attrValue = nullptr;
  savedTerm = 0;
  pCur = pEnd;
}

void SimpleXmlParser::skipWhiteSpace() {
  while (ok() && classOf(ch()) == kSpace) inc();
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
  // Remembered before the slash is overwritten, because the exception reports its offset from the
  // start of the buffer.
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

bool SimpleXmlParser::parseNext() {
  // Read before the reset below. An attribute event means that the last call stopped inside a tag;
  // a start or end event without one has already passed the closing bracket.
  const uint64_t previous = eventFlags;
  attrName = attrValue = nullptr;
  eventFlags = 0;
  if (pBuf == nullptr) return false;
  // An attribute without a value left the cursor on a byte replaced by a terminator. That byte can
  // be the closing bracket or the first letter of the next name, so it must return before scanning
  // goes on: in a b="1", the b comes back here.
  if (savedTerm != 0) {
    *pCur = savedTerm;
    savedTerm = 0;
  }
  bool insideTag = (previous & EVENT_ATTRIBUTE) != 0;

  for (;;) {
    if (!ok()) return eventFlags != 0;

    if (!insideTag) {
      const void* open = std::memchr(pCur, '<', pEnd - pCur);
      if (open == nullptr) {
        pCur = pEnd;
        return false;
      }
      pCur = static_cast<char*>(const_cast<void*>(open));
      termInc();
      if (!ok()) return false;
      if (is('/')) return readEndTag();

      elementName = ptr();
      while (ok() && (classOf(ch()) & (kEndsTag | kSlash | kSpace)) == 0) inc();
      if (!ok()) {
        elementName = nullptr;
        return false;
      }
      eventFlags |= EVENT_ELEMENT_START;
      if (whiteSpace()) {
        termInc();
        skipWhiteSpace();
        if (!ok()) return true;
      }
      if (is('>')) {
        termInc();
        return true;
      }
      if (is('/')) return closeEmptyElement();
      insideTag = true;
      continue;
    }

    skipWhiteSpace();
    if (!ok()) return eventFlags != 0;
    if (is('>')) {
      termInc();
      if (eventFlags & EVENT_ELEMENT_START) return true;
      // The tag ended after an attribute that the previous call reported, so there is nothing new
      // to report yet and the same call searches for the next tag.
      insideTag = false;
      continue;
    }
    if (is('/')) return closeEmptyElement();

    attrName = ptr();
    while (ok() && classOf(ch()) == 0) inc();
    if (!ok()) {
      attrName = nullptr;
      return false;
    }
    eventFlags |= EVENT_ATTRIBUTE;
    if (whiteSpace()) {
      termInc();
      skipWhiteSpace();
      if (!ok()) return true;
    }
    if (isnot('=')) {
      // No value: the byte that ends the name is put back by the next call.
      popTerm();
      return true;
    }
    termInc();
    skipWhiteSpace();
    if (!ok()) return true;
    if (isnot('"') && isnot('\'')) throw SimpleXmlException(ch(), static_cast<uint64_t>(ptr() - buf()));
    const char quote = ch();
    inc();
    if (!ok()) return true;
    attrValue = ptr();
    // Only the quote that opened the value closes it, so a value in double quotes may hold single
    // quotes, brackets and slashes.
    const void* close = std::memchr(pCur, quote, pEnd - pCur);
    if (close == nullptr) {
      attrValue = nullptr;
      pCur = pEnd;
      return true;
    }
    pCur = static_cast<char*>(const_cast<void*>(close));
    termInc();
    return true;
  }
}

// The callers rule out null first. Only a lower-case x marks base 16: 0x1F gives 31, while 010 is
// read in base 10 and gives 10, not 8.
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
