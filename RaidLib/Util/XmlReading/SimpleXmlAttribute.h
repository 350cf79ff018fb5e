#pragma once
// One (name, value) pair of an XML element, pointing into the parsed text.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct SimpleXmlAttribute_S {
  const char* name;
  const char* value;
};
static_assert(sizeof(SimpleXmlAttribute_S) == 16, "an attribute pair is two pointers");

STOR_NAMESPACE_END
