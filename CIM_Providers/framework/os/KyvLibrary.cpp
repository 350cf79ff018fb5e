// Dynamic loading of shared libraries by name without suffix.
#include <dlfcn.h>
#include <stdio.h>

#include "CIM_Providers/framework/os/KyvOs.h"

extern "C" {

// Wraps dlopen, dlsym and dlclose: a load yields the handle that symbol lookups and the unload
// take, and the error output is 1 on failure, 0 on success. An address from a lookup must not be
// used after its library is unloaded.
KyvLibraryHandle KyvLoadLibrary(const char* name, uint32_t* error) {
  if (name == nullptr || error == nullptr) return nullptr;
  char file[256];
  int n = snprintf(file, sizeof file, "%s.so", name);
  // A cut name is never opened: 252 characters plus ".so" and the terminator just fill the 256
  // bytes.
  void* handle = (n > 0 && static_cast<size_t>(n) < sizeof file) ? dlopen(file, RTLD_LAZY) : nullptr;
  *error = handle == nullptr ? 1 : 0;
  return handle;
}

KyvReturnCode KyvUnloadLibrary(KyvLibraryHandle* library) {
  if (library == nullptr) return KYV_FAILURE;
  if (*library != nullptr) dlclose(*library);
  return KYV_SUCCESS;
}

void* KyvGetFuncAddress(KyvLibraryHandle library, const char* symbol, uint32_t* error) {
  if (library == nullptr || symbol == nullptr || error == nullptr) return nullptr;
  void* address = dlsym(library, symbol);
  *error = address == nullptr ? 1 : 0;
  return address;
}

}  // extern "C"
