#pragma once
// Fresh parameter records for the tiering adapter, and the copy of a client's
// text into a record's fixed field. The records' constructors leave the
// member lists, sources and tuning words unset; a request must not carry
// whatever the stack held, so these start every field at zero first.
#include <cstring>
#include <string>

#include "CIM_Providers/tvx/TvxNamespace.h"
#include "RaidLib/Util/VirtualPoolSpec.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"

TVX_NAMESPACE_BEGIN

inline zelt::VirtualPoolSpec freshPoolSpec() {
  zelt::VirtualPoolSpec spec;
  std::memset(static_cast<void*>(spec.Lds), 0, sizeof spec.Lds);
  return spec;
}

inline zelt::VirtualVolumeSpec freshVolumeSpec() {
  zelt::VirtualVolumeSpec spec;
  const zelt::EnumVirtualDeviceType first = spec.featureType1;
  const zelt::EnumVirtualDeviceType second = spec.featureType2;
  std::memset(static_cast<void*>(&spec), 0, sizeof spec);
  spec.featureType1 = first;
  spec.featureType2 = second;
  return spec;
}

// At most the field's size less one characters, zero ended.
template <size_t N>
void copyField(char (&field)[N], const std::string& text) {
  const size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

TVX_NAMESPACE_END
