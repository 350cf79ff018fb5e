#pragma once
// XmlAttributeList_C: the (name, value) pairs of one XML element in document
// order, with lookups by exact name (first pair wins) and typed conversions.
// The texts are not copied: they point into the parsed buffer.

#include <cstdint>

#include "RaidLib/Util/ByRefArray.h"
#include "RaidLib/Util/SimpleXmlAttribute.h"

STOR_NAMESPACE_BEGIN

class XmlAttributeList_C : public ByRefArray_TC<SimpleXmlAttribute_S> {
 public:
  XmlAttributeList_C(unsigned long initPairs, unsigned long growPairs);

  void setInitElements(unsigned long pairs);
  void setInitElements(unsigned long pairs, unsigned long growPairs);

  // A null name appends nothing; a null value is stored as "".
  void Append(const char* name, const char* value);

  bool Exists(const char* name) const;
  const char* GetName(unsigned long i) const;
  const char* GetValue(const char* name) const;
  const char* GetValue(unsigned long i) const;
  long GetLong(const char* name) const;
  long GetLong(unsigned long i) const;
  long GetI64(const char* name) const;
  long GetI64(unsigned long i) const;
  unsigned long GetULong(const char* name) const;
  unsigned long GetULong(unsigned long i) const;
  uint64_t GetU64(const char* name) const;
  uint64_t GetU64(unsigned long i) const;
  bool GetBool(const char* name) const;
  bool GetBool(unsigned long i) const;

 private:
  const char* find(const char* name) const;
  const char* at(unsigned long i) const;
};

STOR_NAMESPACE_END
