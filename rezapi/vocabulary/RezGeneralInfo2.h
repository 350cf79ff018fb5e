/*
 * Holds a controller's general information as one flat byte array and gives typed access to it by
 * offset. The named getters and setters all go through the sized accessors, whose setters skip
 * writes that change nothing. Texts, revisions and FIB limits are built from those same accessors.
 * A refresh fills a second block and then publishes it into the live one word by word. The class
 * takes no lock, so writers must be kept apart by their callers.
 */
#pragma once
// The 3,072-byte general-information block of an open controller, kept in its
// context and copied out verbatim to the controller family, which reads it by
// byte offset. The named accessors are the context's names for the fields.

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezRevision.h"

STOR_NAMESPACE_BEGIN

// Byte offsets of the fields.
enum : size_t {
  // Each wide character takes four bytes, so 257 of them fill 1028 bytes and end at 2056, where
  // the adapter name begins.
  GI_HOST_NAME = 1028,  // 257 wide characters
  GI_HOST_NAME_CHARS = 257,
  // Sixteen characters include the terminator, so 15 are usable; the field ends at 2056 + 64 =
  // 2120, the API version.
  GI_ADAPTER_NAME = 2056,  // 16 wide characters
  GI_ADAPTER_NAME_CHARS = 16,
  GI_API_VERSION = 2120,
  GI_API_BUILD = 2124,
  GI_FILE_SYS_DRIVER_VERSION = 2144,  // revision and build
  GI_MINIPORT_DRIVER_VERSION = 2152,  // revision and build
  GI_FIRMWARE_REVISION = 2160,        // revision and build as one 64-bit word
  GI_MONITOR_REVISION = 2168,
  GI_HARDWARE_REVISION = 2176,
  GI_SUPPLEMENT_VERSION = 2184,
  GI_ADAPTER_TYPE = 2188,
  GI_PROCESSOR_TYPE = 2192,
  GI_BUSES = 2212,
  GI_DEVICES_PER_BUS = 2216,
  GI_MAX_CONTAINER_LIMIT = 2220,  // the greatest of the three member limits below
  GI_VOLUME_MEMBER_LIMIT = 2224,
  GI_RAID0_MEMBER_LIMIT = 2228,
  GI_RAID5_MEMBER_LIMIT = 2232,
  GI_MIN_CONTAINER_SIZE = 2268,
  GI_MAX_CONTAINER_NUMBER = 2272,
  GI_CONTAINER_NUMBER_LIMIT = 2276,  // container-count result word 1
  GI_PARTITION_TABLE_LENGTH = 2284,
  GI_SERIAL_NUMBER = 2288,  // two words
  GI_OS_TYPE = 2296,
  GI_OS_TYPE_OVERRIDE = 2300,
  GI_PCI_BUS = 2304,   // u16
  GI_PCI_SLOT = 2306,  // u16
  GI_OCE = 2308,
  GI_ENUM_ADAPTER_TYPE = 2312,  // a word no reader of the block takes
  GI_OEM_KIND = 2316,
  GI_ADAPTER_TYPE_TEXT = 2320,  // 20 wide characters
  GI_ADAPTER_TYPE_TEXT_CHARS = 20,
  GI_ACCESS_MODE = 2420,
  GI_SUPPORTED_OPTIONS = 2428,
  GI_ALARM_STATE = 2432,
  GI_OEM_ID = 2436,
  GI_SUPPORTED_OPTIONS2 = 2444,
  GI_MORPH_MASK = 2496,
  GI_ENABLED_FEATURES = 2504,
  GI_CONTAINER_KIND_MASK = 2544,
  GI_DEVICE_CACHE_POLICY = 2548,
  GI_ENABLED_FEATURES2 = 2552,
  GI_CONTROLLER_KIND = 2564,
  GI_POWER_MANAGEMENT_FLAGS = 2572,
  GI_SUPPORTED_OPTIONS3 = 2600,
  GI_CACHE_FEATURES = 2644,
  GI_EXTENDED_CONTAINER_LIMIT = 2748,  // container-count result word 3
  // The block ends at 2866; the two bytes after it bring the next field to a four-byte boundary at
  // 2868.
  GI_CONTAINER_COUNT_BLOCK = 2820,     // 46 bytes
  GI_CONTAINER_COUNT_BLOCK_SIZE = 46,
  GI_MAX_FIB_SIZE = 2868,
  GI_MAX_FIB_DATA_SIZE = 2872,
  GI_MAX_CT_PAYLOAD = 2876,
  GI_MAX_SCSI_PAYLOAD = 2880,
  GI_PASSTHROUGH_FLAGS = 2892,
  GI_MAX_PASSTHROUGH_SIZE = 2896,
  GI_SIZE = 3072,
  // Equals the offset of GI_MORPH_MASK, so that field and those at higher offsets lie outside the
  // older record. Moving a field across this boundary changes what the older record carries.
  GI_OLD_SIZE = 2496  // the older general-information record is this prefix
};

