#pragma once
// Reads the text form of an object path, as CIMObjectPath::toString writes it
// and as CIM clients send it:
//   //host/namespace:Class.Key=value,Key=value
// A value is a quoted string ('\"' and '\\' escapes), a nested path, true or
// false, or a decimal integer. A nested path starting with "//" takes the
// keys up to the end of the enclosing text; one in parentheses, "(//...)",
// ends at its closing parenthesis, so other keys may follow it, and "()" is a
// reference without a value. Names cannot hold parentheses. The text carries no type beyond that: strings come back
// as PDT_STRING, unsigned numbers as PDT_UINT32 (PDT_UINT64 above 2^32 - 1),
// negative numbers as PDT_SINT64, booleans as PDT_BOOLEAN, paths as
// PDT_REFERENCE; every key comes back with m_isKey set.
// Malformed text raises CIMException 1 naming what is wrong and where.

#include <cstddef>
#include <string>

#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class ObjectPathParser {
 public:
  // Reference keys nest at most this deep.
  static constexpr int kMaxNesting = 16;

  static CIMObjectPath parse(const std::string& text);

 private:
  explicit ObjectPathParser(const std::string& text) : text_(text) {}

  // `closer` ends the text of the path: ')' inside parentheses, '\0' at the
  // end of the whole text. It is not consumed.
  CIMObjectPath readPath(int depth, char closer);
  bool atEnd(char closer) const;
  std::string readUntil(char end, const char* forbidden, const char* what);
  CIMProperty readKey(int depth, char closer);
  CIMProperty readReference(const std::string& name, int depth, char closer);
  std::string readQuoted();
  CIMProperty readNumber(const std::string& name);
  bool startsWith(const char* word) const;
  [[noreturn]] void fail(const char* what) const;

  const std::string& text_;
  size_t pos_ = 0;
};

CIM_FWF_NAMESPACE_END
