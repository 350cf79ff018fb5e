// Looks for controller 0 under the given root through libKELVANE and prints
// what it found: "found <n> <host name>" or "none". Run with and without the
// simulator preloaded.

#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/vocabulary/RezStatus.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string root = argv[1];
  mkdir((root + "/var").c_str(), 0755);
  mkdir((root + "/var/lock").c_str(), 0755);
  qel::setSystemRoot(root);
  _tagREZ_ADAPTER_ENUM_INFO info;
  unsigned int found = 0xFFFFFFFFu;
  try {
    found = qel::faos_GetAdapterInfo(0, &info);
  } catch (REZ_STATUS status) {
    printf("status %u\n", static_cast<unsigned>(status));
    return 1;
  }
  if (found == 0xFFFFFFFFu) {
    printf("none\n");
    return 0;
  }
  wchar_t host[32] = {};
  for (int i = 0; i < 31; ++i) {
    wchar_t c;
    __builtin_memcpy(&c, info.bytes + ENUM_INFO_HOST_NAME + i * sizeof(wchar_t), sizeof c);
    host[i] = c;
    if (c == 0) break;
  }
  printf("found %u %ls\n", found, host);
  return 0;
}