// The bytes live inside the object, so copying the object copies the whole block; a staged copy
// shares nothing with the live one.
class REZ_GENERAL_INFO2 {
 public:
  // Zeroes everything at once, without the compare that the setters make, so a concurrent reader
  // could see fields vanish; refreshes of a live block go through publishChangedWords.
  void clear() { memset(bytes_, 0, sizeof bytes_); }
  // Writes made through this pointer bypass the setters' check for unchanged values.
  unsigned char* data() { return bytes_; }
  const unsigned char* data() const { return bytes_; }

  // Offsets count bytes from the start of the block, and offset plus field width must stay within
  // GI_SIZE.
  uint8_t u8(size_t offset) const { return recordU8(bytes_, offset); }
  uint16_t u16(size_t offset) const { return recordU16(bytes_, offset); }
  uint32_t u32(size_t offset) const { return recordU32(bytes_, offset); }
  uint64_t u64(size_t offset) const { return recordU64(bytes_, offset); }
  // A word is written only when its value changes: a refresh of an open
  // controller rewrites the same values while its event thread reads them.
  void setU8(size_t offset, uint8_t value) {
    if (u8(offset) != value) setRecordU8(bytes_, offset, value);
  }
  void setU16(size_t offset, uint16_t value) {
    if (u16(offset) != value) setRecordU16(bytes_, offset, value);
  }
  void setU32(size_t offset, uint32_t value) {
    if (u32(offset) != value) setRecordU32(bytes_, offset, value);
  }
  void setU64(size_t offset, uint64_t value) {
    // Both halves are compared as one value, so a change in either rewrites all eight bytes.
    if (u64(offset) != value) setRecordU64(bytes_, offset, value);
  }

  // Copies in the words of staged that differ from this block. A refresh
  // builds its values in a staged copy so that another thread reading the
  // block sees each word change at most once, never cleared and set again.
  void publishChangedWords(const REZ_GENERAL_INFO2& staged) {
    // Any differing word is copied, zeros included, so staged must hold the complete block and not
    // just the refreshed fields. The 3072 bytes make 768 steps. A 64-bit field such as the
    // firmware revision spans two steps, so its halves arrive one after the other.
    for (size_t offset = 0; offset < GI_SIZE; offset += 4) {
      if (memcmp(bytes_ + offset, staged.bytes_ + offset, 4) != 0) memcpy(bytes_ + offset, staged.bytes_ + offset, 4);
    }
  }

  // A wide text of at most chars - 1 characters, always terminated.
  std::wstring wide(size_t offset, size_t chars) const;
  // chars is the field's full capacity including the terminator; a longer text is cut to chars - 1
  // characters.
  void setWide(size_t offset, size_t chars, const wchar_t* text);

  // Reads eight bytes: dash, type, minor and major in ascending order, then the 32-bit build
  // number at offset + 4.
  REZ_REVISION revision(size_t offset) const;
  void setRevision(size_t offset, const REZ_REVISION& revision);

  // Returns a newly built string of at most 256 characters, which later changes to the block do
  // not affect.
  std::wstring hostName() const { return wide(GI_HOST_NAME, GI_HOST_NAME_CHARS); }
  void setHostName(const wchar_t* text) { setWide(GI_HOST_NAME, GI_HOST_NAME_CHARS, text); }
  std::wstring adapterName() const { return wide(GI_ADAPTER_NAME, GI_ADAPTER_NAME_CHARS); }
  void setAdapterName(const wchar_t* text) { setWide(GI_ADAPTER_NAME, GI_ADAPTER_NAME_CHARS, text); }
  std::wstring adapterTypeText() const { return wide(GI_ADAPTER_TYPE_TEXT, GI_ADAPTER_TYPE_TEXT_CHARS); }
  void setAdapterTypeText(const wchar_t* text) { setWide(GI_ADAPTER_TYPE_TEXT, GI_ADAPTER_TYPE_TEXT_CHARS, text); }

