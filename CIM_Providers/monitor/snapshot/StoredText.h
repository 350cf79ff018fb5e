#pragma once
// A text as the snapshot file gives it back: written in the writer's ASCII
// form (bit 7 cleared, control bytes as "DELIM", ended at a NUL) and decoded
// as the snapshot reader decodes it. A live value is compared with a stored
// one in this form, the only one the stored value has.

#include <cstddef>
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/StorFlavour.h"

CIM_NAMESPACE_BEGIN

namespace snapshot {

// A text kept whole (read into a string).
std::string storedText(const std::string& text);
// A field of `size` bytes, written from its first size - 1 bytes and read
// back cut to the field.
std::string storedFieldText(const char* field, size_t size);
template <size_t N>
std::string storedFieldText(const char (&field)[N]) {
  return storedFieldText(field, N);
}

}  // namespace snapshot

CIM_NAMESPACE_END
