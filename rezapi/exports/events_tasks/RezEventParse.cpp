// Translation of a controller's event notification into the API's event
// type, details and group record.

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"
#include "rezapi/vocabulary/RezStorageDevice.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Turns the raw body of a controller notification into an event type, a details record and a group
// record. ParseAifEventNotifyFib clears the details, lets fillEvent choose the type and fields by
// the notification number in word 0, then adds the battery fields and the group. Writes go through
// an EventFiller, which turns container numbers and drive handles into identities using one
// context. Clearing comes first because each branch writes only the fields it has.
// PopulateContainerContents, which the expanded-event parser also calls, searches the context's
// shared uid cache under its mutex before it asks CTGetUid.
STOR_NAMESPACE_BEGIN

namespace {

// Value of word 3 in notification 55 when no container is involved; it has to be tested before the
// word is used as a container number.
constexpr uint32_t kEventNoContainer = 0x80000000u;
constexpr uint32_t kGroupingCapability = 1u << 29;

// Here n counts 32-bit words, not bytes: word(body, 3) reads the four bytes at offset 12.
uint32_t word(const unsigned char* body, int n) { return recordU32(body, 4 * n); }

// Container event sub-codes (word 2 of notification 7); -1: unrecognised.
int containerEventCode(uint32_t subCode) {
  // Indexed directly by sub-code, so an entry's position matters: sub-code 16 gives 10 and
  // sub-code 64, the last, gives 37. An entry of 0 is a valid code, which is why the caller tests
  // for a negative value. A longer table needs the bound in the return line raised with it.
  static const int kCodes[65] = {
      -1, 0,  -1, 0,  1,  2,  3,  4,  5,  -1, 7,  8,  9,  0,  0,  0,  10, 11, 12, 13, 14, 15,
      16, 17, 18, -1, 0,  0,  32, 0,  0,  0,  -1, -1, -1, -1, 0,  34, 33, 0,  -1, -1, -1, 21,
      22, 23, 27, 28, 24, 25, 26, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 35, 36, 37};
  return subCode < 65 ? kCodes[subCode] : -1;
}

// Enclosure event code from word 3 of notification 13; -1: unrecognised,
// -2: a drive's SMART report.
int enclosureEventCode(uint32_t code, uint32_t word4) {
  // Codes 0 to 19 pass through unchanged; later ones are renumbered because 21 to 25 are taken out
  // as SMART reports. Codes 20, 27, 28 and everything above 32 fall to -1.
  if (code <= 19) return static_cast<int>(code);
  if (code >= 21 && code <= 25) return -2;
  switch (code) {
    case 26: return 20;
    // The same code splits in two by word 4: zero gives 22, anything else 21.
    case 29: return word4 == 0 ? 22 : 21;
    case 30: return 23;
    case 31: return 24;
    case 32: return 25;
    default: return -1;
  }
}

// Controller battery states 0 dead, 1 low, 3 good, 4 reconditioning; the
// host numbers them 0 dead, 1 reconditioning, 2 low, 3 good.
uint32_t hostBatteryState(uint32_t state) {
  switch (state) {
    case 4: return 1;
    case 1: return 2;
    case 3: return 3;
    // A state outside the four known ones is reported with the same number as state 0.
    default: return 0;
  }
}

// Compares the previous and current battery states, in the controller's numbering, to pick a
// transition code. Previous 3 and current 1, for example, write 3 at offset 0, 2 at offset 4 and
// code 3 at offset 8, with the serial word at 12.
void fillBatteryChange(const unsigned char* body, REZ_EVENT_DETAILS* d, uint32_t serial) {
  const uint32_t current = word(body, 2);
  const uint32_t previous = word(body, 3);
  setRecordU32(d->bytes, 0, hostBatteryState(previous));
  setRecordU32(d->bytes, 12, serial);
  uint32_t code = 0;
  switch (current) {
    case 0: code = previous == 4 ? 6 : 1; break;
    case 1: code = previous == 4 ? 7 : (previous == 0 ? 2 : 3); break;
    case 3: code = previous == 4 ? 8 : 4; break;
    case 4: code = 5; break;
    // An unknown current state leaves offsets 4 and 8 at the zeros set by the caller; the previous
    // state and the serial are already written.
    default: return;
  }
  setRecordU32(d->bytes, 4, hostBatteryState(current));
  setRecordU32(d->bytes, 8, code);
}

// Each flag bit in body bytes 8 and 9 says that one field is present; only those fields are
// copied, and the rest keep the caller's zeros. The flags are renumbered into the changed mask at
// offset 8, and the matching bits of the state byte are gathered at offset 12. With flagsA 0x09
// and state 0x13, changed is 0x21 and states 0x13; with flagsA 0x01 alone they are 0x1 and 0x03.
void fillEnhancedBatteryChange(const unsigned char* body, REZ_EVENT_DETAILS* d) {
  const uint8_t flagsA = body[8];
  const uint8_t flagsB = body[9];
  const uint8_t state = body[24];
  uint32_t changed = 0;
  uint32_t states = 0;
  setRecordU32(d->bytes, 0, 1);
  if (flagsA & 0x01) {
    changed |= 0x1;
    states |= state & 0x0F;
  }
  if (flagsA & 0x02) {
    changed |= 0x2;
    // The order of fields differs between body and details: body offset 12 goes to 24, while body
    // offset 14 goes to 22.
    setRecordU16(d->bytes, 24, recordU16(body, 12));
  }
  if (flagsA & 0x04) {
    changed |= 0x4;
    setRecordU16(d->bytes, 22, recordU16(body, 14));
  }
  if (flagsA & 0x08) {
    // The mask values do not follow the flag positions: flag 0x08 becomes 0x20, and flag 0x20
    // below becomes 0x800.
    changed |= 0x20;
    states |= state & 0x10;
  }
  if (flagsA & 0x10) {
    changed |= 0x40;
    memcpy(d->bytes + 26, body + 18, 4);
  }
  if (flagsA & 0x20) {
    changed |= 0x800;
    setRecordU16(d->bytes, 16, recordU16(body, 16));
  }
  if (flagsA & 0x40) {
    changed |= 0x1000;
    states |= state & 0x20;
  }
  if (flagsA & 0x80) {
    changed |= 0x2000;
    states |= state & 0x40;
  }
  if (flagsB & 0x01) {
    changed |= 0x4000;
    // Crossed like the earlier pair: body offset 30 goes to 44 and offset 28 to 46.
    setRecordU16(d->bytes, 44, recordU16(body, 30));
  }
  if (flagsB & 0x02) {
    changed |= 0x8000;
    setRecordU16(d->bytes, 46, recordU16(body, 28));
  }
  setRecordU32(d->bytes, 8, changed);
  setRecordU32(d->bytes, 12, states);
}

// Writes the parts of one event's details, with the identities of src.
class EventFiller {
 public:
  EventFiller(REZAPI_CONTEXT* src, const unsigned char* body, REZ_EVENT_DETAILS* details)
      : src_(src), body_(body), d_(details) {}

