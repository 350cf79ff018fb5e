// Controller status, container parameters, the alarm and the controller logs.

#include <string.h>

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/vocabulary/CtLogCommands.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"

// Each function here wraps one controller command: it loads parameter words, has CT_SendReceiveFIB
// send them, and reads the controller's words back from the same variables. The status, parameter,
// alarm and log-entry functions treat word 0 as the answer and turn a bad one into a throw through
// faos_Throw. The log-size functions only hand the returned words back and judge nothing.
// CT_GetLogSize keeps its words in the two atomics below, which are also the input of its next
// call.
STOR_NAMESPACE_BEGIN

std::atomic<uint32_t> logLines{0};
// Like logLines it starts at 0, and it lies outside the unnamed namespace, so other units can link
// to it.
std::atomic<uint32_t> startLine{0};

namespace {

enum : uint32_t {
  CT_CONTAINER_OPTIONS = 73,
  CT_GET_MISC_STATUS = 87,
  OPTIONS2_LONG_MISC_STATUS = 1u << 4
};
enum : unsigned int {
  REZ_STS_PARAMS_FAILED = 117,
  REZ_STS_MISC_STATUS_FAILED = 118,
  REZ_STS_LOG_NOT_FOUND = 168,
  REZ_STS_LOG_FAILED = 169,
  REZ_STS_ALARM_DISABLED = 605
};

void throwUnless(bool good, unsigned int status, const char* where) {
  if (!good) faos_Throw(status, where);
}

// Only 150 passes. 151 gets a status of its own, so a caller walking the log can tell a missing
// entry (168) from any other failure (169).
void judgeNvLog(uint32_t r0, const char* where) {
  if (r0 == 150) return;
  faos_Throw(r0 == 151 ? REZ_STS_LOG_NOT_FOUND : REZ_STS_LOG_FAILED, where);
}

// a and b are copies, so what the controller leaves in word 1 is dropped. A null entry shrinks the
// reply size to 0, and the call then only checks the answer.
void nvLogEntry(REZAPI_CONTEXT* ctx, uint32_t a, uint32_t b, void* entry, uint32_t size, const char* where) {
  uint32_t w0 = a;
  uint32_t w1 = b;
  CT_SendReceiveFIB(ctx, CT_GET_NVLOG_ENTRY, &w0, &w1, nullptr, nullptr, 0, entry, entry != nullptr ? size : 0, 1);
  judgeNvLog(w0, where);
}

// The three words travel both ways. A null pointer sends 0 and its returned word is dropped, so a
// caller may ask for just some of them.
void threeWordLogSize(REZAPI_CONTEXT* ctx, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t code) {
  uint32_t w0 = a != nullptr ? *a : 0;
  uint32_t w1 = b != nullptr ? *b : 0;
  uint32_t w2 = c != nullptr ? *c : 0;
  CT_SendReceiveFIB(ctx, code, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
  if (a != nullptr) *a = w0;
  if (b != nullptr) *b = w1;
  if (c != nullptr) *c = w2;
}

}  // namespace

void CT_GetMiscStatus(REZAPI_CONTEXT* ctx, void* status) {
  RezApiEntryExit trace("CT_GetMiscStatus");
  unsigned char reply[MISC_STATUS_SIZE] = {};
  bool longForm = (ctx->generalInfo.supportedOptions2() & OPTIONS2_LONG_MISC_STATUS) != 0;
  uint32_t w0 = 0;
  CT_SendReceiveFIB(ctx, CT_GET_MISC_STATUS, &w0, nullptr, nullptr, nullptr, 0, reply,
                    longForm ? MISC_STATUS_SIZE : MISC_STATUS_SMALL_SIZE, 1);
  // The answer is judged before the null test, so a call with a null status still throws on
  // failure.
  throwUnless(w0 == 205, REZ_STS_MISC_STATUS_FAILED, "CT_GetMiscStatus");
  if (status == nullptr) return;
  auto* out = static_cast<unsigned char*>(status);
  if (longForm) {
    memcpy(out, reply, MISC_STATUS_SIZE);
    return;
  }
  // The 40-byte form lacks bytes 12-19 of the 48-byte record.
  memcpy(out, reply, 12);
  // status must have room for all 48 bytes even when the controller sends 40. Reply byte 12 lands
  // at 20 and reply byte 39 at 47, with zeros in the gap, so readers use one layout for both
  // forms.
  memset(out + 12, 0, 8);
  memcpy(out + 20, reply + 12, 28);
}

void CT_ContainerParams(REZAPI_CONTEXT* ctx, void* parameters) {
  RezApiEntryExit trace("CT_ContainerParams");
  uint32_t w0 = 0;
  CT_SendReceiveFIB(ctx, CT_CONTAINER_OPTIONS, &w0, nullptr, nullptr, nullptr, 0, parameters,
                    parameters != nullptr ? CONTAINER_PARAMETERS_SIZE : 0, 1);
  throwUnless(w0 == 192, REZ_STS_PARAMS_FAILED, "CT_ContainerParams");
}

// info receives the reply here, while CT_AlarmCmdIn sends it as the request. Answer 3 has no case
// of its own here and ends as a general failure. The cases have no break, so they rely on
// faos_Throw not returning.
void CT_AlarmCmdOut(REZAPI_CONTEXT* ctx, uint32_t code, void* info) {
  RezApiEntryExit trace("CT_AlarmCmdOut");
  uint32_t w0 = 1;
  CT_SendReceiveFIB(ctx, code, &w0, nullptr, nullptr, nullptr, 0, info, info != nullptr ? ALARM_INFO_SIZE : 0, 1);
  switch (w0) {
    case 1:
      return;
    case 2:
      faos_Throw(REZ_STS_BAD_PARAMETER, "CT_AlarmCmdOut");
    case 4:
      faos_Throw(REZ_STS_NO_ALARM, "CT_AlarmCmdOut");
    default:
      faos_Throw(REZ_STS_GENERAL_FAILURE, "CT_AlarmCmdOut");
  }
}

void CT_AlarmCmdIn(REZAPI_CONTEXT* ctx, uint32_t code, const void* info) {
  RezApiEntryExit trace("CT_AlarmCmdIn");
  uint32_t w0 = 1;
  CT_SendReceiveFIB(ctx, code, &w0, nullptr, nullptr, info, info != nullptr ? ALARM_INFO_SIZE : 0, nullptr, 0, 1);
  switch (w0) {
    case 1:
      return;
    case 2:
      faos_Throw(REZ_STS_BAD_PARAMETER, "CT_AlarmCmdIn");
    case 3:
      faos_Throw(REZ_STS_ALARM_DISABLED, "CT_AlarmCmdIn");
    case 4:
      faos_Throw(REZ_STS_NO_ALARM, "CT_AlarmCmdIn");
    default:
      faos_Throw(REZ_STS_GENERAL_FAILURE, "CT_AlarmCmdIn");
  }
}

void CT_GetNvLogEntry(REZAPI_CONTEXT* ctx, uint32_t a, uint32_t b, void* entry) {
  RezApiEntryExit trace("CT_GetNvLogEntry");
  nvLogEntry(ctx, a, b, entry, NV_LOG_ENTRY_SIZE, "CT_GetNvLogEntry");
}

void CT_GetLegacyNvLogEntry(REZAPI_CONTEXT* ctx, uint32_t a, uint32_t b, void* entry) {
  RezApiEntryExit trace("CT_GetLegacyNvLogEntry");
  nvLogEntry(ctx, a, b, entry, LEGACY_NV_LOG_ENTRY_SIZE, "CT_GetLegacyNvLogEntry");
}

void CT_NewGetNvLogEntry(REZAPI_CONTEXT* ctx, uint32_t* a, uint32_t* b, void* entry, uint32_t code) {
  RezApiEntryExit trace("CT_NewGetNvLogEntry");
  // Preset to "not found", so a reply that leaves word 0 alone is not taken for a good entry.
  uint32_t w0 = 151;
  uint32_t w1 = a != nullptr ? *a : 0;
  uint32_t w2 = b != nullptr ? *b : 0;
  // On input *b is the size of the caller's entry buffer, so it must not exceed the room there.
  uint32_t entrySize = w2;
  CT_SendReceiveFIB(ctx, code, &w0, &w1, &w2, nullptr, 0, entry, entry != nullptr ? entrySize : 0, 1);
  // Both words are stored before judgeNvLog can throw, so the caller has them even when the entry
  // is not found.
  if (a != nullptr) *a = w1;
  if (b != nullptr) *b = w2;
  judgeNvLog(w0, "CT_NewGetNvLogEntry");
}

void CT_GetLogSize(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_GetLogSize");
  uint32_t w0 = logLines.load();
  uint32_t w1 = startLine.load();
  CT_SendReceiveFIB(ctx, CT_GET_LOG_SIZE, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  logLines = w0;
  startLine = w1;
}

void CT_NewGetLogSize(REZAPI_CONTEXT* ctx, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t code) {
  RezApiEntryExit trace("CT_NewGetLogSize");
  threeWordLogSize(ctx, a, b, c, code);
}

void CT_GetHistLogSize(REZAPI_CONTEXT* ctx, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t code) {
  RezApiEntryExit trace("CT_GetHistLogSize");
  threeWordLogSize(ctx, a, b, c, code);
}

void CT_SetGetNvLogObfuscationMethod(REZAPI_CONTEXT* ctx, uint32_t* method) {
  // The request goes out under CT_GET_HIST_LOG_ENTRY with 398 in word 0, and the method travels
  // both ways in word 1. A null method sends 0, and word 0 is not examined afterwards.
  RezApiEntryExit trace("CT_SetGetNvLogObfuscationMethod");
  uint32_t w0 = 398;
  uint32_t w1 = method != nullptr ? *method : 0;
  CT_SendReceiveFIB(ctx, CT_GET_HIST_LOG_ENTRY, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  if (method != nullptr) *method = w1;
}

STOR_NAMESPACE_END
