#pragma once
// The controller type code (a 32-bit number such as 512 or 1280) that names a
// controller family; the controller node maps it to a library flavour.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumAdapterType : int {};
static_assert(sizeof(EnumAdapterType) == 4, "EnumAdapterType is a 32-bit number");

STOR_NAMESPACE_END
