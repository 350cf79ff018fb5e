// The OS-independent part of the enumeration record.

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezAdapterEnumInfo.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Fills the enumeration record from two raw buffers, the adapter info and an optional supplement.
// The supplement is used only when it is passed and the adapter info has its option bit set; it
// then supplies the type text and the port count. Without adapter info the type, its text and the
// words up to the port count are zeroed, and a null record is left alone.
STOR_NAMESPACE_BEGIN

void enumInfoSetWide(_tagREZ_ADAPTER_ENUM_INFO* record, size_t offset, size_t chars, const wchar_t* text) {
  unsigned char* field = record->bytes + offset;
  memset(field, 0, chars * sizeof(wchar_t));
  if (text == nullptr) return;
  // The last wide character stays zero, so longer text is cut: a field of 4 stores ABCDE as ABC.
  for (size_t i = 0; i + 1 < chars && text[i] != L'\0'; ++i) {
    wchar_t c = text[i];
    memcpy(field + i * sizeof(wchar_t), &c, sizeof c);
  }
}

void PopulateOSIndependentPartAdapterEnum(_tagREZ_ADAPTER_ENUM_INFO* record, const void* adapterInfo,
                                          const void* supplement) {
  if (record == nullptr) return;
  unsigned char* r = record->bytes;
  if (adapterInfo == nullptr) {
    setRecordU32(r, ENUM_INFO_ADAPTER_TYPE, 0);
    enumInfoSetWide(record, ENUM_INFO_ADAPTER_TYPE_TEXT, ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS, nullptr);
    for (size_t offset = ENUM_INFO_RESERVED0; offset <= ENUM_INFO_MAX_PORTS; offset += 4) setRecordU32(r, offset, 0);
    return;
  }
  bool supplementValid =
      supplement != nullptr && (recordU32(adapterInfo, ADAPTER_INFO_OPTIONS) & ADAPTER_OPTION_SUPPLEMENT) != 0;

  uint32_t type = TranslatePLATtoAT(recordU32(adapterInfo, ADAPTER_INFO_PLATFORM), recordU32(adapterInfo, ADAPTER_INFO_OEM_ID));
  // This comes before the text lookup, so the fallback text is also chosen for type 22.
  if (supplementValid && type == 0) type = 22;
  setRecordU32(r, ENUM_INFO_ADAPTER_TYPE, type);

  wchar_t text[ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS] = {};
  char narrow[SUPPLEMENT_TYPE_TEXT_SIZE] = {};
  if (supplementValid) memcpy(narrow, static_cast<const unsigned char*>(supplement) + SUPPLEMENT_TYPE_TEXT, sizeof narrow);
  // The copied bytes may lack a terminator; this limits the text to 19 characters and ends the
  // loop below.
  narrow[19] = '\0';
  if (narrow[0] != '\0') {
    // The unsigned cast stops bytes above 127 from being sign-extended: 0xE9 widens to 0x00E9.
    for (size_t i = 0; narrow[i] != '\0'; ++i) text[i] = static_cast<unsigned char>(narrow[i]);
  } else {
    TranslateAdapterTypeToText(type, 0, text);
  }
  enumInfoSetWide(record, ENUM_INFO_ADAPTER_TYPE_TEXT, ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS, text);

  setRecordU32(r, ENUM_INFO_RESERVED0, 0);
  setRecordU32(r, ENUM_INFO_SERIAL_NUMBER, recordU32(adapterInfo, ADAPTER_INFO_SERIAL));
  setRecordU32(r, ENUM_INFO_SERIAL_NUMBER + 4, recordU32(adapterInfo, ADAPTER_INFO_SERIAL + 4));
  setRecordU32(r, ENUM_INFO_KERNEL_MAJOR, recordU8(adapterInfo, ADAPTER_INFO_KERNEL_MAJOR_BYTE));
  setRecordU32(r, ENUM_INFO_KERNEL_MINOR, recordU8(adapterInfo, ADAPTER_INFO_KERNEL_MINOR_BYTE));
  setRecordU32(r, ENUM_INFO_OEM_ID, recordU32(adapterInfo, ADAPTER_INFO_OEM_ID));
  setRecordU32(r, ENUM_INFO_MAX_PORTS, supplementValid ? recordU32(supplement, SUPPLEMENT_PORTS) : 0);
  setRecordU32(r, ENUM_INFO_SERIAL_NUMBER3, 0xFFFFFFFFu);
}

STOR_NAMESPACE_END
