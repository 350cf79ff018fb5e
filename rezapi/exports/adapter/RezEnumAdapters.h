#pragma once
// Controller enumeration and the adapter name given to the open: the flat
// exports that list the local controllers through a callback, and the parser
// that splits "\\\\domain\\\\host\\adapter" names.

#include <wchar.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezAdapterEnumInfo.h"
#include "rezapi/vocabulary/RezExport.h"

// Called with (1, record, context) per controller and (4, null, context) at the
// end; returning anything but 1 stops the enumeration.
typedef unsigned int (*REZ_ENUM_CALLBACK)(unsigned int status, _tagREZ_ADAPTER_ENUM_INFO* record, void* context);

extern "C" {
REZ_EXPORT unsigned int RezEnumAdaptersW(const wchar_t* reserved1, const wchar_t* reserved2, void* context,
                                         REZ_ENUM_CALLBACK callback);
REZ_EXPORT unsigned int RezEnumAdaptersA(const char* reserved1, const char* reserved2, void* context,
                                         REZ_ENUM_CALLBACK callback);
// 1, 8 (malformed) or 233 (1,035 characters or more); each part is copied
// with its terminator within its size.
REZ_EXPORT unsigned int RezParseAdapterName(const wchar_t* name, wchar_t* adapter, unsigned int adapterSize,
                                            wchar_t* host, unsigned int hostSize, wchar_t* domain,
                                            unsigned int domainSize);
}

STOR_NAMESPACE_BEGIN

unsigned int LocalEnumAdapters(int unused, void* context, REZ_ENUM_CALLBACK callback);

enum : unsigned int {
  REZ_STS_NO_SUCH_ADAPTER = 3,
  REZ_STS_ALL_ADAPTERS_ITERATED = 4,
  REZ_STS_INVALID_ADAPTER_NAME = 8,
  REZ_STS_ADAPTER_NAME_TOO_LONG = 233
};

STOR_NAMESPACE_END
