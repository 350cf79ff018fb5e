/*
 * Holds what one addressed call needs: the library type for messages, the tree, a tracer and the
 * result in ret. The result starts as success and is replaced by the helper that meets a failure,
 * so a caller checks the returned pointer or position and then hands back ret.
 */
#include "RaidLib/Util/AddressedCall.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Interface/Tree/System.h"

STOR_NAMESPACE_BEGIN

const char* pInvalidObjectString = "addrIN identified invalid object type";

AddressedCall::AddressedCall(EnumStorLibType typeIN, System* treeIN, const char* traceName)
    : type(typeIN), tree(treeIN), tracer(typeIN, STOR_DEBUG_TRACE, traceName) {
  ret.setSuccess();
}

RaidObject* AddressedCall::find(const Addr& address) {
  if (tree == nullptr) {
    StorErrorPrintf(type, __FILE__, __LINE__, "*** Bad Parameter: curSystem==NULL ***");
    ret.setBadParam(0);
    return nullptr;
  }
  // An address that matches nothing gives a not-found result, distinct from the bad parameter
  // reported for a missing tree.
  RaidObject* object = tree->findDescendant(address);
  if (object == nullptr) {
    StorErrorPrintf(type, __FILE__, __LINE__,
                    "*** Object Not Found (adapterID=0x%08x, channelID=0x%08x, deviceID=0x%08x, "
                    "logicalDriveID=0x%08x, arrayID=0x%08x) ***",
                    static_cast<unsigned>(address.getAdapterID()), static_cast<unsigned>(address.getChannelID()),
                    static_cast<unsigned>(address.getDeviceID()), static_cast<unsigned>(address.getLogicalDriveID()),
                    static_cast<unsigned>(address.getArrayID()));
    ret.setNotFound();
  }
  return object;
}

// Returns the zero-based position of the first matching kind, or -1 with ret set to a bad
// parameter. Derived kinds must be listed before their bases: for a VirtualPool, {"RaidObject",
// "VirtualPool"} gives 0 and never reaches 1. The object must not be null.
int AddressedCall::kindOf(const RaidObject* object, std::initializer_list<const char*> kinds) {
  int position = 0;
  for (const char* kind : kinds) {
    if (object->isInstanceOf(kind)) return position;
    ++position;
  }
  badParameter(pInvalidObjectString);
  return -1;
}

Ret badParameterRet(EnumStorLibType type, const char* text) {
  StorErrorPrintf(type, __FILE__, __LINE__, "*** Bad Parameter: %s, paramValue=%d ***", text, 0);
  Ret ret;
  ret.setBadParam(0);
  return ret;
}

void AddressedCall::badParameter(const char* text) { ret = badParameterRet(type, text); }

void AddressedCall::resourceError(const char* text) {
  StorErrorPrintf(type, __FILE__, __LINE__, "*** Resource Error: %s ***", text);
  ret.setResource();
}

void AddressedCall::exceptionCaught() {
  StorErrorPrintf(type, __FILE__, __LINE__, "*** Exception Caught ***");
  ret.setException();
}

STOR_NAMESPACE_END
