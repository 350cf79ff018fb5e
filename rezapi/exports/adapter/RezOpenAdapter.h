#pragma once
// Opening and closing a controller: the four open exports (wide and narrow,
// with and without the password callback), the revision table that decides
// which builds work together, the thread-ownership declaration and the close.

#include <stdint.h>
#include <wchar.h>

#include <atomic>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezAccess.h"
#include "rezapi/vocabulary/RezExport.h"

typedef unsigned int (*REZ_PASSWORD_CALLBACK_W)(wchar_t* user, wchar_t* password, void* context);
typedef unsigned int (*REZ_PASSWORD_CALLBACK_A)(char* user, char* password, void* context);

// One row: components A and B, the lowest build of A that B accepts and the
// lowest build of B that A accepts.
struct REZ_REV_COMPARE {
  uint32_t componentA;
  uint32_t componentB;
  uint64_t lowestBuildA;
  uint64_t lowestBuildB;
};
static_assert(sizeof(REZ_REV_COMPARE) == 24, "a revision row is 24 bytes");

extern "C" {
REZ_EXPORT extern const REZ_REV_COMPARE RevCompareTable[16];
REZ_EXPORT extern const unsigned int RevCompareTableLength;

REZ_EXPORT unsigned int RezOpenAdapter2W(const wchar_t* name, const wchar_t* domain, unsigned int apiVersion,
                                         REZ_ACCESS mode, unsigned int reserved, REZ_PASSWORD_CALLBACK_W callback,
                                         void* callbackContext, void** handle, unsigned int* extra);
REZ_EXPORT unsigned int RezOpenAdapter2A(const char* name, const char* domain, unsigned int apiVersion, REZ_ACCESS mode,
                                         unsigned int reserved, REZ_PASSWORD_CALLBACK_A callback,
                                         void* callbackContext, void** handle, unsigned int* extra);
REZ_EXPORT unsigned int RezOpenAdapterW(const wchar_t* name, const wchar_t* domain, unsigned int apiVersion,
                                        REZ_ACCESS mode, void** handle, unsigned int* extra);
REZ_EXPORT unsigned int RezOpenAdapterA(const char* name, const char* domain, unsigned int apiVersion, REZ_ACCESS mode,
                                        void** handle, unsigned int* extra);
// After a 1 from the OS layer, later opens start no AIF thread.
REZ_EXPORT unsigned int RezInitCreateThread(unsigned int value);
REZ_EXPORT unsigned int RezCloseAdapter(void* handle);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

extern std::atomic<unsigned int> g_bRezNotThreadOwner;

enum : uint32_t {
  REZ_COMPONENT_APPLICATION = 1,
  REZ_COMPONENT_API = 4,
  REZ_COMPONENT_CONTROLLER = 7,
  REZ_ALWAYS_ACCEPTED_BUILD = 20535
};

// The build that the pair (x, y) needs of x; false when no row names the pair.
bool RezLookupRevision(uint32_t x, uint32_t y, uint64_t* build);
void* CreateWrapperMutex(const wchar_t* adapterName);
unsigned int PasswdCallbackWrapper(wchar_t* user, wchar_t* password, void* record);
// Deletes the blink manager, then closes the driver channel (59 thrown for a
// context without host driver).
void RezCloseLocalAdapter(REZAPI_CONTEXT* ctx);

STOR_NAMESPACE_END
