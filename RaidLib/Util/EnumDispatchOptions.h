#pragma once
// Codes that callers hand to the library object's per-address operations and
// that no object-model operation takes as such.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Where a controller configuration comes from; the controller's own
// configuration call does not take it.
enum EnumConfigurationSource : int {};
// Identification of a device: 0 turns it on, any other value off.
enum EnumIdentifyOption : int {};

static_assert(sizeof(EnumConfigurationSource) == 4 && sizeof(EnumIdentifyOption) == 4,
              "dispatch option codes are 32 bits wide");

STOR_NAMESPACE_END
