#pragma once
// The record of one SAS expander. The controller family's tree builder defines
// and allocates it; the controller node only keeps the pointers and releases
// each record by plain deallocation (no destructor runs), so the record must
// stay trivially destructible.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct _Expander_Info;

STOR_NAMESPACE_END
