// Facts about the host: its name, the process, the kernel.
#include <stdio.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "CIM_Providers/framework/os/KyvOs.h"

extern "C" {

KyvReturnCode KyvGetHostName(char* buffer, int length) {
  if (buffer == nullptr || length <= 0) return KYV_BAD_ARGUMENT;
  gethostname(buffer, static_cast<size_t>(length));
  buffer[length - 1] = '\0';
  return KYV_SUCCESS;
}

int KyvGetProcessId(void) { return static_cast<int>(getpid()); }

KyvReturnCode KyvGetOSInfo(char* buffer, uint8_t length) {
  if (buffer == nullptr || length == 0) return KYV_BAD_ARGUMENT;
  struct utsname name {};
  if (uname(&name) != 0) return KYV_FAILURE;
  snprintf(buffer, length, "%s %s %s ", name.sysname, name.release, name.machine);
  return KYV_SUCCESS;
}

// The list stays as the caller cleared it: no address is reported.
KyvReturnCode KyvGetHostIPAddress(KyvIPAddressList*) { return KYV_SUCCESS; }

}  // extern "C"
