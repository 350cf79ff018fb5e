#pragma once
// One type descriptor header of an enclosure's configuration page, kept byte
// for byte: the element type, how many elements of it the enclosure may hold,
// the subenclosure and the length of the type's descriptor text.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct QUIN_SES_TYPE_DESCRIPTOR_HEADER {
  unsigned char elementType;
  unsigned char numberOfPossibleElements;
  unsigned char subenclosureIdentifier;
  unsigned char typeDescriptorTextLength;
};
static_assert(sizeof(QUIN_SES_TYPE_DESCRIPTOR_HEADER) == 4, "a type descriptor header is 4 bytes");

STOR_NAMESPACE_END
