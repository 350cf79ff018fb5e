// Command-line debug switches of the controller API's OS layer, and the FIB
// naming of the debug dump, which reads a block the controller returned.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "rezapi/os/trace/FauxAscii.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/vocabulary/KernelDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> arg(data, data + size);
  arg.push_back('\0');
  RezUxParseCmdLineArg(arg.data());
  RezUxDbgFileSetLevel(0);
  RezUxDbgFileClrModule(~0ULL);

  unsigned char fib[FIB_SMALL_SIZE] = {};
  memcpy(fib, data, size < sizeof fib ? size : sizeof fib);
  std::string name = qel::fauxAscii_REZ_TFibCommand(fib);
  if (name.size() > 64) __builtin_trap();  // every name is short
  return 0;
}
