/*
 * Turns object path text into a CIMObjectPath by recursive descent, with one cursor, pos_, shared
 * by the reading methods. parse starts readPath at depth 0; readPath takes host, namespace and
 * class name, then calls readKey for each binding, which picks a reader by the first characters of
 * the value. A reference value goes back into readPath one level deeper. A mismatch ends in fail,
 * which throws, so no partly read path is returned.
 */
#include "CIM_Providers/framework/values/ObjectPathParser.h"

#include <cstring>
#include <limits>

#include "CIM_Providers/framework/values/CIMException.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// What may follow a number's digits: the next key or the end of a reference.
bool endsNumber(char c) { return c == ',' || c == ')'; }

}  // namespace

CIMObjectPath ObjectPathParser::parse(const std::string& text) {
  ObjectPathParser parser(text);
  if (text.empty()) parser.fail("empty object path");
  return parser.readPath(0, '\0');
}

// The offset reported is pos_ as it stands, so a caller that wants to point at an earlier
// character moves the cursor back first.
void ObjectPathParser::fail(const char* what) const {
  throw CIMException(CIM_ERR_FAILED, "%s :: %s at offset %zu", "CIMObjectPath::fromString", what, pos_);
}

// Near the end of the text, compare sees only the characters left, so a longer word is simply
// unequal. pos_ may equal the text size but not exceed it, or compare throws.
bool ObjectPathParser::startsWith(const char* word) const {
  return text_.compare(pos_, std::strlen(word), word) == 0;
}

// The characters up to `end` (which is consumed); none of `forbidden` may
// appear before it.
std::string ObjectPathParser::readUntil(char end, const char* forbidden, const char* what) {
  const size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != end) {
    // strchr also finds the terminating zero of forbidden, so a zero character inside a name is
    // refused as well.
    if (std::strchr(forbidden, text_[pos_]) != nullptr) fail(what);
    ++pos_;
  }
  if (pos_ >= text_.size()) fail(what);
  std::string part = text_.substr(start, pos_ - start);
  ++pos_;
  return part;
}

bool ObjectPathParser::atEnd(char closer) const {
  // The end of the text is judged by position, so a zero character within the text does not count
  // as the closer.
  if (closer == '\0') return pos_ == text_.size();
  return pos_ < text_.size() && text_[pos_] == closer;
}

CIMObjectPath ObjectPathParser::readPath(int depth, char closer) {
  // The outermost path has depth 0, so sixteen nested references pass and the seventeenth fails,
  // which bounds the recursion.
  if (depth > kMaxNesting) fail("references nested too deeply");
  if (!startsWith("//")) fail("object path does not start with \"//\"");
  pos_ += 2;
  std::string host = readUntil('/', "\",=()", "host name not ended by '/'");
  std::string nameSpace = readUntil(':', "\",=()", "namespace not ended by ':'");
  std::string className = readUntil('.', "\",=/:()", "class name not ended by '.'");
  std::vector<CIMProperty> keys;
  // A closer right after the dot, as in "//h/n:C.", gives a path without keys.
  if (!atEnd(closer)) {
    keys.push_back(readKey(depth, closer));
    while (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;
      keys.push_back(readKey(depth, closer));
    }
  }
  if (!atEnd(closer)) {
    if (pos_ >= text_.size()) fail("reference not closed by ')'");
    fail("unexpected character after the key bindings");
  }
  return CIMObjectPath(host, nameSpace, className, keys);
}

CIMProperty ObjectPathParser::readKey(int depth, char closer) {
  const size_t nameStart = pos_;
  std::string name = readUntil('=', "\",./:()", "key name not followed by '='");
  if (name.empty()) {
    // readUntil has already consumed the '='; going back puts the reported offset where the name
    // should begin.
    pos_ = nameStart;
    fail("key without a name");
  }
  if (pos_ >= text_.size() || text_[pos_] == ',' || atEnd(closer)) fail("key without a value");

  const char first = text_[pos_];
  if (first == '"')
    return CIMProperty(name, CIMValue<std::string>(readQuoted(), false, false), true, PDT_STRING, false);
  if (first == '(' || startsWith("//")) return readReference(name, depth, closer);
  // Only the prefix is matched. In "truex" the leftover x is refused by readPath, which accepts a
  // comma or the closer after a key.
  if (startsWith("true")) {
    pos_ += 4;
    return CIMProperty(name, CIMValue<bool>(true, false, false), true, PDT_BOOLEAN, false);
  }
  if (startsWith("false")) {
    pos_ += 5;
    return CIMProperty(name, CIMValue<bool>(false, false, false), true, PDT_BOOLEAN, false);
  }
  if (first == '-' || isDigit(first)) return readNumber(name);
  fail("key value is neither quoted text, a path, a boolean nor a number");
}

