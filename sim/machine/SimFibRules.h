#pragma once
// The rules a controller and its driver hold every FIB to before answering
// it: the header words (StateFlags one of the forms senders build: 0x100001
// through the FIB sender, 1 and 0x21 for the requests sent directly; the
// block size in FibSize), a Size that fits the block and is the one each fixed command is
// sent with (container commands: their whole data area or payload form), and the revision words of the revision check. A FIB that breaks
// them is refused, never echoed.

#include <stdint.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {


// Why the driver refuses the block (empty when it passes): wrong header words
// or a Size the command is never sent with.
std::string simFibHeaderFault(const unsigned char* fib, uint32_t fibSize);
// Why the firmware refuses a revision check (FIB 701) (empty when it passes):
// an unknown component or a version word of 0.
std::string simRevisionFault(const unsigned char* fib);

}  // namespace rezsim
STOR_NAMESPACE_END
