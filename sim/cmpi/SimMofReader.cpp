/*
 * Reads MOF text in one forward pass. MofTokens cuts the text into tokens, and MofParser descends
 * from declarations to classes, members and parameters, deciding by the next token. An empty token
 * means the end of the text or an unclosed string or comment, so every reading loop has to stop on
 * it. The parsing methods return false once something fails; that unwinds to read, which keeps the
 * classes finished so far and reports the first error.
 */
#include "sim/cmpi/SimMofReader.h"

#include <algorithm>
#include <cctype>

namespace cmpisim {

namespace {

// The cast matters because std::isalnum is undefined for negative char values.
bool isMofNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The MOF text as tokens: names and numbers, quoted strings and characters
// (kept with their quotes), and single punctuation characters.
class MofTokens {
 public:
  explicit MofTokens(const std::string& text) : text_(text) {}

  // The next token; empty at the end. `failed()` tells an unclosed string or
  // comment from the end.
  std::string next() {
    skipBlanks();
    if (at_ >= text_.size()) return {};
    const size_t from = at_;
    const char c = text_[at_];
    // The closing quote must match the opening one, and a backslash takes the next character with
    // it, so "a\"b" is one token. That double step can pass the end of the text, hence the >= test
    // and the reset of at_.
    if (c == '"' || c == '\'') {
      ++at_;
      while (at_ < text_.size() && text_[at_] != c) at_ += text_[at_] == '\\' ? 2 : 1;
      if (at_ >= text_.size()) {
        failed_ = "unclosed " + std::string(c == '"' ? "string" : "character") + lineText(from);
        at_ = text_.size();
        return {};
      }
      ++at_;
      return text_.substr(from, at_ - from);
    }
    // Dots are accepted after the first character, which keeps 1.5 whole. A minus sign is a token
    // of its own.
    if (isMofNameChar(c)) {
      while (at_ < text_.size() && (isMofNameChar(text_[at_]) || text_[at_] == '.')) ++at_;
      return text_.substr(from, at_ - from);
    }
    ++at_;
    return std::string(1, c);
  }
  std::string peek() {
    const size_t at = at_;
    std::string token = next();
    at_ = at;
    return token;
  }
  const std::string& failed() const { return failed_; }
  std::string line() const { return lineText(at_); }

 private:
  void skipBlanks() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (std::isspace(static_cast<unsigned char>(c)) != 0) {
        ++at_;
      } else if (text_.compare(at_, 2, "//") == 0 || (c == '#' && atLineStart())) {
        // find gives npos on a last line without a newline, and min turns that into the end of the
        // text. The newline itself is left for the next round.
        at_ = std::min(text_.find('\n', at_), text_.size());
      } else if (text_.compare(at_, 2, "/*") == 0) {
        const size_t end = text_.find("*/", at_ + 2);
        if (end == std::string::npos) {
          failed_ = "unclosed comment" + lineText(at_);
          at_ = text_.size();
          return;
        }
        at_ = end + 2;
      } else {
        return;
      }
    }
  }
  // True when only spaces or tabs stand between the line's start and at_. Position 0 is handled
  // apart, as there is no earlier character to search from.
  bool atLineStart() const {
    const size_t lineStart = text_.rfind('\n', at_ == 0 ? 0 : at_ - 1);
    const size_t from = lineStart == std::string::npos || at_ == 0 ? 0 : lineStart + 1;
    return text_.find_first_not_of(" \t", from) == at_;
  }
  std::string lineText(size_t at) const {
    return " at line " + std::to_string(1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(
                                                                                   std::min(at, text_.size())),
                                                       '\n'));
  }

  // A reference, so the text must outlive the tokenizer.
  const std::string& text_;
  size_t at_ = 0;
  std::string failed_;
};

class MofParser {
 public:
  explicit MofParser(const std::string& text) : tokens_(text) {}

