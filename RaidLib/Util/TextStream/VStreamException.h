#pragma once
// Thrown by an output stream over a fixed buffer when a single item cannot fit
// even into the emptied buffer (code 2).

#include "RaidLib/Util/DynamicBufferException.h"

STOR_NAMESPACE_BEGIN

class VStreamException : public DynamicBufferException {
 public:
  explicit VStreamException(int code) : DynamicBufferException(code) {}
};

STOR_NAMESPACE_END
