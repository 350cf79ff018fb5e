#pragma once
// The controller object's name maps: SMART attribute id ("0x05") to name per
// drive dialect, and SSD model to vendor.

#include <map>
#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;

void fillSmartAttributeMaps(QelAdapter& adapter);
void fillSsdModelVendorMap(std::map<std::string, const char*>& map);

STOR_NAMESPACE_END
