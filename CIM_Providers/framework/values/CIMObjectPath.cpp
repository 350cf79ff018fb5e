/*
 * Builds, compares and prints object paths. A key change swaps one path's pointer to its constant
 * key list, so other paths that share the old list keep it. Reading goes through one accessor that
 * turns the null pointer of a keyless path into an empty list. Printing walks the keys in order
 * and calls itself for references, and comparing recurses the same way through the key properties.
 */
#include "CIM_Providers/framework/values/CIMObjectPath.h"

#include <cstdio>
#include <utility>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/ObjectPathParser.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

void appendQuoted(std::string& out, const std::string& value) {
  out += '"';
  for (char c : value) {
    // The value a"b\c comes out as "a\"b\\c", so a quote inside the value cannot be taken for the
    // closing one.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

template <typename T>
void appendNumber(std::string& out, const CIMValue<T>& value, const char* format) {
  if (value.m_data.empty()) return;
  // The longest 64-bit texts, such as -9223372036854775808, take 20 characters plus the
  // terminator, so 32 bytes hold every format used below.
  char text[32];
  std::snprintf(text, sizeof text, format, value.m_data.front());
  out += text;
}

// The value text of one key binding. Keys of array, embedded-instance and
// unused codes have no value text. A reference's path is written as it is
// when it is the last key, where its keys run to the end of the text, and in
// parentheses when other keys follow it; a reference without a path is "()".
void appendKeyValue(std::string& out, const CIMProperty& key, bool last) {
  switch (key.m_type) {
    case PDT_STRING:
    case PDT_DATETIME:
      appendQuoted(out, key.stringValue().m_data.empty() ? std::string() : key.stringValue().m_data.front());
      return;
    case PDT_REFERENCE:
      if (key.objectPathValue().m_data.empty()) {
        out += "()";
      } else if (last) {
        out += key.objectPathValue().m_data.front().toString();
      } else {
        // With keys R and Y this gives R=(//h/n:A.X=1),Y=2. Without the parentheses, Y=2 would
        // read as a second key of the nested path.
        out += "(" + key.objectPathValue().m_data.front().toString() + ")";
      }
      return;
    case PDT_BOOLEAN:
      if (!key.boolValue().m_data.empty()) out += key.boolValue().m_data.front() ? "true" : "false";
      return;
    // The 8-bit and 16-bit values are promoted to int in the variadic call, so these formats print
    // numbers and not characters.
    case PDT_SINT8: appendNumber(out, key.sint8Value(), "%d"); return;
    case PDT_UINT8: appendNumber(out, key.uint8Value(), "%u"); return;
    case PDT_SINT16: appendNumber(out, key.sint16Value(), "%d"); return;
    case PDT_UINT16: appendNumber(out, key.uint16Value(), "%u"); return;
    case PDT_SINT32: appendNumber(out, key.sint32Value(), "%d"); return;
    case PDT_UINT32: appendNumber(out, key.uint32Value(), "%u"); return;
    case PDT_SINT64: appendNumber(out, key.sint64Value(), "%lld"); return;
    case PDT_UINT64: appendNumber(out, key.uint64Value(), "%llu"); return;
    default: return;
  }
}

// keys() returns a reference, so a keyless path needs a list that outlives the call.
const std::vector<CIMProperty> kNoKeys;

// A non-null result therefore has at least one key. The list is const because several paths may
// point to it.
std::shared_ptr<const std::vector<CIMProperty>> sharedKeys(std::vector<CIMProperty> keys) {
  if (keys.empty()) return nullptr;
  return std::make_shared<const std::vector<CIMProperty>>(std::move(keys));
}

}  // namespace

CIMObjectPath::CIMObjectPath() = default;

CIMObjectPath::CIMObjectPath(std::string host, std::string nameSpace, std::string className,
                             std::vector<CIMProperty> keyBindings)
    : m_hostName(std::move(host)),
      m_nameSpace(std::move(nameSpace)),
      m_className(std::move(className)),
      m_keyBindings(sharedKeys(std::move(keyBindings))) {}

// With the copy operations and destructor declared, the class gets no move operations: moving a
// path copies its strings and shares its keys.
CIMObjectPath::CIMObjectPath(const CIMObjectPath& other) = default;

CIMObjectPath& CIMObjectPath::operator=(const CIMObjectPath& other) {
  if (this == &other) return *this;
  m_hostName = other.m_hostName;
  m_nameSpace = other.m_nameSpace;
  m_className = other.m_className;
  m_keyBindings = other.m_keyBindings;
  return *this;
}

CIMObjectPath::~CIMObjectPath() = default;

CIMObjectPath CIMObjectPath::fromString(const std::string& text) { return ObjectPathParser::parse(text); }

void CIMObjectPath::setNameSpace(std::string nameSpace) { m_nameSpace = std::move(nameSpace); }

void CIMObjectPath::setClassName(std::string className) { m_className = std::move(className); }

const std::vector<CIMProperty>& CIMObjectPath::keys() const { return m_keyBindings ? *m_keyBindings : kNoKeys; }

std::vector<CIMProperty> CIMObjectPath::getKeyBindings() const { return keys(); }

void CIMObjectPath::setKeyBindings(std::vector<CIMProperty> keyBindings) {
  m_keyBindings = sharedKeys(std::move(keyBindings));
}

CIMProperty CIMObjectPath::getKey(std::string name) const {
  for (const CIMProperty& key : keys())
    if (CommonFunctions::sameName(key.m_name, name)) return key;
  // The default property has the ordinary type code PDT_STRING, so a caller tells a missing key by
  // its empty name.
  return CIMProperty();
}

void CIMObjectPath::clearObjectPath() {
  m_keyBindings.reset();
  m_hostName.clear();
  m_nameSpace.clear();
  m_className.clear();
}

bool CIMObjectPath::operator==(const CIMObjectPath& other) const {
  if (CommonFunctions::toLower(m_className) != CommonFunctions::toLower(other.m_className)) return false;
  const std::vector<CIMProperty>& mine = keys();
  const std::vector<CIMProperty>& theirs = other.keys();
  if (mine.size() != theirs.size()) return false;
  size_t matched = 0;
  // Order does not matter: A=1,B=2 against B=2,A=1 brings matched to 2, the size. A key without a
  // partner, or with a different value, leaves it short.
  for (const CIMProperty& key : mine) {
    for (const CIMProperty& candidate : theirs) {
      if (!CommonFunctions::sameName(candidate.m_name, key.m_name)) continue;
      if (key.m_isKey == candidate.m_isKey && key.subclassEqualsViewclass(candidate)) ++matched;
      break;  // only the first binding of that name is looked at
    }
  }
  return matched == mine.size();
}

std::string CIMObjectPath::toString() const {
  // The dot is written even when no keys follow, so a keyless path ends in "Class.".
  std::string out = "//" + m_hostName + "/" + m_nameSpace + ":" + m_className + ".";
  const std::vector<CIMProperty>& bindings = keys();
  for (size_t i = 0; i < bindings.size(); ++i) {
    if (i > 0) out += ',';
    out += bindings[i].m_name;
    out += '=';
    appendKeyValue(out, bindings[i], i + 1 == bindings.size());
  }
  return out;
}

CIM_FWF_NAMESPACE_END
