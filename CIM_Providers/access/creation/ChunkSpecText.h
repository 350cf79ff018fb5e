#pragma once
// The chunk text of the logical-drive methods: seven decimal fields joined
// by "," without blanks: channel, chunk type, device, group, logical-drive
// id (2147483647 for free drive space), sector count, start sector. The first
// five fit in a signed 32-bit number, the last two in 64 bits. Anything else
// is refused: a client's text never becomes a chunk it did not name.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/ChunkSpec.h"

ACCESS_NAMESPACE_BEGIN

// True and the chunk filled for a well-formed text. A chunk of an existing
// logical drive (its id is not 2147483647) names no channel or device. The
// chunk type is the low 16 bits of its field.
bool parseChunkSpecText(const std::string& text, STORLIB_NS::ChunkSpec& chunk);

ACCESS_NAMESPACE_END
