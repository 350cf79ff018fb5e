// CPLD and UART control, the boot device and BIOS parameters, copy-back, the
// version match and the online controller diagnostic.

#include "rezapi/exports/settings/RezControllerCommands.h"

#include <string.h>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"

using namespace STORLIB_NS;

namespace {

// FIB command codes of the two requests built by hand in these exports.
enum : uint16_t { FIB_ONLINE_DIAGNOSTIC = 800, FIB_CPLD = 913 };
enum : uint32_t {
  FEATURE_ONLINE_DIAGNOSTIC = 1u << 0,  // supplement feature bits
  FEATURE_CPLD_AND_COPYBACK = 1u << 4,
  CT_COPYBACK_ENABLE = 216,
  // Sent in place of 0 or 1 in the first word, it makes the copy-back command report the setting
  // rather than change it.
  COPYBACK_READ = 2
};
constexpr uint32_t kCpldAnswersWhateverReply = 2;

// Each export that depends on a feature asks here before it sends anything, and returns
// REZ_STS_NOT_SUPPORTED when the bit is clear.
bool hasFeature(const REZAPI_CONTEXT* ctx, uint32_t bit) { return (ctx->generalInfo.supportedOptions2() & bit) != 0; }

// Commands 1-7 and sub-commands 1-6 travel as one less; anything else as 0.
uint32_t cpldCode(unsigned int value, unsigned int highest) { return value >= 1 && value <= highest ? value - 1 : 0; }

// Translates the answer word of a CPLD reply. Only 218 is success; an answer that is not listed
// counts as a general failure.
unsigned int cpldAnswer(uint32_t word) {
  switch (word) {
    case 218:
      return REZ_STS_SUCCESS;
    case 219:
      return REZ_STS_BAD_PARAMETER;
    case 144:
      return REZ_STS_CPLD_144;
    default:
      return REZ_STS_GENERAL_FAILURE;
  }
}

// Runs a body, logging a status it raises before returning it.
template <class Body>
unsigned int loggingCatch(const char* name, Body&& body) {
  // Only a thrown REZ_STATUS is turned into a return value; other exception types pass through.
  // The trace object exists just on that path, so a normal run logs nothing here.
  try {
    return body();
  } catch (REZ_STATUS status) {
    RezApiEntryExit trace(name);
    trace.logToFileV("%s: <> catch", name);
    return status;
  }
}

// Reads the general information through the export and drops both the record and the returned
// status, so a failing status does not stop the property change that follows.
void refresh(void* handle) {
  REZ_GENERAL_INFO2 record;
  RezGetGeneralInformation2Ex(handle, 0, &record, 0);
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezInvokeCpldCommand(void* handle, unsigned int command, unsigned int subCommand) {
  // Changes the CPLD or UART: a write operation.
  return RezRunExport("RezInvokeCpldCommand", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!hasFeature(ctx, FEATURE_CPLD_AND_COPYBACK)) return REZ_STS_NOT_SUPPORTED;
                        return loggingCatch("RezInvokeCpldCommand", [&]() -> unsigned int {
                          _FIB fib;
                          // Zeroed first, so the fields not set below, such as the sub-command of
                          // most commands, go out as 0.
                          memset(fib.bytes, 0, FIB_SMALL_SIZE);
                          setFibCommand(&fib, FIB_CPLD);
                          setFibStructType(&fib, FIB_STRUCT_TYPE_FIB);
                          setFibSize(&fib, FIB_SMALL_DATA_SIZE);
                          // The command goes to data offset 8 as its number less one, and the
                          // sub-command to offset 12 for the three commands that carry one.
                          // Command 4 with sub-command 2 is sent as 3 and 1.
                          setFibDataU32(&fib, 8, cpldCode(command, 7));
                          if (command == 3 || command == 4 || command == 6) {
                            setFibDataU32(&fib, 12, cpldCode(subCommand, 6));
                          }
                          RezInternalSendReceiveFib(ctx, &fib, 1, FIB_SMALL_SIZE);
                          // The reply has replaced the request in the same FIB. Command 2 succeeds
                          // without a look at it; the test uses the caller's number, not the value
                          // less one that was sent.
                          if (command == kCpldAnswersWhateverReply) return REZ_STS_SUCCESS;
                          // Word 0 is the status of the container command and has to be zero
                          // before the answer at offset 8 means anything.
                          if (fibDataU32(&fib, 0) != 0) return REZ_STS_CONTAINER_BAD_STATUS;
                          return cpldAnswer(fibDataU32(&fib, 8));
                        });
                      });
}

REZ_EXPORT unsigned int RezInvokeSetBootDevice(void* handle, const unsigned long long* device) {
  // Changes the boot device: a write operation.
  return RezRunExport("RezInvokeSetBootDevice", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (device == nullptr) return REZ_STS_BAD_PARAMETER;
                        return loggingCatch("RezInvokeSetBootDevice", [&]() -> unsigned int {
                          refresh(handle);
                          // 26 is the property number of the boot device. The 64-bit value is sent
                          // as the caller gave it, without a check that such a device exists.
                          DynPropRequest r(26);
                          r.setU64(DYN_BOOT_DEVICE, *device);
                          return SendSetDynamicAdapterPropertiesFib(ctx, r.block());
                        });
                      });
}

