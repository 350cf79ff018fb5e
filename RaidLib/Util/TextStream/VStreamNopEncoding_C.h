#pragma once
// The encoding that handles nothing: refused characters stay refused.

#include "RaidLib/Util/TextStream/VStreamEncoding_C.h"

STOR_NAMESPACE_BEGIN

class VStreamNopEncoding_C : public VStreamEncoding_C {
 public:
  bool PutOutOfRangeChar(VStream*, unsigned long) override { return false; }
  const char* Encoding() const override { return "nop"; }
};

STOR_NAMESPACE_END
