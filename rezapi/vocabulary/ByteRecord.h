#pragma once
// The little-endian field accessors live with the foundations, which both
// library flavours share.
#include "RaidLib/Util/ByteRecord.h"
