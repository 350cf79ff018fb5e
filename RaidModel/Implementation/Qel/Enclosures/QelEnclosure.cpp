/*
 * Models a SAF-TE enclosure from the configuration and status replies held in info and drives its
 * identify light and alarm. build() first makes the configuration and status objects, then the
 * fans, sensors, supplies and slots, and last adds FRU texts read from SES pages to those items.
 * The first two steps do nothing without info; the last needs the pass-through attachment to be in
 * place. Identify and alarm requests go out under a write handle with the enclosure's index, and
 * raw SCSI commands go through the attachment.
 */
#include "RaidModel/Implementation/Qel/Enclosures/QelEnclosure.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Devices/QelAttachmentCall.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteConfig.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteFan.h"
#include "RaidModel/Interface/Enclosures/Safte/SaftePowerSupply.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteSlot.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteStatus.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteTempSensor.h"
#include "RaidModel/Serialization/Writer.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/enclosures_sas/RezEnclosureMgt.h"

STOR_NAMESPACE_BEGIN

namespace {

// Configuration-information reply.
enum : size_t { CFG_FANS = 4, CFG_SUPPLIES = 8, CFG_SLOTS = 12, CFG_DOOR_LOCK = 16, CFG_SENSORS = 20, CFG_ALARM = 24 };
// All-status reply.
enum : size_t {
  // Element i is found by a stride: fans and supplies take one byte each, temperatures two, slot
  // ids 44 and slot status bytes 4. For slot 2 the id is at 112 + 88 = 200 and the status at 847 +
  // 8 = 855.
  ST_ALARM_SOUNDING = 8, ST_TEMP_OUT_OF_RANGE = 12, ST_TEMP_FLAGS = 24, ST_FANS = 28, ST_SUPPLIES = 44,
  ST_DOOR_LOCK = 60, ST_TEMPERATURES = 76, ST_SLOT_IDS = 112, ST_SLOT_ID_STRIDE = 44, ST_SLOT_STATUS = 847
};
constexpr uint32_t kIdentifyOn = 645, kIdentifyOff = 646, kAlarmOn = 256, kAlarmOff = 257;
constexpr int kAlarmStateOff = 3, kAlarmStateOn = 4;
// OEM element descriptors: 68 bytes each, texts at these offsets.
constexpr size_t kFirstTypeHeader = 48, kFirstDescriptor = 8, kDescriptorSize = 68;
// In order the part number, serial number, vendor, date of manufacture and type; applyOemFruPages
// depends on this order.
constexpr size_t kFruTexts[5] = {3, 19, 35, 47, 59};

// Only the exact codes 1, 2 and 4 are translated; 0, a combination such as 3 and the rest become
// 128.
int fanStatus(unsigned char s) {
  switch (s) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return 128;
  }
}

int powerSupplyStatus(unsigned char s) {
  switch (s) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 16;
    case 8: return 17;
    case 16: return 33;
    case 32: return 32;
    default: return 128;
  }
}

// A text of the page from at to its first zero byte, never past the page,
// with trailing white space removed.
std::string pageText(const Buffer& page, size_t at) {
  std::string text;
  for (size_t i = at; i < page.Size() && page.getByte(i) != 0; ++i) text.push_back(static_cast<char>(page.getByte(i)));
  std::vector<char> trimmed(text.begin(), text.end());
  trimmed.push_back('\0');
  return RemoveEndWS(trimmed.data());
}

}  // namespace

// Takes ownership of infoIN, which the destructor deletes, so the caller must not free it. A null
// record is accepted and leaves the first two build steps without data.
QelEnclosure::QelEnclosure(RezEnclosureInfo* infoIN, QelAdapter* adapter, Channel* channel, unsigned long deviceId)
    : Enclosure(adapter, channel, deviceId, const_cast<char*>(""), const_cast<char*>(""), const_cast<char*>(""),
                const_cast<char*>(""), EnumPhysicalDeviceState(0), const_cast<char*>("")),
      info(infoIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelEnclosure::QelEnclosure(RezEnclosureInfo *, ...)");
  if (info != nullptr) info->taken = 1;
}

QelEnclosure::~QelEnclosure() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelEnclosure::~QelEnclosure()");
  delete info;
}

bool QelEnclosure::isInstanceOf(const char* name) const {
  return isClassName(name, "QelEnclosure") || Enclosure::isInstanceOf(name);
}

