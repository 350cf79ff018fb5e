// Input the adapter layer takes from outside: adapter names given to the open
// (split by the name parser) and AIFs received from the driver (dispatched by
// command, with report counts taken from the FIB's Size).

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include <string>

#include "rezapi/transport/AifThread.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/adapter/RezEnumAdapters.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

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

  // The event and job parsers on a context without a driver: what needs the
  // controller throws, everything else is read from the body alone.
  static REZAPI_CONTEXT* context = [] {
    auto* made = new REZAPI_CONTEXT;
    made->bNoHostDriver = 1;
    made->generalInfo.setMaxContainerNumber(63);
    made->generalInfo.setU32(GI_SUPPORTED_OPTIONS3, 1u << 29);
    return made;
  }();
  const unsigned char* body = fibData(&fib) + AIF_BODY_OFFSET;
  try {
    unsigned int type = 0;
    REZ_EVENT_DETAILS details;
    tag_REZ_EVENT_GROUP_INFO group;
    if (ParseAifEventNotifyFib(context, nullptr, body, &type, &details, &group) != 0) touched += type + details.bytes[319];
  } catch (REZ_STATUS) {
  }
  try {
    unsigned int type = 0;
    REZ_EVENT_DETAILS details;
    ParseAifJobProgress(context, body, &type, &details);
    touched += details.bytes[REZ_TASK_INFO_SIZE - 1];
    REZ_TASK_DESCRIPTOR descriptors[REZ_MAX_TASK_DESCRIPTORS];
    touched += AIF_TranslateJDResponseFIB(context, &fib, descriptors) + AIF_TranslatePRResponseFIB(context, &fib, descriptors);
  } catch (REZ_STATUS) {
  }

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
