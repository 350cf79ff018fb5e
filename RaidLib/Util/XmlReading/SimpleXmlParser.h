#pragma once
// A small non-validating pull parser that works in place on a writable text:
// each parseNext() delivers one event (an element start, one attribute, or an
// element end) and terminates the names and values it reports with NUL bytes
// written into the buffer, so they are used as C strings without copying.
// Character data, entities, comments and CDATA are not interpreted.

#include <cstdint>

#include "RaidLib/Util/XmlReading/SimpleXmlException.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class SimpleXmlParser {
 public:
  // Event bits of eventFlags.
  enum : uint64_t {
    EVENT_ELEMENT_START = 1,
    EVENT_ATTRIBUTE = 2,
    EVENT_EMPTY_ELEMENT_END = 4,  // always together with EVENT_ELEMENT_END
    EVENT_ELEMENT_END = 8,
  };

  SimpleXmlParser();
  SimpleXmlParser(char* text, unsigned long length);

  // The buffer must stay writable and alive while the parser and any pointer
  // it delivered are used.
  void attach(char* text, unsigned long length);

  // Advances to the next event; false when there is none. Throws
  // SimpleXmlException for malformed tags.
  bool parseNext();

  // Ends parsing: the next parseNext answers false.
  void invalidate();

  // The current attribute's value as a number: 0 without a value, hexadecimal
  // when it starts with "0x", decimal otherwise.
  unsigned long getULONG() const;
  long getLONG() const;
  long long getLONGLONG() const;
  unsigned long long getULONGLONG() const;
  double getDOUBLE() const;

  char* pBuf;
  char* pEnd;
  char* pCur;
  uint64_t eventFlags;
  char savedTerm;
  char* elementName;
  char* attrName;
  char* attrValue;
  // The bytes of attrName before its NUL, or nameLengthUnknown when the
  // name's end may still move (a name without a value, whose terminator is
  // put back by the next call) or the name holds a NUL byte of the text.
  static constexpr uint32_t nameLengthUnknown = UINT32_MAX;
  uint32_t attrNameLength;

 private:
  bool ok() const { return pCur < pEnd; }
  bool is(char c) const { return *pCur == c; }
  bool isnot(char c) const { return *pCur != c; }
  bool whiteSpace() const { return *pCur == ' ' || *pCur == '\n' || *pCur == '\t' || *pCur == '\r'; }
  void inc() { ++pCur; }
  char ch() const { return *pCur; }
  void termInc() { *pCur++ = '\0'; }
  char* ptr() const { return pCur; }
  char* buf() const { return pBuf; }
  void popTerm() {
    savedTerm = *pCur;
    *pCur = '\0';
  }
  const char* getValue() const { return attrValue; }

  bool isHexValue() const;
  bool readEndTag();
  bool closeEmptyElement();
};

STOR_NAMESPACE_END
