#pragma once
// Whether a snapshot node holds a value: a node built from the live tree
// holds all of them; a node read back holds those its element carried, so a
// value an older snapshot lacks is known to be unknown.

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/XmlReading/XmlAttributeList.h"

CIM_NAMESPACE_BEGIN

struct SnapshotOrigin {
  bool readBack = false;
  bool holds(const STORLIB_NS::XmlAttributeList_C& attributes, const char* attribute) const {
    return !readBack || attributes.Exists(attribute);
  }
};

CIM_NAMESPACE_END
