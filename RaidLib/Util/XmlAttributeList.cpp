#include "RaidLib/Util/XmlAttributeList.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

STOR_NAMESPACE_BEGIN

namespace {

const char kEmpty[] = "";
const unsigned long kPairBytes = sizeof(SimpleXmlAttribute_S);

long toLong(const char* v) { return v == nullptr ? 0 : std::strtol(v, nullptr, 10); }
unsigned long toULong(const char* v) { return v == nullptr ? 0 : std::strtoul(v, nullptr, 10); }
bool toBool(const char* v) { return v != nullptr && (v[0] == 't' || v[0] == 'T' || v[0] == '1'); }

// Read as a floating-point number and cut to an integer; negative values give
// their two's complement. Values outside the 64-bit range saturate instead of
// converting with undefined behaviour.
uint64_t toU64(const char* v) {
  if (v == nullptr) return 0;
  const double d = std::strtod(v, nullptr);
  if (std::isnan(d)) return 0;
  if (d >= 0) {
    if (d >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<uint64_t>(d);
  }
  if (d <= -9223372036854775808.0) return static_cast<uint64_t>(INT64_MIN);
  return static_cast<uint64_t>(static_cast<int64_t>(d));
}

}  // namespace

XmlAttributeList_C::XmlAttributeList_C(unsigned long initPairs, unsigned long growPairs)
    : ByRefArray_TC<SimpleXmlAttribute_S>(initPairs * kPairBytes, growPairs * kPairBytes) {}

void XmlAttributeList_C::setInitElements(unsigned long pairs) {
  AllocTo(pairs * kPairBytes);
  SetGrowBy(kPairBytes);
}

void XmlAttributeList_C::setInitElements(unsigned long pairs, unsigned long growPairs) {
  SetGrowBy(growPairs * kPairBytes);
  AllocTo(pairs * kPairBytes);
}

void XmlAttributeList_C::Append(const char* name, const char* value) {
  if (name == nullptr) return;
  SimpleXmlAttribute_S pair{name, value != nullptr ? value : kEmpty};
  InsertBack(pair);
}

// Value of the first pair with this name, or null when there is none. Node
// readers look up every attribute they know in lists of dozens of pairs, most
// of which differ in the first bytes: those are compared inline before the
// full comparison.
const char* XmlAttributeList_C::find(const char* name) const {
  if (name == nullptr) return nullptr;
  const char first = name[0];
  if (first == '\0') {
    for (uint64_t i = 0; i < numEntries; ++i) {
      if (pData[i].name[0] == '\0') return pData[i].value;
    }
    return nullptr;
  }
  const char second = name[1];
  for (uint64_t i = 0; i < numEntries; ++i) {
    const char* candidate = pData[i].name;
    if (candidate[0] != first || candidate[1] != second) continue;
    if (second == '\0' || std::strcmp(candidate + 2, name + 2) == 0) return pData[i].value;
  }
  return nullptr;
}

const char* XmlAttributeList_C::at(unsigned long i) const { return i < numEntries ? pData[i].value : nullptr; }

bool XmlAttributeList_C::Exists(const char* name) const { return find(name) != nullptr; }

const char* XmlAttributeList_C::GetName(unsigned long i) const { return i < numEntries ? pData[i].name : nullptr; }

const char* XmlAttributeList_C::GetValue(const char* name) const {
  const char* v = find(name);
  return v != nullptr ? v : kEmpty;
}

const char* XmlAttributeList_C::GetValue(unsigned long i) const {
  const char* v = at(i);
  return v != nullptr ? v : kEmpty;
}

long XmlAttributeList_C::GetLong(const char* name) const { return toLong(find(name)); }
long XmlAttributeList_C::GetLong(unsigned long i) const { return toLong(at(i)); }
long XmlAttributeList_C::GetI64(const char* name) const { return toLong(find(name)); }
long XmlAttributeList_C::GetI64(unsigned long i) const { return toLong(at(i)); }
unsigned long XmlAttributeList_C::GetULong(const char* name) const { return toULong(find(name)); }
unsigned long XmlAttributeList_C::GetULong(unsigned long i) const { return toULong(at(i)); }
uint64_t XmlAttributeList_C::GetU64(const char* name) const { return toU64(find(name)); }
uint64_t XmlAttributeList_C::GetU64(unsigned long i) const { return toU64(at(i)); }
bool XmlAttributeList_C::GetBool(const char* name) const { return toBool(find(name)); }
bool XmlAttributeList_C::GetBool(unsigned long i) const { return toBool(at(i)); }

STOR_NAMESPACE_END
