#pragma once
// A driver event record as the tiering library hands it to its callers.

#include "RaidLib/Util/StorEvent.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"

STOR_NAMESPACE_BEGIN

// The low 32 bits of the time, the code, type 3, the text (at most 255
// characters, terminated), the identifiers and the further value.
StorEvent storEventOf(const JovEventRecord& record);

STOR_NAMESPACE_END
