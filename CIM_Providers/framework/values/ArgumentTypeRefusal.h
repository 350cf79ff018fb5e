#pragma once
// An in-argument a routine found in another CIM type than the one it reads.
// The routine refuses the call before any command; the adapter then answers
// the client "type mismatch" naming the argument, as an object manager that
// checks arguments against the method's declaration does, instead of the
// routine's return value. Noted per thread: a routine runs on the thread the
// object manager called the provider on.

#include <optional>
#include <string>

#include "CIM_Providers/framework/values/PrimitiveDataType.h"

CIM_FWF_NAMESPACE_BEGIN

struct ArgumentTypeRefusal {
  std::string name;
  Primitive_DataType expected;
  Primitive_DataType given;
};

// Forgets what an earlier call on this thread noted.
void clearArgumentTypeRefusal();
// The first refusal of a call is kept; later ones add nothing.
void noteArgumentTypeRefusal(const std::string& name, Primitive_DataType expected, Primitive_DataType given);
std::optional<ArgumentTypeRefusal> argumentTypeRefusal();

// The CIM type word of a framework type ("uint16", "string[]"); "another
// type" for a number that names none.
std::string cimTypeWord(Primitive_DataType type);

CIM_FWF_NAMESPACE_END
