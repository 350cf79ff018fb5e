// Input the adapter layer takes from outside: adapter names given to the open
// (split by the name parser) and AIFs received from the driver (dispatched by
// command, with report counts taken from the FIB's Size).

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include <string>

#include "rezapi/AifThread.h"
#include "rezapi/ByteRecord.h"
#include "rezapi/RezEnumAdapters.h"

using namespace STORLIB_NS;

namespace {

size_t touched = 0;

void reportSeen(REZAPI_CONTEXT*, REZAPI_CONTEXT*, const unsigned char* report) {
  touched += recordU8(report, 0) + recordU8(report, 47);
}
void eventSeen(REZAPI_CONTEXT*, REZAPI_CONTEXT*, const unsigned char* body, size_t length) {
  touched += length != 0 ? body[length - 1] : 0;
}
void apiReportSeen(REZAPI_CONTEXT*, REZAPI_CONTEXT*, uint32_t type, const unsigned char* details, size_t length) {
  touched += type + (length != 0 ? details[length - 1] : 0);
}
const AifHandlers kHandlers{eventSeen, reportSeen, apiReportSeen};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AIF_SetHandlers(&kHandlers);
  _FIB fib;
  memset(fib.bytes, 0, sizeof fib.bytes);
  memcpy(fib.bytes, data, size < AIF_FIB_SIZE ? size : AIF_FIB_SIZE);
  AIF_ParseAndProcessFib(nullptr, nullptr, &fib);

  std::wstring name;
  for (size_t i = 0; i < size; ++i) name.push_back(static_cast<wchar_t>(data[i] == 0 ? '\\' : data[i]));
  wchar_t adapter[132];
  wchar_t host[259];
  wchar_t domain[256];
  if (RezParseAdapterName(name.c_str(), adapter, 132, host, 259, domain, 256) == 1) {
    touched += wcslen(adapter) + wcslen(host) + wcslen(domain);
  }
  return 0;
}
