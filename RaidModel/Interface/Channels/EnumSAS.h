#pragma once
// Codes of a SAS PHY's link as the controller family reports them; the model
// stores, writes and reads them without interpreting them.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumSASDeviceType : int { SAS_DEVICE_TYPE_NONE = 0 };
enum EnumSASNegotiatedLinkRate : int { SAS_NEG_LINK_RATE_UNKNOWN = 0 };
enum EnumSASProgrammedLinkRate : int { SAS_PROG_LINK_RATE_UNKNOWN = 0 };
enum EnumSASHardwareLinkRate : int { SAS_HW_LINK_RATE_UNKNOWN = 0 };
enum EnumSASRoutingType : int { SAS_ROUTING_DIRECT = 0 };

static_assert(sizeof(EnumSASDeviceType) == 4 && sizeof(EnumSASNegotiatedLinkRate) == 4 &&
                  sizeof(EnumSASProgrammedLinkRate) == 4 && sizeof(EnumSASHardwareLinkRate) == 4 &&
                  sizeof(EnumSASRoutingType) == 4,
              "the SAS link codes are 32 bits wide");

STOR_NAMESPACE_END
