#pragma once
// The root interface of everything written to configuration XML: a kind test
// by class name, the class name, the XML element name and two attribute
// writers (the full configuration and the user configuration).

#include <cstring>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class Writer;

// The comparison of a kind test: exactly the class name. Most names asked
// for differ from a class's own in the first byte, which is compared inline.
inline bool isClassName(const char* name, const char* className) {
  return name != nullptr && name[0] == className[0] && std::strcmp(name, className) == 0;
}

class Serializable {
 public:
  virtual ~Serializable();
  virtual bool isInstanceOf(const char* name) const = 0;
  virtual const char* typeName() const = 0;
  virtual const char* serializedName() const;
  virtual void writeTo(Writer* writer) const;
  virtual void writeToXML(Writer* writer) const;
};

STOR_NAMESPACE_END