  // A class is stored only once readClass succeeds, so a half-read one never reaches the result.
  MofText read() {
    MofText out;
    while (true) {
      const std::string token = tokens_.next();
      if (token.empty()) break;
      if (token == "[") {
        if (!skipPast("]")) break;
      } else if (lowerCimName(token) == "class") {
        MofClass declared;
        if (!readClass(declared)) break;
        out.classes.push_back(std::move(declared));
      } else if (!skipPast(";")) {  // instance, qualifier and other declarations
        break;
      }
    }
    // An unclosed comment between declarations just ends the loop without a call to fail, so the
    // tokenizer's message is fetched here.
    out.error = error_.empty() ? tokens_.failed() : error_;
    return out;
  }

 private:
  // The first failure wins. The tokenizer's message goes before the parser's, because an unclosed
  // string would otherwise appear as a missing token. The constant false lets callers write
  // "return fail(...)".
  bool fail(const std::string& what) {
    if (error_.empty()) error_ = (tokens_.failed().empty() ? what + tokens_.line() : tokens_.failed());
    return false;
  }
  bool expect(const std::string& wanted) {
    return tokens_.next() == wanted || fail("expected \"" + wanted + "\"");
  }
  // Rejects the empty token first, then numbers, punctuation and quoted strings by their first
  // character.
  static bool isName(const std::string& token) {
    return !token.empty() && isMofNameChar(token[0]) && std::isdigit(static_cast<unsigned char>(token[0])) == 0;
  }
  // Reads past the token `end`, over nested brackets, braces and parentheses.
  bool skipPast(const std::string& end) {
    // The caller has already consumed the opening bracket, so depth 0 means inside it. One counter
    // serves the three kinds of bracket.
    int depth = 0;
    while (true) {
      const std::string token = tokens_.next();
      if (token.empty()) return fail("expected \"" + end + "\"");
      // Tested before the depth changes, or the awaited "]" would count as unbalanced. After "[",
      // the text A(1), B] stops at the final bracket, while a "]" inside a quoted string is part
      // of that token.
      if (depth == 0 && token == end) return true;
      if (token == "[" || token == "{" || token == "(") ++depth;
      if (token == "]" || token == "}" || token == ")") --depth;
      if (depth < 0) return fail("unbalanced \"" + token + "\"");
    }
  }

  // The tokens of a default value up to the ";" that ends it, joined.
  bool readDefault(std::string& value) {
    int depth = 0;
    while (true) {
      const std::string token = tokens_.next();
      if (token.empty()) return fail("expected \";\"");
      if (depth == 0 && token == ";") return true;
      if (token == "{") ++depth;
      if (token == "}") --depth;
      if (depth < 0) return fail("unbalanced \"}\"");
      // Tokens are joined without the blanks between them: { 1, 2 } becomes {1,2}, and a minus
      // sign meets its number again.
      value += token;
    }
  }

  bool readClass(MofClass& declared) {
    declared.name = tokens_.next();
    if (!isName(declared.name)) return fail("expected a class name");
    // This token decides whether a superclass follows; after one, it is read again so that the
    // brace test serves both cases.
    std::string token = tokens_.next();
    if (token == ":") {
      declared.superClass = tokens_.next();
      if (!isName(declared.superClass)) return fail("expected a superclass name");
      token = tokens_.next();
    }
    if (token != "{") return fail("expected \"{\"");
    while (true) {
      token = tokens_.next();
      if (token == "}") return expect(";");
      if (token == "[") {
        // Qualifiers before a member are dropped, and the loop then takes the next token as the
        // member's type.
        if (!skipPast("]")) return false;
        continue;
      }
      if (!isName(token)) return fail("expected a property or method");
      if (!readMember(token, declared)) return false;
    }
  }

