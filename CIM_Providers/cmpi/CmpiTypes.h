/*
 * Defines the vocabulary that both sides of the interface share. A value travels as a CMPIData:
 * the type code says which member of the union is filled, and the state says whether there is a
 * usable value at all. The object types are only named here, and their bodies come with the
 * function tables. Outcomes travel apart from values, in a CMPIStatus. Codes and widths are part
 * of the binary contract, so they cannot be renumbered or resized.
 */
#pragma once
// The CMPI 2.0 data types: scalar types, type codes, value states, return
// codes, the value union and the typed datum that carries every value across
// the object manager's binary interface. Layouts are fixed by the binary
// interface of x86-64 Linux and checked in CmpiLayout.h.
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CMPICurrentVersion 200
#define CMPIVersion200 200

// One byte and not C++ bool, so a test should ask for nonzero and not compare with a particular
// true value.
typedef unsigned char CMPIBoolean;
typedef unsigned short CMPIChar16;
typedef unsigned char CMPIUint8;
typedef unsigned short CMPIUint16;
typedef unsigned int CMPIUint32;
typedef unsigned long long CMPIUint64;
typedef signed char CMPISint8;
typedef short CMPISint16;
typedef int CMPISint32;
typedef long long CMPISint64;
typedef float CMPIReal32;
typedef double CMPIReal64;
typedef unsigned short CMPIType;
typedef unsigned short CMPIValueState;
typedef unsigned int CMPICount;
typedef unsigned int CMPIFlags;

// Encapsulated types: a handle owned by the object manager and its function table.
typedef struct _CMPIBroker CMPIBroker;
typedef struct _CMPIContext CMPIContext;
typedef struct _CMPIResult CMPIResult;
typedef struct _CMPIInstance CMPIInstance;
typedef struct _CMPIObjectPath CMPIObjectPath;
typedef struct _CMPIArgs CMPIArgs;
typedef struct _CMPIString CMPIString;
typedef struct _CMPIArray CMPIArray;
typedef struct _CMPIEnumeration CMPIEnumeration;
typedef struct _CMPIDateTime CMPIDateTime;
typedef struct _CMPISelectExp CMPISelectExp;
typedef struct _CMPISelectCond CMPISelectCond;
typedef struct _CMPISubCond CMPISubCond;
typedef struct _CMPIPredicate CMPIPredicate;
typedef struct _CMPIError CMPIError;
// Unlike the names above, this one is already a pointer, so variables are declared without a star.
typedef struct _CMPIMsgFileHandle* CMPIMsgFileHandle;

