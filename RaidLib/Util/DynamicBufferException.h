#pragma once
// The exception of the growable byte blocks (DynamicBuffer, the growable
// array and the output stream). Thrown by value.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class DynamicBufferException {
 public:
  enum : int {
    allocationFailed = 1,  // an allocation yielded no memory
    doesNotFit = 2,        // the bytes to keep do not fit in the new block
  };

  explicit DynamicBufferException(int code) : code(code) {}
  int getCode() const { return code; }

  int code;
};

STOR_NAMESPACE_END
