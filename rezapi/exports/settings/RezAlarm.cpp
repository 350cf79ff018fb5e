// The audible alarm (container sub-commands 190 state, 191 enable, 192 sound
// on or off), the UI-thread callback registration and the OS hook after a
// logical drive grew.

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/os/host/FauxCtrExpand.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/settings/RezControllerCommands.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"

using namespace STORLIB_NS;

namespace {

// The first three values are container sub-commands, the last three are bits of the first byte of
// the alarm block.
enum : uint32_t {
  CT_ALARM_GET_STATE = 190,
  CT_ALARM_SET_STATE = 191,
  CT_ALARM_ON_OFF = 192,
  ALARM_SOUNDING = 1u << 0,
  ALARM_ENABLED = 1u << 1,
  ALARM_REPORTED = 1u << 2
};

// Operations of the export. The first and last only read; the other two change the controller.
enum : unsigned int { ALARM_STATE = 0, ALARM_ENABLE = 1, ALARM_SOUND = 2, ALARM_STATUS = 3 };

// The block sent to or filled by the controller, zeroed on creation. Byte 0 holds the flags, and a
// switch-on also stores its sound value as a 32-bit word at offset 4.
struct AlarmBlock {
  unsigned char bytes[ALARM_INFO_SIZE] = {};
  uint8_t flags() const { return bytes[0]; }
  void setFlag(uint8_t bit, bool on) { bytes[0] = static_cast<uint8_t>(on ? (bytes[0] | bit) : (bytes[0] & ~bit)); }
};

// The sound value of a switch-on: 2 and -1 as given, 3 or more the further
// value; 0 when the mode is not one of these.
bool soundValue(int mode, int further, int32_t& value) {
  // Mode 2 yields 2 and mode 3 with a further value of 10 yields 10. Modes 0, 1 and anything below
  // -1 are refused and leave the value unset.
  if (mode == 2 || mode == -1) {
    value = mode;
    return true;
  }
  if (mode >= 3) {
    value = further;
    return true;
  }
  return false;
}

// Carries out one operation, with the record as both input and output. The reads write only
// record[0]; a switch-on reads record[0] to record[2], so the caller must supply three ints for
// it.
unsigned int alarm(REZAPI_CONTEXT* ctx, unsigned int operation, int* record) {
  AlarmBlock block;
  switch (operation) {
    case ALARM_STATE:
      CT_AlarmCmdOut(ctx, CT_ALARM_GET_STATE, block.bytes);
      record[0] = (block.flags() & ALARM_ENABLED) != 0 ? 1 : 0;
      return REZ_STS_SUCCESS;
    case ALARM_STATUS:
      // Folds two flags into one number: 2 when the alarm is disabled, else 1 or 0 by the reported
      // flag. Flags of 0x06 give 1, while 0x04 gives 2 because the enabled bit is tested first.
      CT_AlarmCmdOut(ctx, CT_ALARM_GET_STATE, block.bytes);
      if ((block.flags() & ALARM_ENABLED) == 0) {
        record[0] = 2;
      } else {
        record[0] = (block.flags() & ALARM_REPORTED) != 0 ? 1 : 0;
      }
      return REZ_STS_SUCCESS;
    case ALARM_ENABLE:
      // The export itself runs with query access so that reads work on every handle it admits;
      // each changing operation therefore has to ask for change access here.
      if (!rezAccessAllowed(RezAccessClass::Change, ctx->accessMode)) return REZ_STS_CHANGE_ACCESS_REQUIRED;
      if (record[0] != 0 && record[0] != 1) return REZ_STS_BAD_PARAMETER;
      // The block is not read from the controller first, so the flag byte goes out as 0x02 or 0x00
      // and nothing else.
      block.setFlag(ALARM_ENABLED, record[0] == 1);
      CT_AlarmCmdIn(ctx, CT_ALARM_SET_STATE, block.bytes);
      return REZ_STS_SUCCESS;
    case ALARM_SOUND: {
      if (!rezAccessAllowed(RezAccessClass::Change, ctx->accessMode)) return REZ_STS_CHANGE_ACCESS_REQUIRED;
      if (record[0] == 1) {
        int32_t value = 0;
        if (!soundValue(record[1], record[2], value)) return REZ_STS_BAD_PARAMETER;
        block.setFlag(ALARM_SOUNDING, true);
        setRecordU32(block.bytes, 4, static_cast<uint32_t>(value));
      } else if (record[0] != 0) {
        return REZ_STS_BAD_PARAMETER;
      }
      // For a switch-off, record[0] of 0, the block goes out as all zeros; record[1] and record[2]
      // are not looked at.
      CT_AlarmCmdIn(ctx, CT_ALARM_ON_OFF, block.bytes);
      return REZ_STS_SUCCESS;
    }
    default:
      return REZ_STS_BAD_PARAMETER;
  }
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezAlarm(void* handle, unsigned int operation, int* record) {
  return RezRunExport("RezAlarm", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Tested before the record, so a controller without an alarm gives
                        // REZ_STS_NO_ALARM even for a null pointer.
                        if ((ctx->generalInfo.supportedOptions() & OPTIONS_ALARM) == 0) return REZ_STS_NO_ALARM;
                        if (record == nullptr) return REZ_STS_BAD_PARAMETER;
                        return alarm(ctx, operation, record);
                      });
}

REZ_EXPORT unsigned int RezSetUiThreadCallBack(void* handle, uint64_t value1, uint64_t value2, unsigned int value3) {
  return RezRunExport("RezSetUiThreadCallBack", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        ctx->uiThreadCallback[0] = value1;
                        ctx->uiThreadCallback[1] = value2;
                        ctx->uiThreadCallbackWord = value3;
                        // Passes the same values on to the related handles, starting at slot 1 and
                        // bounded by the array size as well as the count. The first failure ends
                        // the loop, and contexts already set keep the new values.
                        for (uint32_t i = 1; i < ctx->nRelatedHandles && i < REZAPI_CONTEXT::kMaxRelatedHandles; ++i) {
                          const unsigned int status =
                              RezSetUiThreadCallBack(ctx->relatedHandles[i].handle, value1, value2, value3);
                          if (status != REZ_STS_SUCCESS) return status;
                        }
                        return static_cast<unsigned int>(REZ_STS_SUCCESS);
                      });
}

REZ_EXPORT unsigned int RezExposeNewPhysicalSpace(void* handle, unsigned int* container) {
  return RezRunExport("RezExposeNewPhysicalSpace", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (container == nullptr) return REZ_STS_BAD_PARAMETER;
                        // The container number is only read through the pointer; nothing is
                        // written back to the caller.
                        faos_ExposeExtendedContainer(ctx, static_cast<int>(*container));
                        return REZ_STS_SUCCESS;
                      });
}

}  // extern "C"