  void container(size_t at, uint32_t number) { containerInto(d_->bytes + at, number); }
  // Writes a 12-byte identity: number, uid and first serial word. It takes a plain pointer so that
  // the group record can use it as well as the details.
  void containerInto(unsigned char* out, uint32_t number) {
    tag_REZ_CONTAINER ref{};
    PopulateContainerContents(&ref, src_, number);
    setRecordU32(out, 0, ref.container);
    setRecordU32(out, 4, ref.uid);
    setRecordU32(out, 8, ref.serialWord1);
  }
  void device(size_t at, uint32_t handle) { deviceInto(d_->bytes + at, handle); }
  void deviceInto(unsigned char* out, uint32_t handle) {
    // Starts zeroed, so a field the lookup does not set is copied out as zero and not as stack
    // contents.
    REZ_STORAGE_DEVICE id{};
    SCSI_GetStandardID(src_, &id, static_cast<int>(handle));
    memcpy(out, &id, sizeof id);
  }
  void u32(size_t at, uint32_t value) { setRecordU32(d_->bytes, at, value); }
  // Neither offset nor length is checked; the body must hold from + length bytes and the details
  // at + length.
  void copy(size_t at, size_t from, size_t length) { memcpy(d_->bytes + at, body_ + from, length); }
  uint32_t serial() const { return src_->generalInfo.serialNumber(0); }
  // Skips the notification word, so offsets in the expanded parser count from body byte 4.
  void expanded() { ParseAifExpandedEventNotifyFib(src_, serial(), body_ + 4, d_); }
  // Overwrites the first three words, replacing any container identity already written there;
  // later offsets keep their values. The leading 2 marks an unknown sub-code of a known
  // notification, while fillEvent's default branch writes 1 for an unknown notification number.
  void unrecognised(uint32_t type, uint32_t subCode) {
    u32(0, 2);
    u32(4, type);
    u32(8, subCode);
  }

