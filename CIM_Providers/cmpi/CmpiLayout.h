/*
 * Turns the layout of the types and tables into compile-time checks, so that a changed member
 * order, width or constant stops the build. It produces no code and no data. The checks apply only
 * to x86-64 with 64-bit pointers, because padding and pointer size make the numbers differ
 * elsewhere. When one fails, the declaration has to go back to the expected layout; the number
 * here is the contract.
 */
#pragma once
// The binary interface an object manager expects of a provider on x86-64
// Linux: sizes, member offsets and constants. A mismatch here would let a
// provider load and then call through the wrong table slot.
#include <stddef.h>

#include "CIM_Providers/cmpi/CmpiFunctionTables.h"

#if defined(__x86_64__) && defined(__LP64__)
static_assert(CMPICurrentVersion == 200, "version");
static_assert(sizeof(CMPIValue) == 16, "CMPIValue");
// Two bytes of type and two of state, four bytes of padding to align the union, then its 16 bytes:
// 2 + 2 + 4 + 16 = 24.
static_assert(sizeof(CMPIData) == 24, "CMPIData");
static_assert(offsetof(CMPIData, state) == 2, "CMPIData.state");
static_assert(offsetof(CMPIData, value) == 8, "CMPIData.value");
// Four bytes of return code, four of padding and an eight-byte message pointer.
static_assert(sizeof(CMPIStatus) == 16, "CMPIStatus");
static_assert(sizeof(CMPIType) == 2, "CMPIType");
static_assert(sizeof(CMPIValueState) == 2, "CMPIValueState");
static_assert(sizeof(CMPIBoolean) == 1, "CMPIBoolean");
static_assert(sizeof(CMPIrc) == 4, "CMPIrc");
static_assert(sizeof(CMPICount) == 4, "CMPICount");
static_assert(sizeof(CMPIFlags) == 4, "CMPIFlags");

static_assert(CMPI_null == 0 && CMPI_boolean == 2 && CMPI_char16 == 3, "simple codes");
static_assert(CMPI_real32 == 8 && CMPI_real64 == 12, "real codes");
static_assert(CMPI_uint8 == 128 && CMPI_uint16 == 144 && CMPI_uint32 == 160 && CMPI_uint64 == 176, "uint codes");
static_assert(CMPI_sint8 == 192 && CMPI_sint16 == 208 && CMPI_sint32 == 224 && CMPI_sint64 == 240, "sint codes");
static_assert(CMPI_instance == 4096 && CMPI_ref == 4352 && CMPI_args == 4608 && CMPI_class == 4864, "enc codes");
static_assert(CMPI_filter == 5120 && CMPI_enumeration == 5376 && CMPI_string == 5632 && CMPI_chars == 5888,
              "enc codes");
static_assert(CMPI_dateTime == 6144 && CMPI_ptr == 6400 && CMPI_charsptr == 6656, "enc codes");
static_assert(CMPI_ARRAY == 8192, "array flag");
static_assert(CMPI_keyInteger == 240 && CMPI_keyString == 5632 && CMPI_keyBoolean == 2 && CMPI_keyRef == 4352,
              "key codes");
// The array flag is added to the element code: 8192 + 128 = 8320, 8192 + 160 = 8352 and 8192 + 192
// = 8384.
static_assert(CMPI_uint8A == 8320 && CMPI_uint32A == 8352 && CMPI_sint8A == 8384, "array codes");
static_assert(CMPI_refA == 12544 && CMPI_stringA == 13824 && CMPI_instanceA == 0x3000, "array codes");
static_assert(CMPI_goodValue == 0 && CMPI_nullValue == 256 && CMPI_keyValue == 512 && CMPI_notFound == 1024 &&
                  CMPI_badValue == 32768,
              "value states");
static_assert(CMPI_RC_OK == 0 && CMPI_RC_ERR_FAILED == 1 && CMPI_RC_ERR_NOT_SUPPORTED == 7 &&
                  CMPI_RC_ERR_NOT_FOUND == 6 && CMPI_RC_ERR_METHOD_NOT_FOUND == 17,
              "return codes");
static_assert(CMPI_RC_DO_NOT_UNLOAD == 50 && CMPI_RC_NEVER_UNLOAD == 51 && CMPI_RC_ERR_INVALID_HANDLE == 60,
              "return codes");
static_assert(CMPI_FLAG_LocalOnly == 1 && CMPI_FLAG_DeepInheritance == 2 && CMPI_FLAG_IncludeQualifiers == 4 &&
                  CMPI_FLAG_IncludeClassOrigin == 8,
              "flags");

// A table's size follows from its head plus eight bytes per function. Here that is 16 + 18 * 8 =
// 160, and CMPIInstanceFT, with its eight-byte head, has 8 + 10 * 8 = 88.
static_assert(sizeof(CMPIBrokerFT) == 160, "CMPIBrokerFT");
static_assert(sizeof(CMPIBrokerEncFT) == 168, "CMPIBrokerEncFT");
static_assert(sizeof(CMPIInstanceFT) == 88, "CMPIInstanceFT");
static_assert(sizeof(CMPIObjectPathFT) == 160, "CMPIObjectPathFT");
static_assert(sizeof(CMPIResultFT) == 64, "CMPIResultFT");
static_assert(sizeof(CMPIArgsFT) == 56, "CMPIArgsFT");
static_assert(sizeof(CMPIStringFT) == 32, "CMPIStringFT");
static_assert(sizeof(CMPIArrayFT) == 56, "CMPIArrayFT");
static_assert(sizeof(CMPIContextFT) == 56, "CMPIContextFT");
static_assert(sizeof(CMPIInstanceMIFT) == 80, "CMPIInstanceMIFT");
static_assert(sizeof(CMPIAssociationMIFT) == 56, "CMPIAssociationMIFT");
static_assert(sizeof(CMPIMethodMIFT) == 32, "CMPIMethodMIFT");
static_assert(sizeof(CMPIIndicationMIFT) == 72, "CMPIIndicationMIFT");
// Size alone would not notice two pointers that changed places, so chosen slots are pinned as
// well. The later ones also catch a member added and another dropped in front of them.
static_assert(offsetof(CMPIBrokerFT, deliverIndication) == 40, "deliverIndication slot");
static_assert(offsetof(CMPIBrokerFT, getProperty) == 152, "getProperty slot");
static_assert(offsetof(CMPIBrokerEncFT, newCMPIError) == 136, "newCMPIError slot");
static_assert(offsetof(CMPIBrokerEncFT, getMessage2) == 160, "getMessage2 slot");
static_assert(offsetof(CMPIInstanceMIFT, execQuery) == 72, "execQuery slot");
static_assert(offsetof(CMPIIndicationMIFT, disableIndications) == 64, "disableIndications slot");
// Every encapsulated object starts with its handle, then its table.
static_assert(offsetof(CMPIInstance, ft) == 8 && offsetof(CMPIObjectPath, ft) == 8, "handle first");
// Expects the handle at 0, bft at 8 and eft at 16, the order in which the manager fills them.
static_assert(offsetof(CMPIBroker, eft) == 16, "broker tables");
#endif
