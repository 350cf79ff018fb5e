#pragma once
// The reading counterpart that RaidObject::readFrom names. Objects are read
// back from configuration XML through SimpleXmlParser instead; nothing
// implements this interface.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class Reader {
 public:
  virtual ~Reader() {}
};

STOR_NAMESPACE_END
