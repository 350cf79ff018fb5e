#pragma once
// An SES-2 enclosure that reports more than its array device slots: element
// types (cooling, power supply, sensors ...) added to the processor's
// configuration and status pages after the slots, so the slots keep their
// element indexes and their additional element status.

#include <stdint.h>

#include <map>
#include <utility>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// Pages as simSesSlotPages makes them; each part is (SES-2 element type
// code, number of elements), every element reported OK.
void simAddSesParts(std::map<uint8_t, std::vector<uint8_t>>& pages,
                    const std::vector<std::pair<uint8_t, uint8_t>>& parts);

}  // namespace rezsim
STOR_NAMESPACE_END
