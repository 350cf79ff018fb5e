#pragma once
// AddressedCall: the steps that every per-address operation of the library
// object shares. It opens the operation's call tracer, tests for a current
// tree, looks the address up in it and tests the object's kind, logging each
// refusal with its line and leaving the code in `ret`. Operations with checks
// of their own between the steps use the steps one by one; the others hand
// their forwarding call to StorLibPlugin's dispatch. The controller
// library's addresses only (AddressedCall.qel.cpp).

#include <initializer_list>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class RaidObject;
class System;

// The bad-parameter text of an object of a kind the operation does not serve.
extern const char* pInvalidObjectString;

// A refused argument: -2 with iSignedReturnValue 0, and the line
// "*** Bad Parameter: <text>, paramValue=0 ***" in the error log.
Ret badParameterRet(EnumStorLibType type, const char* text);

class AddressedCall {
 public:
  AddressedCall(EnumStorLibType type, System* tree, const char* traceName);
  AddressedCall(const AddressedCall&) = delete;
  AddressedCall& operator=(const AddressedCall&) = delete;

  // The object at the address in the current tree; null with -2 (no tree) or
  // -12 (nothing there) and the line logged.
  RaidObject* find(const Addr& address);
  // The position in kinds of the first kind the object is an instance of;
  // -1 with -2 and the invalid-object line when none holds.
  int kindOf(const RaidObject* object, std::initializer_list<const char*> kinds);
  // -2 with iSignedReturnValue 0 and "*** Bad Parameter: <text>, paramValue=0 ***".
  void badParameter(const char* text);
  // -3 with "*** Resource Error: <text> ***".
  void resourceError(const char* text);
  // -13 with "*** Exception Caught ***".
  void exceptionCaught();

  EnumStorLibType type;
  System* tree;
  StorDebugTracer tracer;
  Ret ret;
};

STOR_NAMESPACE_END
