#include "RaidModel/Interface/Tree/Serializable.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

Serializable::~Serializable() {}

// Defined although abstract: derived classes end their kind test and may name
// their base's type here.
bool Serializable::isInstanceOf(const char* name) const {
  return isClassName(name, "Serializable");
}

const char* Serializable::typeName() const { return "Serializable"; }
const char* Serializable::serializedName() const { return "Serializable"; }
void Serializable::writeTo(Writer*) const {}
void Serializable::writeToXML(Writer*) const {}

STOR_NAMESPACE_END
