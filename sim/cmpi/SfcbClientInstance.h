#pragma once
// The instance sfcb (1.3.18) hands a provider for a client's CreateInstance
// or ModifyInstance. sfcb does not pass the client's instance on: its
// request handler makes a new instance of the request's class, which (built
// with its default properties, as by default) starts with every property
// the class declares, under the class's spelling, holding the class default
// or no value; it sets the request path's keys on it, then each property the
// client sent with a value, by sfcb's rules for setting a property:
// - a name the class does not declare is added under the client's spelling;
// - a declared string, datetime, reference or array property takes only a
//   value of that kind (any array for an array); another kind is refused
//   and sfcb goes on, so the property keeps its default or no value;
// - any other declared property takes the client's value with the client's
//   type (a uint32 for a uint16, a boolean for a number).
// A property sent without a value is not set. sfcb serves only classes it
// holds; a test that holds no class for the request hands the client's
// instance as it built it (SimModifyRequest.h).
// Departure: a text, datetime, reference, array or embedded instance sent
// for a declared number or boolean is stored by sfcb in a form no provider
// read decodes (the provider's process ends when it reads the property);
// here it is kept as the client sent it, so the tests see the provider's own
// check of the value.
#include <string>
#include <vector>

#include "sim/cmpi/SimBroker.h"

namespace cmpisim {

// Whether sfcb's setting of a property that holds a value of type `held`
// takes a value of type `sent` (else the property keeps what it held).
bool sfcbSetsValueOf(CMPIType held, CMPIType sent);

// The instance of `className` in `nameSpace` sfcb makes from the client's
// instance `sent`, with the keys `pathKeys` set first.
CMPIInstance* sfcbClientInstance(SimBroker& broker, const std::string& nameSpace, const std::string& className,
                                 const std::vector<SimNamedData>& pathKeys, const CMPIInstance* sent);

}  // namespace cmpisim
