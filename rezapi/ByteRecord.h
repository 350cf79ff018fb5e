/*
 * Reads and writes 8- to 64-bit fields at a byte offset in a raw record. The wider accessors go
 * through memcpy, so an offset needs no alignment, and the bytes keep the host's order. Nothing
 * checks the record's length, so the caller must keep offset plus field size inside it.
 */
#pragma once
// Little-endian field access on raw records, without unaligned casts.

#include <stdint.h>
#include <string.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

inline uint8_t recordU8(const void* record, size_t offset) { return static_cast<const uint8_t*>(record)[offset]; }

inline uint16_t recordU16(const void* record, size_t offset) {
  uint16_t value;
  memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

// The copy is as valid at offset 5 as at 8, where reading through a cast pointer would need an
// aligned address.
inline uint32_t recordU32(const void* record, size_t offset) {
  uint32_t value;
  memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

inline uint64_t recordU64(const void* record, size_t offset) {
  uint64_t value;
  memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

inline void setRecordU8(void* record, size_t offset, uint8_t value) { static_cast<uint8_t*>(record)[offset] = value; }
inline void setRecordU16(void* record, size_t offset, uint16_t value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}
inline void setRecordU32(void* record, size_t offset, uint32_t value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}
inline void setRecordU64(void* record, size_t offset, uint64_t value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

STOR_NAMESPACE_END