// A nested path: unbracketed it runs to the end of the enclosing text (the
// same closer), in parentheses to its own ')'; "()" holds no path.
CIMProperty ObjectPathParser::readReference(const std::string& name, int depth, char closer) {
  if (text_[pos_] != '(') {
    // In "//h/n:A.R=//h/n:B.K=1,L=2" the inner path takes both K and L.
    return CIMProperty(name, CIMValue<CIMObjectPath>(readPath(depth + 1, closer), false, false), true, PDT_REFERENCE,
                       false);
  }
  ++pos_;
  if (pos_ < text_.size() && text_[pos_] == ')') {
    ++pos_;
    return CIMProperty(name, CIMValue<CIMObjectPath>(std::vector<CIMObjectPath>{}, false, false), true,
                       PDT_REFERENCE, false);
  }
  CIMObjectPath nested = readPath(depth + 1, ')');
  ++pos_;  // the closing parenthesis, which readPath found
  return CIMProperty(name, CIMValue<CIMObjectPath>(nested, false, false), true, PDT_REFERENCE, false);
}

std::string ObjectPathParser::readQuoted() {
  ++pos_;  // opening quote
  std::string value;
  while (pos_ < text_.size()) {
    char c = text_[pos_++];
    if (c == '"') return value;
    if (c == '\\') {
      if (pos_ >= text_.size()) break;
      c = text_[pos_++];
      if (c != '"' && c != '\\') {
        // The backslash and the character after it are both consumed by now; two steps back put
        // the offset on the backslash.
        pos_ -= 2;
        fail("unknown escape in quoted value");
      }
    }
    value += c;
  }
  fail("quoted value without its closing quote");
}

CIMProperty ObjectPathParser::readNumber(const std::string& name) {
  const bool negative = text_[pos_] == '-';
  if (negative) ++pos_;
  const size_t digitsStart = pos_;
  unsigned long long magnitude = 0;
  const unsigned long long limit =
      negative ? static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1
               : std::numeric_limits<unsigned long long>::max();
  while (pos_ < text_.size() && isDigit(text_[pos_])) {
    const unsigned digit = static_cast<unsigned>(text_[pos_] - '0');
    // Tested before multiplying, since the product could wrap. With the limit 18446744073709551615
    // and a magnitude of 1844674407370955161, a next digit of 5 passes and 6 fails.
    if (magnitude > (limit - digit) / 10) fail("number out of range");
    magnitude = magnitude * 10 + digit;
    ++pos_;
  }
  if (pos_ == digitsStart) fail("sign without digits");
  // "-0" is the unsigned 0, so that its text reads back to the same key.
  if (pos_ < text_.size() && !endsNumber(text_[pos_])) fail("bad digit in number");

  CIMProperty key;
  key.m_name = name;
  key.m_isKey = true;
  if (negative && magnitude > 0) {
    key.m_type = PDT_SINT64;
    // Two's complement of the magnitude, which is at most 2^63.
    key.mutableSint64Value() = CIMValue<long long>(static_cast<long long>(0ULL - magnitude), false, false);
    return key;
  }
  if (magnitude <= std::numeric_limits<unsigned int>::max()) {
    key.m_type = PDT_UINT32;
    key.mutableUint32Value() = CIMValue<unsigned int>(static_cast<unsigned int>(magnitude), false, false);
    return key;
  }
  key.m_type = PDT_UINT64;
  key.mutableUint64Value() = CIMValue<unsigned long long>(magnitude, false, false);
  return key;
}

CIM_FWF_NAMESPACE_END
