/*
 * Walks a text with one forward-moving pointer and stops at the first structural fault, whose
 * offset and reason become the verdict. The walk goes from read() through the blanks, comments and
 * processing instructions before the root, then the root with its content, then the same kind of
 * trailing matter. Helpers that can fail return false after recording why, and their callers pass
 * that straight up. A second pass over the bytes then looks for forbidden control characters that
 * come before the structural fault.
 */
#include "RaidLib/Util/XmlReading/XmlDocumentCheck.h"

#include <cstdio>
#include <cstring>
#include <vector>

STOR_NAMESPACE_BEGIN

namespace {

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
// Bytes from 0x80 up count as letters, so UTF-8 names pass without being decoded. The unsigned
// copy is needed because a signed char would make those bytes negative and fail the test.
bool startsName(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}
bool continuesName(char c) { return startsName(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
// XML allows no control character but tab, line feed and carriage return,
// anywhere in a document; the in-place parser would end a value at a NUL.
bool isForbidden(char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

XmlDocumentVerdict forbiddenByteAt(const char* text, size_t offset) {
  char why[64];
  std::snprintf(why, sizeof(why), "a character XML does not allow (0x%02X)", static_cast<unsigned char>(text[offset]));
  XmlDocumentVerdict verdict;
  verdict.offset = offset;
  verdict.reason = why;
  return verdict;
}

// Holds the position in a text it does not own, so the buffer must outlive the reader. p_ never
// passes end_, and no terminating NUL is needed. read() consumes the position, so an instance
// reads one text once.
class DocumentReader {
 public:
  DocumentReader(const char* text, size_t length) : p_(text), begin_(text), end_(text + length) {}

  XmlDocumentVerdict read() {
    if (!misc()) return verdict_;
    if (p_ == end_) return fail("the text holds no element");
    if (*p_ != '<') return fail("text before the first element");
    if (!element()) return verdict_;
    if (!misc()) return verdict_;
    if (p_ != end_) return fail("more text after the closing tag of the root element");
    verdict_.whole = true;
    return verdict_;
  }

 private:
  XmlDocumentVerdict fail(const std::string& why) {
    // Only the first fault is kept: later calls find a reason already set and leave offset and
    // reason alone. The offset is wherever p_ stands now, so helpers move p_ to the fault before
    // failing.
    if (verdict_.reason.empty()) {
      verdict_.offset = static_cast<size_t>(p_ - begin_);
      verdict_.reason = why;
    }
    return verdict_;
  }
  bool failed(const std::string& why) {
    fail(why);
    return false;
  }
  bool at(const char* word) const {
    const size_t n = std::strlen(word);
    // The remaining length is tested first, so a word cut off by the end of the text gives false
    // instead of a read past the end.
    return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, word, n) == 0;
  }
  void skipBlanks() {
    while (p_ < end_ && isBlank(*p_)) ++p_;
  }
  // Past the first `close` from here on; false when the text ends first.
  bool skipPast(const char* close, const char* what) {
    const size_t n = std::strlen(close);
    for (; static_cast<size_t>(end_ - p_) >= n; ++p_) {
      if (std::memcmp(p_, close, n) == 0) {
        p_ += n;
        return true;
      }
    }
    // An unterminated section is reported at the end of the text, not where it opened.
    p_ = end_;
    return failed(std::string("the text ends inside ") + what);
  }
  // Blanks, the declaration and comments around the root element.
  bool misc() {
    for (;;) {
      skipBlanks();
      if (at("<?")) {
        if (!skipPast("?>", "a processing instruction")) return false;
      } else if (at("<!--")) {
        if (!skipPast("-->", "a comment")) return false;
      } else {
        return true;
      }
    }
  }
  bool name(std::string* out) {
    const char* first = p_;
    if (p_ == end_ || !startsName(*p_)) return false;
    while (p_ < end_ && continuesName(*p_)) ++p_;
    out->assign(first, static_cast<size_t>(p_ - first));
    return true;
  }
  // A start tag from its '<': its attributes, then '>' (open) or "/>".
  bool startTag(std::string* elementName, bool* empty) {
    ++p_;
    if (!name(elementName)) return failed("a tag without an element name");
    for (;;) {
      // Noted before the blanks are skipped, because an attribute must be separated from what
      // precedes it: a="1"b="2" is refused at b.
      const bool blank = p_ < end_ && isBlank(*p_);
      skipBlanks();
      if (p_ == end_) return failed("the text ends inside the tag <" + *elementName + ">");
      // A '/' counts only together with the '>' after it; a lone one falls through to name(),
      // which refuses it as a malformed tag.
      if (*p_ == '>' || at("/>")) {
        *empty = *p_ == '/';
        p_ += *empty ? 2 : 1;
        return true;
      }
      std::string attribute;
      if (!blank || !name(&attribute)) return failed("a malformed tag <" + *elementName + ">");
      skipBlanks();
      if (p_ == end_ || *p_ != '=') return failed("attribute " + attribute + " of <" + *elementName + "> has no value");
      ++p_;
      skipBlanks();
      if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) {
        return failed("the value of attribute " + attribute + " of <" + *elementName + "> is not quoted");
      }
      // The value ends at the same kind of quote that opened it, so "it's" is one value. A '<'
      // also stops the scan, which reports a missing closing quote near its tag instead of far
      // along the text.
      const char quote = *p_++;
      while (p_ < end_ && *p_ != quote && *p_ != '<') ++p_;
      if (p_ == end_) return failed("the text ends inside the tag <" + *elementName + ">");
      if (*p_ == '<') return failed("a malformed tag <" + *elementName + ">");
      ++p_;
    }
  }
  // From the root's '<' to the end of its closing tag, children in order.
  bool element() {
    // The names of the elements still open, innermost last. Keeping them here instead of recursing
    // means deep nesting does not use up the call stack.
    std::vector<std::string> open;
    do {
      while (p_ < end_ && *p_ != '<') ++p_;
      // open is not empty here: on the first round read() has made sure that p_ is at a '<', and
      // later rounds run only while an element is open.
      if (p_ == end_) return failed("the text is cut off inside <" + open.back() + ">");
      const bool markup = at("<!") || at("</") || at("<?");
      // misc() has already passed comments and processing instructions, so what is refused here
      // is, for example, a "<!DOCTYPE" or a closing tag. Past this test every closing tag has an
      // open element to compare with.
      if (open.empty() && markup) return failed("no element starts the document");
      if (at("<!--")) {
        if (!skipPast("-->", "a comment")) return false;
      } else if (at("<![CDATA[")) {
        if (!skipPast("]]>", "a CDATA section")) return false;
      } else if (at("</")) {
        p_ += 2;
        std::string closing;
        if (!name(&closing)) return failed("a closing tag without an element name");
        skipBlanks();
        if (p_ == end_ || *p_ != '>') return failed("a malformed closing tag </" + closing + ">");
        ++p_;
        if (closing != open.back()) return failed("</" + closing + "> closes <" + open.back() + ">");
        open.pop_back();
      } else {
        // Inside the root, "<?" and any "<!" other than a comment or CDATA also arrive here and
        // fail in startTag, since neither '?' nor '!' starts a name.
        std::string started;
        bool empty = false;
        if (!startTag(&started, &empty)) return false;
        // An empty root such as <a/> pushes nothing, so the loop ends after one round.
        if (!empty) open.push_back(started);
      }
    } while (!open.empty());
    return true;
  }

  const char* p_;
  const char* const begin_;
  const char* const end_;
  XmlDocumentVerdict verdict_;
};

}  // namespace

size_t utf8ByteOrderMarkLength(const char* text, size_t length) {
  static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
  return text != nullptr && length >= sizeof kMark && std::memcmp(text, kMark, sizeof kMark) == 0 ? sizeof kMark : 0;
}

// A leading byte-order mark is not skipped here: its first byte is neither a blank nor '<' and
// fails as text before the first element, so the caller passes the text from after the mark.
XmlDocumentVerdict checkXmlDocument(const char* text, size_t length) {
  if (text == nullptr) {
    text = "";
    length = 0;
  }
  const XmlDocumentVerdict verdict = DocumentReader(text, length).read();
  // The first fault in the text is the one reported.
  const size_t end = verdict.whole ? length : verdict.offset;
  // The scan stops before the structural fault. With a fault at offset 40, a NUL at 12 is reported
  // instead, while one at 40 or later leaves the first verdict standing.
  for (size_t i = 0; i < end; ++i) {
    if (isForbidden(text[i])) return forbiddenByteAt(text, i);
  }
  return verdict;
}

STOR_NAMESPACE_END