  uint32_t apiVersion() const { return u32(GI_API_VERSION); }
  void setApiVersion(uint32_t v) { setU32(GI_API_VERSION, v); }
  uint32_t apiBuild() const { return u32(GI_API_BUILD); }
  void setApiBuild(uint32_t v) { setU32(GI_API_BUILD, v); }
  REZ_REVISION miniportDriverVersion() const { return revision(GI_MINIPORT_DRIVER_VERSION); }
  void setMiniportDriverVersion(const REZ_REVISION& r) { setRevision(GI_MINIPORT_DRIVER_VERSION, r); }
  REZ_REVISION fileSysDriverVersion() const { return revision(GI_FILE_SYS_DRIVER_VERSION); }
  void setFileSysDriverVersion(const REZ_REVISION& r) { setRevision(GI_FILE_SYS_DRIVER_VERSION, r); }
  // Has the same eight-byte layout as the other revisions, read as one little-endian number: major
  // 5, minor 2, type 0, dash 0 and build 100 give 0x6405020000.
  uint64_t firmwareRevision() const { return u64(GI_FIRMWARE_REVISION); }
  void setFirmwareRevision(uint64_t v) { setU64(GI_FIRMWARE_REVISION, v); }
  uint32_t nSupplementVersion() const { return u32(GI_SUPPLEMENT_VERSION); }
  void setNSupplementVersion(uint32_t v) { setU32(GI_SUPPLEMENT_VERSION, v); }
  uint32_t adapterType() const { return u32(GI_ADAPTER_TYPE); }
  void setAdapterType(uint32_t v) { setU32(GI_ADAPTER_TYPE, v); }
  uint32_t enumAdapterType() const { return u32(GI_ENUM_ADAPTER_TYPE); }
  void setEnumAdapterType(uint32_t v) { setU32(GI_ENUM_ADAPTER_TYPE, v); }
  uint32_t controllerKind() const { return u32(GI_CONTROLLER_KIND); }
  void setControllerKind(uint32_t v) { setU32(GI_CONTROLLER_KIND, v); }
  uint32_t cacheFeatures() const { return u32(GI_CACHE_FEATURES); }
  void setCacheFeatures(uint32_t v) { setU32(GI_CACHE_FEATURES, v); }
  uint32_t nBuses() const { return u32(GI_BUSES); }
  void setNBuses(uint32_t v) { setU32(GI_BUSES, v); }
  uint32_t maxContainerLimit() const { return u32(GI_MAX_CONTAINER_LIMIT); }
  // Stores the value as given; the caller must work out the greatest of the three member limits,
  // which have no named accessors here and are reached by offset.
  void setMaxContainerLimit(uint32_t v) { setU32(GI_MAX_CONTAINER_LIMIT, v); }
  uint32_t minContainerSize() const { return u32(GI_MIN_CONTAINER_SIZE); }
  void setMinContainerSize(uint32_t v) { setU32(GI_MIN_CONTAINER_SIZE, v); }
  uint32_t maxContainerNumber() const { return u32(GI_MAX_CONTAINER_NUMBER); }
  void setMaxContainerNumber(uint32_t v) { setU32(GI_MAX_CONTAINER_NUMBER, v); }
  uint32_t partitionTableLength() const { return u32(GI_PARTITION_TABLE_LENGTH); }
  void setPartitionTableLength(uint32_t v) { setU32(GI_PARTITION_TABLE_LENGTH, v); }
  // Any non-zero word selects the second half, so the offset is either 2288 or 2292 and cannot
  // leave the field.
  uint32_t serialNumber(int word) const { return u32(GI_SERIAL_NUMBER + 4 * (word != 0 ? 1 : 0)); }
  // The halves are compared and written separately, so a reader on another thread may see a new
  // first word beside an old second one.
  void setSerialNumber(uint32_t first, uint32_t second) {
    setU32(GI_SERIAL_NUMBER, first);
    setU32(GI_SERIAL_NUMBER + 4, second);
  }
  uint32_t osType() const { return u32(GI_OS_TYPE); }
  void setOsType(uint32_t v) { setU32(GI_OS_TYPE, v); }
  // Kept apart from osType; neither getter consults the other, so a caller that wants the override
  // to win must check it itself.
  uint32_t osTypeOverride() const { return u32(GI_OS_TYPE_OVERRIDE); }
  void setOsTypeOverride(uint32_t v) { setU32(GI_OS_TYPE_OVERRIDE, v); }
  // Bus and slot are the two 16-bit halves of the word at 2304, so publishChangedWords copies them
  // together even when just one has changed.
  uint16_t pciBus() const { return u16(GI_PCI_BUS); }
  void setPciBus(uint16_t v) { setU16(GI_PCI_BUS, v); }
  uint16_t pciSlot() const { return u16(GI_PCI_SLOT); }
  void setPciSlot(uint16_t v) { setU16(GI_PCI_SLOT, v); }
  uint32_t bOce() const { return u32(GI_OCE); }
  void setBOce(uint32_t v) { setU32(GI_OCE, v); }
  uint32_t accessModeCopy() const { return u32(GI_ACCESS_MODE); }
  // Changes the block alone; the context's own accessMode field has to be set separately.
  void setAccessModeCopy(uint32_t v) { setU32(GI_ACCESS_MODE, v); }
  uint32_t supportedOptions() const { return u32(GI_SUPPORTED_OPTIONS); }
  // Replaces the whole word, as the other option and feature setters do; to add one bit, read the
  // word first and write back the combined value.
  void setSupportedOptions(uint32_t v) { setU32(GI_SUPPORTED_OPTIONS, v); }
  uint32_t alarmState() const { return u32(GI_ALARM_STATE); }
  void setAlarmState(uint32_t v) { setU32(GI_ALARM_STATE, v); }
  uint32_t oemId() const { return u32(GI_OEM_ID); }
  void setOemId(uint32_t v) { setU32(GI_OEM_ID, v); }
  uint32_t supportedOptions2() const { return u32(GI_SUPPORTED_OPTIONS2); }
  void setSupportedOptions2(uint32_t v) { setU32(GI_SUPPORTED_OPTIONS2, v); }
  uint32_t enabledFeatures() const { return u32(GI_ENABLED_FEATURES); }
  void setEnabledFeatures(uint32_t v) { setU32(GI_ENABLED_FEATURES, v); }
  uint32_t containerKindMask() const { return u32(GI_CONTAINER_KIND_MASK); }
  void setContainerKindMask(uint32_t v) { setU32(GI_CONTAINER_KIND_MASK, v); }
  uint32_t enabledFeatures2() const { return u32(GI_ENABLED_FEATURES2); }
  void setEnabledFeatures2(uint32_t v) { setU32(GI_ENABLED_FEATURES2, v); }
  uint32_t supportedOptions3() const { return u32(GI_SUPPORTED_OPTIONS3); }
  void setSupportedOptions3(uint32_t v) { setU32(GI_SUPPORTED_OPTIONS3, v); }
  uint32_t containerNumberLimit() const { return u32(GI_CONTAINER_NUMBER_LIMIT); }
  void setContainerNumberLimit(uint32_t v) { setU32(GI_CONTAINER_NUMBER_LIMIT, v); }
  uint32_t extendedContainerNumberLimit() const { return u32(GI_EXTENDED_CONTAINER_LIMIT); }
  void setExtendedContainerNumberLimit(uint32_t v) { setU32(GI_EXTENDED_CONTAINER_LIMIT, v); }
  // Hands out a writable pointer into the block. Writes through it skip the unchanged-value check
  // and must stay within GI_CONTAINER_COUNT_BLOCK_SIZE bytes, since the FIB limits follow closely.
  unsigned char* ctrContainerCountBlock() { return bytes_ + GI_CONTAINER_COUNT_BLOCK; }
  // These four limits have no setters of their own: setFibSizes writes them as a set so that they
  // agree. They read 0 until it has run or a filled block has been published.
  uint32_t maxFibSize() const { return u32(GI_MAX_FIB_SIZE); }
  uint32_t maxFibDataSize() const { return u32(GI_MAX_FIB_DATA_SIZE); }
  uint32_t maxCtPayload() const { return u32(GI_MAX_CT_PAYLOAD); }
  uint32_t maxScsiPayload() const { return u32(GI_MAX_SCSI_PAYLOAD); }
  // The four FIB size limits: large FIBs (2048, 2016, 1984, 448) or small
  // ones (512, 480, 432, 432).
  void setFibSizes(bool largeFibs);
  uint32_t passthroughFlags() const { return u32(GI_PASSTHROUGH_FLAGS); }
  void setPassthroughFlags(uint32_t v) { setU32(GI_PASSTHROUGH_FLAGS, v); }
  uint32_t maxPassthroughSize() const { return u32(GI_MAX_PASSTHROUGH_SIZE); }
  void setMaxPassthroughSize(uint32_t v) { setU32(GI_MAX_PASSTHROUGH_SIZE, v); }

 private:
  // Zero-filled from the start, so an unset text reads as empty and an unset number as 0.
  unsigned char bytes_[GI_SIZE] = {};
};
// Holds while the byte array is the sole data member; another member or a virtual method would
// break the verbatim copy that readers index by offset.
static_assert(sizeof(REZ_GENERAL_INFO2) == GI_SIZE, "the general-information block is 3072 bytes");

STOR_NAMESPACE_END
