#pragma once
// The framework's own numbering of CIM value types. A single value has an even
// code; where an array of the same element type exists it has the next odd
// code. The numbers are fixed: callers pass them as plain numbers, and codes
// 2, 3, 5 to 9 and above 31 select no value at all.

#include <cstdint>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

enum Primitive_DataType : uint32_t {
  PDT_BOOLEAN = 0,
  PDT_BOOLEAN_ARRAY = 1,
  PDT_DATETIME = 4,  // held as its CIM datetime text in the string member
  PDT_SINT16 = 10,
  PDT_SINT16_ARRAY = 11,
  PDT_SINT32 = 12,
  PDT_SINT32_ARRAY = 13,
  PDT_SINT64 = 14,
  PDT_SINT64_ARRAY = 15,
  PDT_SINT8 = 16,
  PDT_SINT8_ARRAY = 17,
  PDT_STRING = 18,
  PDT_STRING_ARRAY = 19,
  PDT_UINT16 = 20,
  PDT_UINT16_ARRAY = 21,
  PDT_UINT32 = 22,
  PDT_UINT32_ARRAY = 23,
  PDT_UINT64 = 24,
  PDT_UINT64_ARRAY = 25,
  PDT_UINT8 = 26,
  PDT_UINT8_ARRAY = 27,
  PDT_REFERENCE = 28,
  PDT_REFERENCE_ARRAY = 29,
  PDT_INSTANCE = 30,
  PDT_INSTANCE_ARRAY = 31,
};

CIM_FWF_NAMESPACE_END