// Type codes.
#define CMPI_null 0
#define CMPI_SIMPLE (2)
#define CMPI_boolean (2 << 0)
#define CMPI_char16 ((2 << 0) | (1 << 0))
#define CMPI_REAL ((2) << 2)
// Bit arithmetic gives (2 | 0) << 2 = 8, and the next line gives (2 | 1) << 2 = 12.
#define CMPI_real32 ((2 | 0) << 2)
#define CMPI_real64 ((2 | 1) << 2)
#define CMPI_UINT ((8) << 4)
#define CMPI_SINT ((8 + 4) << 4)
// Integer codes keep their width in bits 4 and 5 and their sign in bit 6: uint32 is (8 + 2) << 4 =
// 160, and sint32 is 64 more, 224.
#define CMPI_uint8 ((8 + 0) << 4)
#define CMPI_uint16 ((8 + 1) << 4)
#define CMPI_uint32 ((8 + 2) << 4)
#define CMPI_uint64 ((8 + 3) << 4)
#define CMPI_sint8 ((8 + 4 + 0) << 4)
#define CMPI_sint16 ((8 + 4 + 1) << 4)
#define CMPI_sint32 ((8 + 4 + 2) << 4)
#define CMPI_sint64 ((8 + 4 + 3) << 4)
// 128 | 192 is 192, so this is a mask to test with and not a code to compare with: 160 & 192 is
// 128, nonzero for uint32, while CMPI_string, 5632, gives 0.
#define CMPI_INTEGER ((CMPI_UINT | CMPI_SINT))
#define CMPI_ENC ((16) << 8)
#define CMPI_instance ((16 + 0) << 8)
#define CMPI_ref ((16 + 1) << 8)
#define CMPI_args ((16 + 2) << 8)
#define CMPI_class ((16 + 3) << 8)
#define CMPI_filter ((16 + 4) << 8)
#define CMPI_enumeration ((16 + 5) << 8)
#define CMPI_string ((16 + 6) << 8)
// Marks a plain C string held in the chars member, whereas CMPI_string marks a string object in
// the string member.
#define CMPI_chars ((16 + 7) << 8)
#define CMPI_dateTime ((16 + 8) << 8)
#define CMPI_ptr ((16 + 9) << 8)
#define CMPI_charsptr ((16 + 10) << 8)
// Bit 13, 8192, lies above the largest element code, 6656, so the flag can be added and masked off
// again without touching the element type.
#define CMPI_ARRAY ((1) << 13)
#define CMPI_SIMPLEA (CMPI_ARRAY | CMPI_SIMPLE)
#define CMPI_booleanA (CMPI_ARRAY | CMPI_boolean)
#define CMPI_char16A (CMPI_ARRAY | CMPI_char16)
#define CMPI_real32A (CMPI_ARRAY | CMPI_real32)
#define CMPI_real64A (CMPI_ARRAY | CMPI_real64)
#define CMPI_uint8A (CMPI_ARRAY | CMPI_uint8)
#define CMPI_uint16A (CMPI_ARRAY | CMPI_uint16)
#define CMPI_uint32A (CMPI_ARRAY | CMPI_uint32)
#define CMPI_uint64A (CMPI_ARRAY | CMPI_uint64)
#define CMPI_sint8A (CMPI_ARRAY | CMPI_sint8)
#define CMPI_sint16A (CMPI_ARRAY | CMPI_sint16)
#define CMPI_sint32A (CMPI_ARRAY | CMPI_sint32)
#define CMPI_sint64A (CMPI_ARRAY | CMPI_sint64)
#define CMPI_instanceA (CMPI_ARRAY | CMPI_instance)
#define CMPI_refA (CMPI_ARRAY | CMPI_ref)
#define CMPI_stringA (CMPI_ARRAY | CMPI_string)
#define CMPI_charsA (CMPI_ARRAY | CMPI_chars)
#define CMPI_dateTimeA (CMPI_ARRAY | CMPI_dateTime)
// The key codes are aliases and not new numbers, so a switch cannot have a case for both
// CMPI_keyInteger and CMPI_sint64.
#define CMPI_keyInteger (CMPI_sint64)
#define CMPI_keyString (CMPI_string)
#define CMPI_keyBoolean (CMPI_boolean)
#define CMPI_keyRef (CMPI_ref)

// Value states.
#define CMPI_goodValue (0)
// States are separate bits and can be combined, so test them with a mask. CMPI_keyValue only marks
// a key and is no error, which means that comparing the state with CMPI_goodValue would reject
// sound keys.
#define CMPI_nullValue (1 << 8)
#define CMPI_keyValue (2 << 8)
#define CMPI_notFound (4 << 8)
#define CMPI_badValue (1 << 15)

// Operation flags, as found in the context entry CMPIInvocationFlags.
#define CMPI_FLAG_LocalOnly 1
#define CMPI_FLAG_DeepInheritance 2
#define CMPI_FLAG_IncludeQualifiers 4
#define CMPI_FLAG_IncludeClassOrigin 8

// Context entry names.
#define CMPIInitNameSpace "CMPIInitNameSpace"
#define CMPIInvocationFlags "CMPIInvocationFlags"
#define CMPIPrincipal "CMPIPrincipal"
#define CMPIRole "CMPIRole"
#define CMPIAcceptLanguage "CMPIAcceptLanguage"
#define CMPIContentLanguage "CMPIContentLanguage"

