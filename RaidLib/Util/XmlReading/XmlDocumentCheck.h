#pragma once
// Reads a whole XML text once, before anything acts on it, and tells
// whether it is one complete document: a single root element, every tag
// well-formed and closed in order, attribute values quoted, nothing but
// blanks after the root, and no control character but tab, line feed and
// carriage return. The in-place parser is lenient (a text cut after a
// complete element, or a stray '<' in a tag, reads as fewer elements; a NUL
// ends a value early), so a caller that must not act on half a document
// asks this first.

#include <cstddef>
#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct XmlDocumentVerdict {
  bool whole = false;
  size_t offset = 0;   // where the first fault was found
  std::string reason;  // what is wrong, for a log line; empty when whole
};

XmlDocumentVerdict checkXmlDocument(const char* text, size_t length);

// The length of the UTF-8 byte-order mark (EF BB BF) that an editor may put
// at the start of a saved file: 3 when the text begins with it, else 0. The
// document starts after it.
size_t utf8ByteOrderMarkLength(const char* text, size_t length);

STOR_NAMESPACE_END