 private:
  // The context whose serial, containers and drives are put in the event. All three pointers are
  // borrowed, so the filler must not outlive the call that made it.
  REZAPI_CONTEXT* src_;
  const unsigned char* body_;
  REZ_EVENT_DETAILS* d_;
};

void fillGroup(REZAPI_CONTEXT* ctx, EventFiller& filler, const unsigned char* body, tag_REZ_EVENT_GROUP_INFO* group) {
  memset(group->bytes, 0, sizeof group->bytes);
  // Without this capability bit the group words of the body are not read, and the group stays all
  // zero, the same result as group code 0.
  if ((ctx->generalInfo.supportedOptions3() & kGroupingCapability) == 0) return;
  const uint32_t object = recordU32(body, AIF_EVENT_OBJECT_WORD);
  switch (recordU32(body, AIF_EVENT_GROUP_CODE)) {
    case 0:
      return;
    case 1:
      setRecordU32(group->bytes, 0, REZ_EVENT_GROUP_ADAPTER);
      setRecordU32(group->bytes, 4, object);
      return;
    case 2:
      setRecordU32(group->bytes, 0, REZ_EVENT_GROUP_PHYSICALDRIVE);
      // The group kind takes the first four bytes, so the identity starts at offset 4.
      filler.deviceInto(group->bytes + 4, object);
      return;
    case 3:
      setRecordU32(group->bytes, 0, REZ_EVENT_GROUP_LOGICALDRIVE);
      filler.containerInto(group->bytes + 4, object);
      return;
    case 255:
      setRecordU32(group->bytes, 0, REZ_EVENT_GROUP_SYSTEM);
      return;
    default:
      setRecordU32(group->bytes, 0, REZ_EVENT_GROUP_UNRECOGNISED);
      return;
  }
}

// Fills the details by the notification type; false drops the event.
bool fillEvent(REZAPI_CONTEXT* ctx, EventFiller& f, const unsigned char* body, unsigned int* type) {
  const uint32_t notification = word(body, 0);
  // All five words are read before the type is known, so even a notification without parameters
  // needs a body of at least 20 bytes.
  const uint32_t w1 = word(body, 1), w2 = word(body, 2), w3 = word(body, 3), w4 = word(body, 4);
  switch (notification) {
    case 1:
      *type = REZ_EM_ADAPTER_TEXT;
      // Copies a full details record starting after the notification word, so this type needs a
      // body of REZ_EVENT_DETAILS_SIZE + 4 bytes.
      f.copy(0, 4, REZ_EVENT_DETAILS_SIZE);
      return true;
    case 3:
      *type = REZ_EM_CONFIG_CHANGE;
      return true;
    case 4:
      *type = REZ_EM_CONTAINER_CHANGE;
      f.container(0, w1);
      return true;
    case 5:
      *type = REZ_EM_DISK_FAILURE;
      f.device(0, w1);
      return true;
    case 7: {
      *type = REZ_EM_CONTAINER_EVENT;
      f.container(0, w1);
      const int code = containerEventCode(w2);
      if (code < 0) {
        *type = REZ_EM_UNRECOGNIZED_FW_EVENT;
        f.unrecognised(notification, w2);
      } else {
        f.u32(12, static_cast<uint32_t>(code));
      }
      return true;
    }
    case 8:
      *type = REZ_EM_FILE_SYSTEM_CHANGE;
      f.container(0, w1);
      return true;
    case 9:
      *type = REZ_EM_ADAPTER_PAUSED;
      return true;
    case 10:
      *type = REZ_EM_ADAPTER_RESUMED;
      return true;
    case 11:
      // The one case that drops an event, which happens before the type is set; a number equal to
      // the maximum still passes.
      if (w1 > ctx->generalInfo.maxContainerNumber()) return false;
      *type = REZ_EM_FAILOVER_CHANGE;
      f.container(0, w1);
      return true;
    case 12:
    case 24:
      *type = REZ_EM_CONTAINER_EVENT;
      f.container(0, w1);
      f.u32(12, notification == 12 ? 19 : 29);
      return true;
    case 13: {
      const int code = enclosureEventCode(w3, w4);
      if (code == -2) {
        *type = REZ_EM_SMART;
        f.device(0, w2);
        // Codes 21 to 25 become 0 to 4, placed behind the drive identity.
        f.u32(52, w3 - 21);
        return true;
      }
      *type = REZ_EM_ENCLOSURE_MANAGEMENT;
      f.u32(0, w1);
      f.u32(4, w2);
      f.u32(12, f.serial());
      if (code < 0) {
        *type = REZ_EM_UNRECOGNIZED_FW_EVENT;
        // Replaces the two words and leaves the serial at offset 12 in place.
        f.unrecognised(notification, w3);
      } else {
        f.u32(8, static_cast<uint32_t>(code));
      }
      return true;
    }
    case 14:
      *type = REZ_EM_BATTERY_CHANGE;
      // Only the type is set here; ParseAifEventNotifyFib fills in the battery fields afterwards,
      // as it does for notification 22.
      return true;
    case 15:
      *type = REZ_EM_CONTAINER_ADD;
      f.container(0, w1);
      return true;
    case 16:
      *type = REZ_EM_CONTAINER_DELETE;
      f.container(0, w1);
      return true;
    case 18:
      *type = REZ_EM_BATT_RECOND_REQD;
      return true;
    case 19:
      *type = REZ_EM_CLUSTER;
      // Values 1 and 2 change places, and any other value becomes 100.
      f.u32(0, w1 == 1 ? 2 : (w1 == 2 ? 1 : 100));
      return true;
    case 21:
      *type = REZ_EM_CONTAINER_SCSI_EVENT;
      f.device(12, w3);
      f.container(0, w1);
      if (w2 != 41) {
        *type = REZ_EM_UNRECOGNIZED_FW_EVENT;
        f.unrecognised(notification, w2);
      } else {
        f.u32(64, 0);
      }
      return true;
    case 22:
      *type = REZ_EM_ENHANCED_BATTERY_CHANGE;
      return true;
    case 23:
      *type = REZ_EM_EXPANDED_EVENT;
      f.expanded();
      return true;
    case 25:
    case 26:
      *type = REZ_EM_GENERAL_UPDATE_EVENT;
      f.u32(0, 3);
      f.u32(4, notification == 25 ? 1 : 0);
      // Picks 16-bit pieces: body bytes 4-5, 8-9 and 10-11 land next to each other at offsets 8,
      // 10 and 12, skipping bytes 6-7.
      f.copy(8, 4, 2);
      f.copy(10, 8, 2);
      f.copy(12, 10, 2);
      return true;
    case 29:
      *type = REZ_EM_CONTAINER_EVENT;
      f.container(0, w1);
      f.u32(12, (w2 & 0xFFFF) != 0 ? 30 : 31);
      return true;
    case 30:
      *type = REZ_EM_JBOD_ADD;
      f.device(0, w1);
      return true;
    case 31:
      *type = REZ_EM_JBOD_DELETE;
      f.device(0, w1);
      return true;
    case 32: {
      *type = REZ_EM_GENERAL_UPDATE_EVENT;
      f.u32(0, 5);
      // The shift binds tighter than the OR, so the low half of word 2 goes above a constant 1: a
      // word 2 of 5 gives 0x00050001.
      f.u32(4, 1 | (w2 & 0xFFFF) << 16);
      f.u32(8, CT_FindCtrNumFromHandle(ctx, w1));
      return true;
    }
    case 33: {
      *type = REZ_EM_GENERAL_UPDATE_EVENT;
      f.u32(0, 5);
      f.u32(4, 2);
      f.u32(8, CT_FindCtrNumFromHandle(ctx, w1));
      // Bus and target stay zero when the handle matches no known drive; the event is still
      // delivered.
      if (const RezQelIoPhyDevInfo* phyDev = RezGetPhyDevFromHandle(ctx, w2)) {
        f.u32(12, phyDev->bus());
        f.u32(16, phyDev->target());
      }
      return true;
    }
    case 34:
      *type = REZ_EM_SSD_BIG_FOR_RRC_REPLACEMENT;
      return true;
    case 35:
      *type = REZ_EM_SSD_REPLACED_IN_RRC_POOL;
      return true;
    case 36:
      *type = REZ_EM_SSD_WEAROUT_THRESHOLD_REACHED;
      return true;
    case 37:
      *type = REZ_EM_SSD_CONTAINER_WBC_OFFLINE;
      f.container(0, w1);
      return true;
    case 38:
      *type = REZ_EM_VANDRELL_WC_ENABLE;
      f.device(0, w1);
      return true;
    case 39:
      *type = REZ_EM_VANDRELL_WC_DISABLE;
      f.device(0, w1);
      return true;
    case 40:
      *type = REZ_EM_VANDRELL_VERIFY;
      f.u32(0, 1);
      // Sixteen bytes here, against eight for notifications 41 and 43; the first details word (1,
      // 0 or 2) tells the three apart.
      f.copy(4, 4, 16);
      return true;
    case 41:
    case 43:
      *type = REZ_EM_VANDRELL_VERIFY;
      f.u32(0, notification == 41 ? 0 : 2);
      f.copy(4, 4, 8);
      return true;
    case 42:
      *type = REZ_EM_TOLVAR_BU_MGR_EVENT;
      f.u32(0, w1);
      f.u32(4, w2);
      return true;
    case 44:
      *type = REZ_EM_FW_UPDATE;
      f.u32(0, w1);
      return true;
    case 45:
      *type = REZ_WC_RUNTIME_CHANGE;
      f.u32(0, w1);
      return true;
    case 46:
      *type = REZ_VANDRELL_PROTECT_CHANGE;
      f.u32(0, w1);
      return true;
    case 47:
      *type = REZ_EM_DISK_CACHE_WC_CHANGE;
      // The drive handle comes from the object word that fillGroup also reads, not from word 1.
      f.device(0, recordU32(body, AIF_EVENT_OBJECT_WORD));
      return true;
    case 48:
      *type = REZ_EM_RESCAN_COMPLETE_EVENT;
      return true;
    case 49:
      *type = REZ_CONTROLLER_DDR_STATE_CHANGE;
      f.u32(0, w1 == 1 ? 0 : (w1 == 2 ? 1 : 2));
      return true;
    case 50:
      *type = REZ_CONTAINER_CACHE_CHANGE;
      f.u32(0, w1);
      f.u32(4, w2);
      return true;
    case 54:
      *type = REZ_RESET_STATISTICS_COUNTERS_EVENT;
      return true;
    case 55: {
      *type = REZ_CONFIG_HOT_SPARE_CHANGE;
      // Kind 5 covers any word 2 other than 0, 1 or 2. For 0 the presence of a container decides:
      // word 3 of 7 gives kind 4 and container 7's identity, while the no-container value gives
      // kind 2.
      uint32_t kind = 5;
      if (w2 == 1) kind = 1;
      else if (w2 == 0) kind = w3 == kEventNoContainer ? 2 : 4;
      else if (w2 == 2) kind = 3;
      f.u32(12, kind);
      if (w3 != kEventNoContainer) f.container(0, w3);
      f.device(20, w1);
      return true;
    }
    case 56:
      *type = REZ_VANDRELL_POOL_UNSUPPORT_EVENT;
      return true;
    case 57:
      *type = REZ_CONTAINER_PM_CONFIG_CHANGE;
      f.container(0, w1);
      return true;
    case 59:
      *type = REZ_EM_PHY_DEV_EVENT;
      f.device(0, w1);
      return true;
    case 60:
      *type = REZ_EM_HBA_CONN_MODE_CHANGE;
      f.copy(0, 4, 3);
      return true;
    case 61:
      *type = REZ_EM_MIXED_MODE_DEVICE_DROP_EVENT;
      f.device(0, w1);
      return true;
    case 203:
      *type = REZ_RAW_DRIVE_REMOVE;
      f.device(0, recordU32(body, AIF_EVENT_OBJECT_WORD));
      return true;
    case 204:
      *type = REZ_EM_PALLEX_DISK_ADD;
      f.device(0, w1);
      return true;
    case 205:
      *type = REZ_EM_PALLEX_DISK_REMOVE;
      f.device(0, w1);
      return true;
    default:
      *type = REZ_EM_UNRECOGNIZED_FW_EVENT;
      f.u32(0, 1);
      f.u32(4, notification);
      return true;
  }
}

}  // namespace