  // A property or method whose type is `type`.
  bool readMember(const std::string& type, MofClass& declared) {
    std::string name = tokens_.next();
    // In "CIM_Thing REF Owner" the second token is the keyword, so the name is read once more and
    // the type becomes "ref"; the referenced class is not kept.
    const bool reference = lowerCimName(name) == "ref";
    if (reference) name = tokens_.next();
    if (!isName(name)) return fail("expected a member name");
    std::string token = tokens_.next();
    // Properties and methods look alike up to this token; a parenthesis marks a method.
    if (token == "(") return readMethod(type, name, declared);
    MofProperty property{name, reference ? "ref" : lowerCimName(type), {}};
    if (token == "[") {
      if (!skipPast("]")) return false;
      // The size between the brackets is skipped, so uint16 A[4] has the type "uint16[]".
      property.type += "[]";
      token = tokens_.next();
    }
    if (token == "=") {
      if (!readDefault(property.defaultValue)) return false;
      // readDefault has already consumed the semicolon, so it is put back in token for the check
      // shared with properties that have no default.
      token = ";";
    }
    if (token != ";") return fail("expected \";\"");
    declared.properties.push_back(std::move(property));
    return true;
  }

  // A method's parameters after its "(", up to the ";" after ")".
  bool readMethod(const std::string& returnType, const std::string& name, MofClass& declared) {
    MofMethod method{name, lowerCimName(returnType), {}};
    std::string token = tokens_.next();
    // An empty parameter list ends here at once. Otherwise token holds the start of the next
    // parameter, either its type or the "[" of its qualifiers.
    while (token != ")") {
      MofParameter parameter;
      if (token == "[") {
        if (!readDirections(parameter)) return false;
        token = tokens_.next();
      }
      if (!isName(token)) return fail("expected a parameter type");
      std::string parameterName = tokens_.next();
      const bool reference = lowerCimName(parameterName) == "ref";
      if (reference) parameterName = tokens_.next();
      if (!isName(parameterName)) return fail("expected a parameter name");
      parameter.name = parameterName;
      parameter.type = reference ? "ref" : lowerCimName(token);
      token = tokens_.next();
      if (token == "[") {
        if (!skipPast("]")) return false;
        parameter.type += "[]";
        token = tokens_.next();
      }
      method.parameters.push_back(std::move(parameter));
      if (token == ",") {
        token = tokens_.next();
      } else if (token != ")") {
        return fail("expected \",\" or \")\"");
      }
    }
    declared.methods.push_back(std::move(method));
    return expect(";");
  }

  // A parameter's qualifiers after its "[": IN, IN (false) and OUT count,
  // the others are read past.
  bool readDirections(MofParameter& parameter) {
    bool namedIn = false;
    bool namedOut = false;
    bool inFalse = false;
    int depth = 0;
    std::string previous;
    while (true) {
      const std::string token = tokens_.next();
      if (token.empty()) return fail("expected \"]\"");
      if (depth == 0 && token == "]") break;
      if (token == "(" || token == "{") ++depth;
      if (token == ")" || token == "}") --depth;
      // Direction words count only at depth 0, so the same word inside another qualifier's value
      // is ignored.
      if (depth == 0 && lowerCimName(token) == "in") namedIn = true;
      if (depth == 0 && lowerCimName(token) == "out") namedOut = true;
      if (depth == 1 && lowerCimName(token) == "false" && lowerCimName(previous) == "(") inFalse = namedIn;
      previous = token;
    }
    // With IN (false), OUT the word false follows "(" at depth 1 after IN was seen, giving in
    // false and out true. OUT alone also gives in false, IN with OUT gives both, and naming
    // neither leaves a plain input.
    parameter.in = !inFalse && (namedIn || !namedOut);
    parameter.out = namedOut;
    return true;
  }

  MofTokens tokens_;
  std::string error_;
};

}  // namespace

// The parser lives only for this call and the result is returned by value, so a temporary text
// will do.
MofText readMof(const std::string& text) { return MofParser(text).read(); }

std::string lowerCimName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

}  // namespace cmpisim