const char* QelEnclosure::typeName() const { return "QelEnclosure"; }

void QelEnclosure::writeTo(Writer* w) const {
  Enclosure::writeTo(w);
  w->writeULong("scsiID", scsiID);
  w->writeULong("scsiLUN", scsiLUN);
  w->writeULong("scsiDeviceType", scsiDeviceType);
  w->writeBool("bTempOutOfRange", tempOutOfRange);
  w->writeBool("tempOutOfRange", tempOutOfRange);
  w->writeBool("doorLockPresent", doorLockPresent);
  w->writeBool("speakerPresent", speakerPresent);
  w->writeInt("doorLockStatus", doorLockStatus);
  w->writeInt("speakerStatus", speakerStatus);
}

// Limits a count from the reply so that loops and buffer sizes stay bounded. A negative value also
// becomes kMaxCount, as with 0xFFFFFFFF, which reads as -1. info must not be null here.
int QelEnclosure::count(size_t offset) const {
  const auto n = static_cast<int32_t>(recordU32(info->config, offset));
  return n < 0 || n > kMaxCount ? kMaxCount : n;
}

// The order matters: the FRU step looks up the items made before it, and without them it would
// create generic ones instead.
void QelEnclosure::build() {
  buildEnclosureBase();
  buildEnclosureItems();
  buildOemEnclosureFruInfo();
}

void QelEnclosure::buildEnclosureBase() {
  if (info == nullptr) return;
  try {
    const int fans = count(CFG_FANS), supplies = count(CFG_SUPPLIES), slots = count(CFG_SLOTS),
              sensors = count(CFG_SENSORS);
    SAFTE_CONFIG config{};
    config.bytes[0] = static_cast<unsigned char>(fans);
    config.bytes[1] = static_cast<unsigned char>(supplies);
    config.bytes[2] = static_cast<unsigned char>(slots);
    config.bytes[3] = static_cast<unsigned char>(recordU32(info->config, CFG_DOOR_LOCK));
    config.bytes[4] = static_cast<unsigned char>(sensors);
    config.bytes[5] = recordU32(info->config, CFG_ALARM) != 0 ? 1 : 0;

    // Zero-filled and larger than what is written. With 2 fans, 1 supply, 4 slots and 1 sensor it
    // has 8 + 37 = 45 bytes, of which the code below fills 12. The parts must keep their order,
    // since the image carries no offsets of its own.
    std::vector<char> image(static_cast<size_t>(fans + supplies + slots + sensors + 37), 0);
    size_t at = 0;
    for (int i = 0; i < fans; ++i) image[at++] = static_cast<char>(info->status[ST_FANS + i]);
    for (int i = 0; i < supplies; ++i) image[at++] = static_cast<char>(info->status[ST_SUPPLIES + i]);
    for (int i = 0; i < slots; ++i) {
      image[at++] = static_cast<char>(recordU32(info->status, ST_SLOT_IDS + ST_SLOT_ID_STRIDE * i));
    }
    image[at++] = static_cast<char>(info->status[ST_DOOR_LOCK]);
    image[at++] = recordU32(info->status, ST_ALARM_SOUNDING) != 0 ? 1 : 0;
    for (int i = 0; i < sensors; ++i) image[at++] = static_cast<char>(info->status[ST_TEMPERATURES + 2 * i]);
    const char flags = static_cast<char>(recordU32(info->status, ST_TEMP_FLAGS));
    image[at++] = flags;
    image[at++] = flags;

    // Configuration and status are each built twice, one object for the setter and one as a child,
    // so the two places never share a pointer. Both status objects are decoded against child,
    // which must be filled before them.
    auto* stored = new SafteConfig();
    stored->initFieldsFromData(&config);
    setSafteConfig(stored);
    auto* child = new SafteConfig();
    child->initFieldsFromData(&config);
    addChild(child);
    auto* status = new SafteStatus();
    status->initFieldsFromData(child, image.data(), image.size());
    setSafteStatus(status);
    auto* statusChild = new SafteStatus();
    statusChild->initFieldsFromData(child, image.data(), image.size());
    addChild(statusChild);
  } catch (...) {
  }
}

