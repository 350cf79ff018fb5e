#include "RaidLib/Util/XmlAttributeList.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

STOR_NAMESPACE_BEGIN

namespace {

const char kEmpty[] = "";
const unsigned long kPairBytes = sizeof(SimpleXmlAttribute_S);

// Shorter lists are scanned: building an index would cost more than it saves.
const uint64_t kIndexFromPairs = 9;
// Positions must fit a slot beside the empty mark.
const uint64_t kIndexUpToPairs = 0xFFFE;

// Attribute names are short identifiers: their length and a few of their
// bytes tell them apart well enough, and cost far less than reading them all.
uint32_t nameHash(const char* name) {
  const size_t length = std::strlen(name);
  if (length == 0) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  uint32_t h = static_cast<uint32_t>(length) * 0x9E3779B1u;
  h ^= (p[0] | (p[length / 2] << 8) | (p[length - 1] << 16) | (p[(length - 1) / 3] << 24)) * 0x85EBCA6Bu;
  return h ^ (h >> 15);
}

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

// A copy starts without an index: it has its own pair block.
XmlAttributeList_C::XmlAttributeList_C(const XmlAttributeList_C& other) : ByRefArray_TC<SimpleXmlAttribute_S>(other) {}

XmlAttributeList_C& XmlAttributeList_C::operator=(const XmlAttributeList_C& other) {
  if (this == &other) return *this;
  dropIndex();
  ByRefArray_TC<SimpleXmlAttribute_S>::operator=(other);
  return *this;
}

XmlAttributeList_C::~XmlAttributeList_C() { delete[] indexSlots; }

bool XmlAttributeList_C::Insert(long position, const SimpleXmlAttribute_S& pair) {
  dropIndex();
  return ByRefArray_TC<SimpleXmlAttribute_S>::Insert(position, pair);
}

bool XmlAttributeList_C::InsertBack(const SimpleXmlAttribute_S& pair) {
  dropIndex();
  return ByRefArray_TC<SimpleXmlAttribute_S>::InsertBack(pair);
}

void XmlAttributeList_C::RemoveAll() {
  dropIndex();
  ByRefArray_TC<SimpleXmlAttribute_S>::RemoveAll();
}

void XmlAttributeList_C::clear() { RemoveAll(); }

// A writable pair may be renamed: the index cannot follow.
SimpleXmlAttribute_S& XmlAttributeList_C::operator[](long i) {
  dropIndex();
  return pData[i];
}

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

void XmlAttributeList_C::dropIndex() { indexedData = nullptr; }

bool XmlAttributeList_C::indexValid() const {
  return indexedData != nullptr && indexedData == pData && indexedCount == numEntries;
}

// False when there is no memory for it: the list is then scanned.
bool XmlAttributeList_C::buildIndex() const {
  indexedData = nullptr;
  uint64_t slots = 16;
  while (slots < numEntries * 2) slots *= 2;
  if (indexSlots == nullptr || indexMask + 1 != slots) {
    delete[] indexSlots;
    indexSlots = nullptr;
    indexSlots = new (std::nothrow) uint16_t[slots];
    if (indexSlots == nullptr) return false;
    indexMask = slots - 1;
  }
  std::memset(indexSlots, 0, slots * sizeof(uint16_t));
  for (uint64_t i = 0; i < numEntries; ++i) {
    const char* name = pData[i].name;
    uint64_t slot = nameHash(name) & indexMask;
    for (;;) {
      const uint16_t held = indexSlots[slot];
      if (held == 0) {
        indexSlots[slot] = static_cast<uint16_t>(i + 1);
        break;
      }
      if (std::strcmp(pData[held - 1].name, name) == 0) break;  // an earlier pair keeps the name
      slot = (slot + 1) & indexMask;
    }
  }
  indexedData = pData;
  indexedCount = numEntries;
  return true;
}

const char* XmlAttributeList_C::findIndexed(const char* name) const {
  uint64_t slot = nameHash(name) & indexMask;
  for (;;) {
    const uint16_t held = indexSlots[slot];
    if (held == 0) return nullptr;
    const SimpleXmlAttribute_S& pair = pData[held - 1];
    if (pair.name[0] == name[0] && std::strcmp(pair.name, name) == 0) return pair.value;
    slot = (slot + 1) & indexMask;
  }
}

const char* XmlAttributeList_C::find(const char* name) const {
  if (name == nullptr) return nullptr;
  if (numEntries < kIndexFromPairs || numEntries > kIndexUpToPairs) return findLinear(name);
  if (!indexValid() && !buildIndex()) return findLinear(name);
  return findIndexed(name);
}

// Value of the first pair with this name, or null when there is none. Most
// names differ in the first bytes: those are compared inline before the full
// comparison.
const char* XmlAttributeList_C::findLinear(const char* name) const {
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