REZ_EXPORT unsigned int RezInvokeSetBiosParamsCommand(void* handle, unsigned int command, unsigned int flag,
                                                      unsigned int value) {
  // Changes BIOS parameters: a write operation. An unknown command would send
  // a request without any property; it is refused instead.
  return RezRunExport("RezInvokeSetBiosParamsCommand", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Also keeps the table lookup below in range: its five entries serve
                        // commands 0 to 4.
                        if (command > 4) return REZ_STS_BAD_PARAMETER;
                        return loggingCatch("RezInvokeSetBiosParamsCommand", [&]() -> unsigned int {
                          refresh(handle);
                          // Indexed by command, so command 3 changes property 45 and command 4
                          // property 38. The order must match the cases of the switch, which fill
                          // in the field for that property.
                          static const uint32_t properties[] = {42, 43, 44, 45, 38};
                          DynPropRequest r(properties[command]);
                          switch (command) {
                            case 0:
                            case 1:
                            case 2:
                              // Commands 0, 1 and 2 use bits 5, 6 and 7 of one flag byte. Only the
                              // lowest bit of the flag counts, so 3 sets the bit and 2 clears it;
                              // the value argument is not used.
                              r.setBit(DYN_FLAGS49, 5 + static_cast<int>(command), (flag & 1u) != 0);
                              break;
                            case 3:
                              // Keeps two bits of the value: 6 is stored as 2. The flag is ignored
                              // here and in the last case.
                              r.setU8(DYN_FLAGS50, static_cast<uint8_t>(value & 3u));
                              break;
                            default:
                              // Only the low byte is kept, so 300 would be stored as 44.
                              r.setU8(DYN_BIOS_BYTE, static_cast<uint8_t>(value));
                              break;
                          }
                          return SendSetDynamicAdapterPropertiesFib(ctx, r.block());
                        });
                      });
}

REZ_EXPORT unsigned int RezGetCopyback(void* handle, unsigned int* enabled) {
  return RezRunExport("RezGetCopyback", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (enabled == nullptr) return REZ_STS_BAD_PARAMETER;
                        if (!hasFeature(ctx, FEATURE_CPLD_AND_COPYBACK)) return REZ_STS_NOT_SUPPORTED;
                        // The first word is both request and answer: it goes out as the read code
                        // and comes back as the setting. It is copied to the caller whatever the
                        // status, so the value counts only after success.
                        uint32_t w0 = COPYBACK_READ;
                        uint32_t w1 = 0;
                        uint32_t w2 = 0;
                        const unsigned int status =
                            CT_SendReceiveFIB(ctx, CT_COPYBACK_ENABLE, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 0);
                        *enabled = w0;
                        return status;
                      });
}

REZ_EXPORT unsigned int RezSetCopyback(void* handle, unsigned int enable) {
  return RezRunExport("RezSetCopyback", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!hasFeature(ctx, FEATURE_CPLD_AND_COPYBACK)) return REZ_STS_NOT_SUPPORTED;
                        // Reduced to 0 or 1 because the same word also selects a read: an enable
                        // argument of 2 passed on unchanged would query the setting instead of
                        // switching it on.
                        uint32_t w0 = enable != 0 ? 1 : 0;
                        uint32_t w1 = 0;
                        uint32_t w2 = 0;
                        return CT_SendReceiveFIB(ctx, CT_COPYBACK_ENABLE, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 0);
                      });
}

REZ_EXPORT unsigned int RezGetVersionStatus(void* handle, unsigned int* status) {
  return RezRunExport("RezGetVersionStatus", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (status == nullptr) return REZ_STS_BAD_PARAMETER;
                        // The caller's value goes in as the starting value and the result comes
                        // back through the same pointer, so the variable must be initialised
                        // before the call.
                        REZ_CODE_VERSION_STATUS match = *status;
                        faos_GetVersionStatus(ctx, &match);
                        *status = match;
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezOnlineControllerDiagnostic(void* handle) {
  return RezRunExport("RezOnlineControllerDiagnostic", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!hasFeature(ctx, FEATURE_ONLINE_DIAGNOSTIC)) return REZ_STS_NOT_SUPPORTED;
                        _FIB fib;
                        memset(fib.bytes, 0, FIB_SMALL_SIZE);
                        setFibCommand(&fib, FIB_ONLINE_DIAGNOSTIC);
                        setFibStructType(&fib, FIB_STRUCT_TYPE_FIB);
                        // The request carries a single 4-byte data word, left at zero.
                        setFibSize(&fib, 4);
                        RezInternalSendReceiveFib(ctx, &fib, 1, FIB_SMALL_SIZE);
                        // The same word of the reply holds the outcome. Any non-zero value becomes
                        // a general failure, so the controller's own code does not reach the
                        // caller.
                        return fibDataU32(&fib, 0) != 0 ? static_cast<unsigned int>(REZ_STS_GENERAL_FAILURE)
                                                        : static_cast<unsigned int>(REZ_STS_SUCCESS);
                      });
}

}  // extern "C"
