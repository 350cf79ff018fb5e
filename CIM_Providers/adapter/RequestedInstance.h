#pragma once
// The instance a client's request names, as the entry layer decides it for
// every class: GetInstance answers the one instance whose own keys are
// exactly the request's, ModifyInstance changes only such an instance and
// only properties it has.
#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/framework/FrameworkFacade.h"

CIM_ADAPTER_NAMESPACE_BEGIN

// The one instance whose own keys are exactly the request's, with equal
// values; CIMException 6 ("not found") when none is, when the request gives
// no key, or when the class finds the keys unfit ("Key is not proper").
fwf::CIMInstance namedInstance(fwf::FrameworkFacade& facade, fwf::CIMObjectPath& request);

// What a client's instance holds beyond the framework instance made of it:
// the names of its properties without a value, its array properties and its
// references with their keys; and the values the object manager gives a new
// instance of the class (the class's defaults, where it fills them in).
// A property the client's instance gives a value, with the type of that
// value as the framework numbers it (none for a type it has no number for).
struct GivenValue {
  std::string name;
  std::optional<fwf::Primitive_DataType> type;
};

struct HandedBack {
  std::vector<GivenValue> givenTypes;
  std::vector<std::string> nullNames;
  std::vector<fwf::CIMProperty> arrays;
  std::vector<fwf::CIMProperty> references;
  std::vector<fwf::CIMProperty> classDefaults;
};

// The listed properties that a modification changes, under the names the
// instance declares them by (names compare without case; the modification's
// own properties are renamed to those names). A listed property without a
// value in the modification, or with the instance's own value, is no change
// and is passed over, as a client that hands the whole instance back sends
// every property; so is a property the instance does not have, handed back
// with the class's default or without a value, as the object manager fills
// the defaults into the instances it returns. A change of a property the
// instance does not have, a listed name the modification does not hold at
// all while the instance lacks it (no property of the class), or a change
// of a key, is refused (CIMException 4, "invalid parameter"), and so is a value of another type than the instance's own
// property (scalar or array, width and sign included), and a modification
// that names one property twice (in two cases); what the class does not let
// change is its own refusal.
std::vector<std::string> changedProperties(const fwf::CIMInstance& current, fwf::CIMInstance& modified,
                                           const HandedBack& extras, const std::vector<std::string>& names);

CIM_ADAPTER_NAMESPACE_END