// Returns 1 when there is an event to deliver and 0 when it is dropped. On 0 the type is 0 and the
// details are zero, but the group is left as the caller passed it, so it must not be read.
unsigned int ParseAifEventNotifyFib(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* body,
                                    unsigned int* eventType, REZ_EVENT_DETAILS* details,
                                    tag_REZ_EVENT_GROUP_INFO* group) {
  *eventType = 0;
  memset(details->bytes, 0, sizeof details->bytes);
  // Identities come from other when it is given, while capabilities, container limits and handle
  // lookups in fillEvent still use ctx.
  EventFiller filler(other != nullptr ? other : ctx, body, details);
  const uint32_t notification = word(body, 0);
  if (!fillEvent(ctx, filler, body, eventType)) return 0;
  // The two battery notifications need the flag bytes and serial word the
  // table rows above do not carry.
  if (notification == 14) fillBatteryChange(body, details, filler.serial());
  if (notification == 22) fillEnhancedBatteryChange(body, details);
  fillGroup(ctx, filler, body, group);
  return 1;
}

// Fills number, uid and serial word; with a null argument nothing is written. A uid of 0 means not
// found, both in the cache search and in the result.
void PopulateContainerContents(tag_REZ_CONTAINER* out, REZAPI_CONTEXT* ctx, unsigned int container) {
  if (out == nullptr || ctx == nullptr) return;
  out->container = container;
  out->uid = 0;
  out->serialWord1 = ctx->generalInfo.serialNumber(0);
  {
    // Guards the array and its count together, since both are read in the loop. The scope ends
    // before CTGetUid, so the mutex is not held during that call.
    FaosMutexLock lock(ctx->hCtrUidMutex);
    for (uint32_t i = 0; i < ctx->nCtrUids && ctx->pCtrUids != nullptr; ++i) {
      const REZ_CTR_UID& entry = ctx->pCtrUids[i];
      // The owner's serial must match too, because a container number alone may belong to another
      // controller.
      if (entry.container == container && entry.ownerSerial == out->serialWord1) {
        out->uid = entry.uid;
        break;
      }
    }
  }
  if (out->uid != 0) return;
  unsigned int uid = 0;
  // The return value is not examined; if the call stores nothing, the uid stays 0.
  CTGetUid(ctx, container, &uid);
  out->uid = uid;
}

STOR_NAMESPACE_END
