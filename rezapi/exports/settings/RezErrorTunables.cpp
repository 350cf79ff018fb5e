// The controller's error-tunable parameter sets: read a set, change the
// values or switch the active profile, and ask which profile is active.
// Callers number the profiles 1-4; the controller's selector for profile 4
// is 15.

#include <string.h>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/settings/RezTuning.h"

// Exchanges a 296-byte error-tunable list with the controller, using one sender for reading,
// changing and asking for the active profile. The exports check their arguments, place a selector
// in the list where they take a profile number, and choose the VM command. SendErrorTunableFib
// then copies the selector and the parameters into a fresh request and writes the reply over the
// caller's list. The list is thus both input and output, and it may change even when the
// controller refuses the request.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint16_t kListSize = 296;
constexpr size_t kSelector = 28;
constexpr size_t kParameters = 32;   // two words and 256 values
// Two 4-byte words and 256 one-byte values make 264 bytes; from offset 32 they end exactly at
// kListSize, 296.
constexpr size_t kParameterBytes = 264;
constexpr uint8_t kOwnValuesSelector = 15;

unsigned int replyStatus(uint32_t status) {
  // Two controller words, 22 and 10014, mean the same to callers, and a value not listed here
  // becomes the general failure.
  switch (status) {
    case 0:
      return REZ_STS_SUCCESS;
    case 22:
    case 10014:
      return REZ_STS_TUNABLE_BAD_PROFILE;
    case 10015:
      return REZ_STS_TUNABLE_10015;
    case 10016:
      return REZ_STS_TUNABLE_10016;
    default:
      return REZ_STS_TUNABLE_FAILED;
  }
}

}  // namespace

unsigned int SendErrorTunableFib(REZAPI_CONTEXT* ctx, _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST* list,
                                 _VM_COMMANDS vmClass) {
  RezApiEntryExit trace("SendErrorTunableFib");
  _FIB request;
  memset(request.bytes, 0, sizeof request.bytes);
  setFibCommand(&request, FIB_CONTAINER_COMMAND);
  setFibStructType(&request, FIB_STRUCT_TYPE_FIB);
  setFibSize(&request, kListSize);
  unsigned char* data = fibData(&request);
  setRecordU32(data, 0, vmClass);
  // Only the selector and the parameter area are taken from the list; the remaining bytes go out
  // as 0 apart from the command word, so results left from an earlier reply are not sent back.
  data[kSelector] = list->bytes[kSelector];
  memcpy(data + kParameters, list->bytes + kParameters, kParameterBytes);
  // The send works on a copy because the reply lands in the same FIB; the second try starts again
  // from the untouched request.
  _FIB fib = request;
  if (RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE) != REZ_STS_SUCCESS) {
    fib = request;
    // After two failed tries the transport's own status is dropped in favour of
    // REZ_STS_TUNABLE_FAILED, and the caller's list has not been touched.
    if (RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE) != REZ_STS_SUCCESS) return REZ_STS_TUNABLE_FAILED;
  }
  memcpy(list->bytes, fibData(&fib), kListSize);
  // The status is read from offset 4 of the reply, not from word 0 as in the property senders.
  return replyStatus(recordU32(list->bytes, 4));
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

namespace {

// Selector of a caller's profile; 0 for a profile the export does not take.
uint8_t selectorOf(unsigned int profile, unsigned int highest) {
  // The upper limit differs by export: profile 4 gives 15 when highest is 4, but 0 when highest is
  // 3. Since 0 is no valid selector, callers can use it as the refusal.
  if (profile < 1 || profile > highest) return 0;
  return profile == 4 ? kOwnValuesSelector : static_cast<uint8_t>(profile);
}

unsigned int profileOf(uint8_t selector) {
  // The inverse of selectorOf: 15 becomes 4, and a selector outside the known ones becomes 0.
  if (selector >= 1 && selector <= 3) return selector;
  return selector == kOwnValuesSelector ? 4 : 0;
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezGetErrorTunableParamList(void* handle, unsigned int profile,
                                                    _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST* list) {
  return RezRunExport("RezGetErrorTunableParamList", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (list == nullptr) return REZ_STS_BAD_PARAMETER;
                        const uint8_t selector = selectorOf(profile, 4);
                        if (selector == 0) return REZ_STS_TUNABLE_BAD_PROFILE;
                        // The caller need not prepare byte 28; it is overwritten here from the
                        // profile number.
                        list->bytes[kSelector] = selector;
                        return SendErrorTunableFib(ctx, list, VM_GetErrorTunableParams);
                      });
}

REZ_EXPORT unsigned int RezSetErrorTunableParams(void* handle, _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST* list) {
  return RezRunExport("RezSetErrorTunableParams", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (list == nullptr) return REZ_STS_BAD_PARAMETER;
                        // The selector goes out as the list holds it, in the controller's
                        // numbering, so the caller's own profile must appear as 15 and not as 4.
                        return SendErrorTunableFib(ctx, list, VM_SetErrorTunableParams);
                      });
}

REZ_EXPORT unsigned int RezSetErrorTunableProfile(void* handle, _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST* list,
                                                  unsigned int profile) {
  return RezRunExport("RezSetErrorTunableProfile", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (list == nullptr) return REZ_STS_BAD_PARAMETER;
                        // Only profiles 1-3 can be chosen here; 4 is refused with
                        // REZ_STS_TUNABLE_BAD_PROFILE.
                        const uint8_t selector = selectorOf(profile, 3);
                        if (selector == 0) return REZ_STS_TUNABLE_BAD_PROFILE;
                        list->bytes[kSelector] = selector;
                        // Switching uses the same command as changing values, so the list's
                        // parameter area is sent along with the new selector.
                        return SendErrorTunableFib(ctx, list, VM_SetErrorTunableParams);
                      });
}

REZ_EXPORT unsigned int RezGetErrorTunableProfileID(void* handle, unsigned int* profile) {
  return RezRunExport("RezGetErrorTunableProfileID", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (profile == nullptr) return REZ_STS_BAD_PARAMETER;
                        _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST list = {};
                        const unsigned int status = SendErrorTunableFib(ctx, &list, VM_GetErrorTunableProfile);
                        // The caller's variable is written only on success. It can then still be
                        // 0, when the controller names a selector that has no caller number.
                        if (status == REZ_STS_SUCCESS) *profile = profileOf(list.bytes[kSelector]);
                        return status;
                      });
}

}  // extern "C"
