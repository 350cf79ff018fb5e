#pragma once
// The field-replaceable-unit texts of an enclosure item.

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct WoxFruInfo {
  std::string partNum;
  std::string serialNum;
  std::string vendor;
  std::string dateOfMfr;
  std::string type;
};

STOR_NAMESPACE_END