void QelEnclosure::buildEnclosureItems() {
  if (info == nullptr) return;
  speakerPresent = recordU32(info->config, CFG_ALARM) != 0;
  doorLockPresent = recordU32(info->config, CFG_DOOR_LOCK) != 0;
  speakerStatus = recordU32(info->status, ST_ALARM_SOUNDING) != 0 ? 1 : 0;
  const unsigned char door = info->status[ST_DOOR_LOCK];
  doorLockStatus = door == 1 ? 0 : door == 2 ? 1 : 128;
  tempOutOfRange = recordU32(info->status, ST_TEMP_OUT_OF_RANGE) != 0;
  const uint32_t flags = recordU32(info->status, ST_TEMP_FLAGS);
  // The new items are not kept here; they get this enclosure as an argument, and getItem later
  // searches the children by type and number.
  for (int i = 0; i < count(CFG_FANS); ++i) {
    new SafteFan(this, SafteFan::STATUS(fanStatus(info->status[ST_FANS + i])), static_cast<unsigned long>(i));
  }
  for (int i = 0; i < count(CFG_SENSORS); ++i) {
    // Signed, so temperatures below zero survive: 0xFFFB gives -5. Bit i of flags belongs to
    // sensor i, so flags of 5 mark sensors 0 and 2.
    const auto temperature = static_cast<int16_t>(recordU16(info->status, ST_TEMPERATURES + 2 * i));
    new SafteTempSensor(this, temperature, ((flags >> i) & 1) != 0, static_cast<unsigned long>(i));
  }
  for (int i = 0; i < count(CFG_SUPPLIES); ++i) {
    new SaftePowerSupply(this, SaftePowerSupply::STATUS(powerSupplyStatus(info->status[ST_SUPPLIES + i])),
                         static_cast<unsigned long>(i));
  }
  for (int i = 0; i < count(CFG_SLOTS); ++i) {
    new SafteSlot(this, recordU32(info->status, ST_SLOT_IDS + ST_SLOT_ID_STRIDE * i),
                  info->status[ST_SLOT_STATUS + 4 * i], static_cast<unsigned long>(i));
  }
}

// Applies to one vendor and product, the model compared by its first 6 characters. Both pages must
// arrive before anything is stored, because one gives the element types and counts and the other
// the texts. ret can be used twice since doScsiPassThru resets it.
void QelEnclosure::buildOemEnclosureFruInfo() {
  if (strncmp(getVendor(), "WOX", 3) != 0 || strncmp(getModel(), kOemProduct, 6) != 0) return;
  if (pAttachment == nullptr || !pAttachment->isInstanceOf("QelPhysicalDeviceAttach")) return;
  auto* attach = static_cast<QelPhysicalDeviceAttach*>(pAttachment);
  SCSICommand configuration;
  configuration.initReadSES(0x01, kConfigPageLength);
  Ret ret;
  attach->doScsiPassThru(configuration, ret);
  if (ret.getReturn() != RETURN_SUCCESS) return;
  SCSICommand descriptors;
  descriptors.initReadSES(0x07, kDescriptorPageLength);
  attach->doScsiPassThru(descriptors, ret);
  if (ret.getReturn() != RETURN_SUCCESS) return;
  applyOemFruPages(configuration.readData, descriptors.readData);
}

// Walks two pages side by side: c steps through the type headers of the configuration, d through
// the matching descriptor runs. They move on together once per type, so header and run stay
// paired.
void QelEnclosure::applyOemFruPages(const Buffer& configuration, const Buffer& descriptors) {
  const unsigned int types = configuration.getByte(10);
  size_t c = kFirstTypeHeader, d = kFirstDescriptor;
  unsigned long generic = 0;
  for (unsigned int t = 0; t < types; ++t) {
    // A header or a descriptor run that would leave the bytes read ends the walk.
    if (c + 4 > configuration.Size() || d + 4 > descriptors.Size()) return;
    const auto type = EnclosureItem::ITEM_TYPE(configuration.getByte(c));
    const unsigned int elements = configuration.getByte(c + 1);
    for (unsigned int e = 0; e < elements; ++e) {
      // Each run starts with 4 bytes, then 68 per element: element 2 of the first run lies at 8 +
      // 4 + 136 = 148.
      const size_t at = d + 4 + kDescriptorSize * e;
      if (at + kDescriptorSize > descriptors.Size()) return;
      WoxFruInfo fru;
      fru.type = pageText(descriptors, at + kFruTexts[4]);
      // An element without a type text is skipped before an item could be created for it; e still
      // counts it.
      if (fru.type.empty()) continue;
      fru.partNum = pageText(descriptors, at + kFruTexts[0]);
      fru.serialNum = pageText(descriptors, at + kFruTexts[1]);
      fru.vendor = pageText(descriptors, at + kFruTexts[2]);
      fru.dateOfMfr = pageText(descriptors, at + kFruTexts[3]);
      EnclosureItem* item = getItem(type, e);
      // Numbers for items made here come from one counter across all types, not from the element
      // position e.
      if (item == nullptr) item = new EnclosureItem(this, type, generic++);
      item->setFruInfo(fru);
    }
    // The length in bytes 2 and 3, high byte first, excludes the 4-byte header: 0x00 and 0x0C move
    // c by 16.
    c += 4 + ((configuration.getByte(c + 2) << 8) | configuration.getByte(c + 3));
    d += 4 + ((descriptors.getByte(d + 2) << 8) | descriptors.getByte(d + 3));
  }
}

