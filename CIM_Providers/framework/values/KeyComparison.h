#pragma once
// Key bindings compared as a client's request names an instance: key names
// without regard to case; numbers by value, whatever width the object
// manager handed them over in; strings byte for byte; booleans as booleans;
// references by class name (without case) and their own keys, compared the
// same way. A number never equals a string, so a key of the wrong type names
// nothing.

#include <optional>
#include <vector>

#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/framework/values/CIMProperty.h"

CIM_FWF_NAMESPACE_BEGIN

// The value of a single numeric key: whether it is below zero, and its
// distance from zero. Empty for a key that holds no number.
struct KeyNumber {
  bool negative = false;
  unsigned long long magnitude = 0;
  bool operator==(const KeyNumber& other) const {
    return negative == other.negative && magnitude == other.magnitude;
  }
};
std::optional<KeyNumber> keyNumber(const CIMProperty& key);
// A numeric key's value when it is a number from zero up, of any width.
std::optional<unsigned long long> unsignedKeyNumber(const CIMProperty& key);

// Whether two key values are equal (the names are not looked at).
bool sameKeyValue(const CIMProperty& asked, const CIMProperty& own);
// Whether a value a client handed back is the object's own: numbers by value
// whatever their width, date-times by their text, anything else (arrays
// among them) by type and value. The names are not looked at.
bool sameHandedBackValue(const CIMProperty& handedBack, const CIMProperty& own);
// Whether the keys asked are exactly the instance's: the same names, none
// missing and none more, each with an equal value. An instance's key of an
// array type, which no path carries, is not looked at.
bool keysNameInstance(const std::vector<CIMProperty>& asked, const std::vector<CIMProperty>& own);
// Whether a path names the instance with the other path: class names equal
// without regard to case and the keys as above. Host and namespace are not
// looked at.
bool pathNamesInstance(const CIMObjectPath& asked, const CIMObjectPath& own);

CIM_FWF_NAMESPACE_END