typedef enum _CMPIrc {
  CMPI_RC_OK = 0,
  CMPI_RC_ERR_FAILED = 1,
  CMPI_RC_ERR_ACCESS_DENIED = 2,
  CMPI_RC_ERR_INVALID_NAMESPACE = 3,
  CMPI_RC_ERR_INVALID_PARAMETER = 4,
  CMPI_RC_ERR_INVALID_CLASS = 5,
  CMPI_RC_ERR_NOT_FOUND = 6,
  CMPI_RC_ERR_NOT_SUPPORTED = 7,
  CMPI_RC_ERR_CLASS_HAS_CHILDREN = 8,
  CMPI_RC_ERR_CLASS_HAS_INSTANCES = 9,
  CMPI_RC_ERR_INVALID_SUPERCLASS = 10,
  CMPI_RC_ERR_ALREADY_EXISTS = 11,
  CMPI_RC_ERR_NO_SUCH_PROPERTY = 12,
  CMPI_RC_ERR_TYPE_MISMATCH = 13,
  CMPI_RC_ERR_QUERY_LANGUAGE_NOT_SUPPORTED = 14,
  CMPI_RC_ERR_INVALID_QUERY = 15,
  CMPI_RC_ERR_METHOD_NOT_AVAILABLE = 16,
  CMPI_RC_ERR_METHOD_NOT_FOUND = 17,
  // This code and the next are answers to a cleanup call, not failures: they ask the manager to
  // keep the library loaded.
  CMPI_RC_DO_NOT_UNLOAD = 50,
  CMPI_RC_NEVER_UNLOAD = 51,
  CMPI_RC_ERR_INVALID_HANDLE = 60,
  CMPI_RC_ERR_INVALID_DATA_TYPE = 61,
  CMPI_RC_ERROR_SYSTEM = 100,
  CMPI_RC_ERROR = 200
} CMPIrc;

typedef enum _CMPISeverity {
  CMPI_SEV_ERROR = 1,
  CMPI_SEV_INFO = 2,
  CMPI_SEV_WARNING = 3,
  CMPI_DEV_DEBUG = 4
} CMPISeverity;

typedef enum _CMPILevel { CMPI_LEV_INFO = 1, CMPI_LEV_WARNING = 2, CMPI_LEV_VERBOSE = 3 } CMPILevel;

// Error objects are never made by this provider; the two enumerations only
// give the broker's constructor its signature.
typedef enum _CMPIErrorSeverity {
  ErrorSevUnknown = 0,
  ErrorSevOther = 1,
  ErrorSevLow = 2,
  ErrorSevMedium = 3,
  ErrorSevHigh = 4,
  ErrorSevFatal = 5
} CMPIErrorSeverity;
typedef int CMPIErrorProbableCause;

// A pointer and a four-byte length, padded to 16 bytes. This is the largest member of CMPIValue
// and so sets the size of the union.
typedef struct _CMPIValuePtr {
  void* ptr;
  CMPICount length;
} CMPIValuePtr;

// Nothing in the union records which member was stored, so read only the one that the accompanying
// type code names. Any code with the CMPI_ARRAY flag means the array member, whatever the element
// type.
typedef union _CMPIValue {
  CMPIUint64 uint64;
  CMPIUint32 uint32;
  CMPIUint16 uint16;
  CMPIUint8 uint8;
  CMPISint64 sint64;
  CMPISint32 sint32;
  CMPISint16 sint16;
  CMPISint8 sint8;
  CMPIReal64 real64;
  CMPIReal32 real32;
  CMPIBoolean boolean;
  CMPIChar16 char16;
  CMPIInstance* inst;
  CMPIObjectPath* ref;
  CMPIArgs* args;
  CMPISelectExp* filter;
  CMPIEnumeration* Enum;
  CMPIArray* array;
  CMPIString* string;
  char* chars;
  CMPIDateTime* dateTime;
  CMPIValuePtr dataPtr;
} CMPIValue;

// Check state before value: with CMPI_nullValue or CMPI_notFound set, the union holds nothing to
// use, and a pointer in it must not be followed.
typedef struct _CMPIData {
  CMPIType type;
  CMPIValueState state;
  CMPIValue value;
} CMPIData;

// Returned by value, so a provider has to set both fields; an unset msg would be a stray pointer.
// NULL there means that there is no message.
typedef struct _CMPIStatus {
  CMPIrc rc;
  CMPIString* msg;
} CMPIStatus;

// This is a function type and not a pointer to one, which is why evaluateUsingAccessor declares
// its parameter as CMPIAccessor*.
typedef CMPIData CMPIAccessor(const char* name, void* parm);

#ifdef __cplusplus
}
#endif