// Returns the first match or null. The class check comes before the cast because the children also
// include the SAF-TE configuration and status objects.
EnclosureItem* QelEnclosure::getItem(EnclosureItem::ITEM_TYPE type, unsigned long number) const {
  for (RaidObject* child : children) {
    if (!child->isInstanceOf("EnclosureItem")) continue;
    auto* item = static_cast<EnclosureItem*>(child);
    if (item->getItemType() == type && item->getItemNum() == number) return item;
  }
  return nullptr;
}

Ret QelEnclosure::identifyDevice(bool on) {
  return qelRunOperation("QelEnclosure::identifyDevice()", [&](Ret& ret) {
    qelWithWriteHandle(this, ret, [&](void* handle) {
      std::unique_ptr<REZ_ENCLOSURE_MGT> request(new (std::nothrow) REZ_ENCLOSURE_MGT());
      if (!request) {
        QEL_RESOURCE_ERROR(ret, "new REZ_ENCLOSURE_MGT");
        return;
      }
      setRecordU32(request->bytes, EM_OFFSET_COMMAND, EM_ENCLOSURE_OP);
      setRecordU32(request->bytes, EM_OFFSET_SUBCOMMAND, on ? kIdentifyOn : kIdentifyOff);
      setRecordU32(request->bytes, EM_OFFSET_PARAMS, info != nullptr ? info->empIndex : 0);
      QEL_CALL_SUCCEEDED(ret, "RezEnclosureMgt(REZ_ECM_ENCLOSURE_OP, REZ_ECM_SUB_ENCL_IDENTIFY)",
                         RezEnclosureMgt(handle, request.get()));
    });
  });
}

Ret QelEnclosure::setAlarmState(EnumAlarmState state) {
  return qelRunOperation("QelEnclosure::setAlarmState()", [&](Ret& ret) {
    // Checked before a write handle is taken, so a bad state costs no handle.
    if (state != kAlarmStateOff && state != kAlarmStateOn) {
      QEL_BAD_PARAMETER(ret, "Invalid Alarm State", 0);
      return;
    }
    // The grabber lives to the end of the lambda, so it spans the call that uses its handle; a
    // null handle is reported as busy.
    RezWriteHandleGrabber grabber(this, &ret);
    if (grabber.handle == nullptr) {
      ret.setReturn(RETURN_BUSY);
      return;
    }
    std::unique_ptr<REZ_ENCLOSURE_MGT> request(new (std::nothrow) REZ_ENCLOSURE_MGT());
    if (!request) {
      QEL_RESOURCE_ERROR(ret, "pEnclosureMgt = new REZ_ENCLOSURE_MGT");
      return;
    }
    setRecordU32(request->bytes, EM_OFFSET_COMMAND, EM_ENCLOSURE_OP);
    setRecordU32(request->bytes, EM_OFFSET_SUBCOMMAND, state == kAlarmStateOff ? kAlarmOff : kAlarmOn);
    setRecordU32(request->bytes, EM_OFFSET_PARAMS, info != nullptr ? info->empIndex : 0);
    QEL_CALL_SUCCEEDED(ret, "RezEnclosureMgt()", RezEnclosureMgt(grabber.handle, request.get()));
  });
}

Ret QelEnclosure::scsiPassThruCommand(SCSICommand& command) {
  return qelAttachmentCall(*this, "QelEnclosure::scsiPassThruCommand()", "Enclosure object had no attachment",
                           [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.doScsiPassThru(command, ret); });
}

STOR_NAMESPACE_END
