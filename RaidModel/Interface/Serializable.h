#pragma once
// The root interface of everything written to configuration XML: a kind test
// by class name, the class name, the XML element name and two attribute
// writers (the full configuration and the user configuration).

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class Writer;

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
