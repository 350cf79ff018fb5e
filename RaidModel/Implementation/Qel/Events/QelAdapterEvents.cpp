// The controller object's events: draining the controller's event queue into
// the controller event XML, rendering one event record as one element (the
// writer class by event type, the event address), and the same events parsed
// back into StorEvent records.

#include <cstring>
#include <memory>
#include <string>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/StorEventCollection.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Events/QelEvent.h"
#include "RaidModel/Implementation/Qel/Events/QelEventRecords.h"
#include "RaidModel/Implementation/Qel/Events/QelExpandedEvent.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "rezapi/exports/settings/RezMaintenance.h"

// Drains the controller's event queue and turns each record into one element of an XML text. The
// string form of getEvents polls record after record into one buffer and has GetXmlFromRezEvent
// append an element for each. The collection form runs that and parses the finished text into
// records. Within one element, the address is filled from the group and type fields first, then
// the writer object adds its attributes, and the address is written last. The member flag
// firstEventPoll carries over between calls and grants a single delayed retry.
STOR_NAMESPACE_BEGIN

namespace {

constexpr STORDBG_FLAG_T kEventTraceMask = 0x60;
constexpr uint64_t kFirstPollRetryMs = 1000;

// The writer of one event; the shared pointer deletes it as the class it was
// made as (the writers have no virtual destructor).
using EventWriter = std::shared_ptr<QelEvent>;

// Second dispatch step for expanded events, chosen by the group word in the details. The firmware
// writer and the fallback take no address, so their IDs come only from applyGroup and
// applyTypeIds.
EventWriter createExpandedWriter(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer) {
  switch (qelEventU32(event, QEL_EXPANDED_GROUP_OFFSET)) {
    case 1:
      return std::make_shared<QelExpandedFirmwareEvent>(event, writer);
    case 2:
      return std::make_shared<QelExpandedScsiEvent>(event, address, writer);
    case 3:
      return std::make_shared<QelExpandedContainerEvent>(event, address, writer);
    case 4:
      return std::make_shared<QelExpandedClusterEvent>(event, address, writer);
    case 5:
      return std::make_shared<QelExpandedEnclosureEvent>(event, address, writer);
    case 6:
      return std::make_shared<QelExpandedGenericEvent>(event, address, writer);
    default:
      return std::make_shared<QelExpandedEvent>(event, writer);
  }
}

// Constructing the writer is what puts the attributes into the XML. The object is returned only so
// that the caller can look at its typeName. A type without a case here, such as
// REZ_EM_DISK_FAILURE, still gets the common attributes from plain QelEvent, and its channel and
// device come from applyTypeIds.
EventWriter createWriter(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer) {
  switch (qelEventU32(event, QEL_EVENT_TYPE_OFFSET)) {
    case REZ_EM_ADAPTER_TEXT:
      return std::make_shared<QelAdapterTextEvent>(event, writer);
    case REZ_EM_CONTAINER_EVENT:
      return std::make_shared<QelContainerEvent>(event, writer);
    case REZ_CONFIG_HOT_SPARE_CHANGE:
      return std::make_shared<QelHotSpareChangeEvent>(event, writer);
    case REZ_EM_ENCLOSURE_MANAGEMENT:
      return std::make_shared<QelEnclosureManagementEvent>(event, writer);
    case REZ_EM_BATTERY_CHANGE:
      return std::make_shared<QelBatteryChangeEvent>(event, writer);
    case REZ_EM_JOB_PROGRESS:
      return std::make_shared<QelJobProgressEvent>(event, writer);
    case REZ_EM_SMART:
      return std::make_shared<QelSmartEvent>(event, writer);
    case REZ_EM_HBA_CONN_MODE_CHANGE:
      return std::make_shared<QelHBAConnectorModeChangeEvent>(event, writer);
    case REZ_EM_DISK_SET:
      return std::make_shared<QelDiskSetEvent>(event, writer);
    case REZ_EM_CONTAINER_SCSI_EVENT:
      return std::make_shared<QelContainerScsiEvent>(event, writer);
    case REZ_EM_ENHANCED_BATTERY_CHANGE:
      return std::make_shared<QelEnhancedBatteryChangeEvent>(event, writer);
    case REZ_EM_TOLVAR_BU_MGR_EVENT:
      return std::make_shared<QelSuperCapManagerEvent>(event, writer);
    case REZ_EM_FW_UPDATE:
      return std::make_shared<QelFwUpdateEvent>(event, writer);
    case REZ_WC_RUNTIME_CHANGE:
      return std::make_shared<QelWCacheRuntimeEvent>(event, writer);
    case REZ_VANDRELL_PROTECT_CHANGE:
      return std::make_shared<QelVandrellProtectChangeEvent>(event, writer);
    case REZ_EM_EXPANDED_EVENT:
      return createExpandedWriter(event, address, writer);
    case REZ_EM_GENERAL_UPDATE_EVENT:
      return std::make_shared<QelGeneralUpdateEvent>(event, address, writer);
    case REZ_EM_VANDRELL_VERIFY:
      return std::make_shared<QelVandrell3Event>(event, writer);
    case REZ_EM_UNRECOGNIZED_FW_EVENT:
      return std::make_shared<QelUnrecognizedFwEvent>(event, writer);
    case REZ_CONTROLLER_DDR_STATE_CHANGE:
      return std::make_shared<QelControllerDDRStateChangeEvent>(event, writer);
    case REZ_CONTAINER_CACHE_CHANGE:
      return std::make_shared<QelContainerCacheChangeEvent>(event, writer);
    default:
      return std::make_shared<QelEvent>(event, writer);
  }
}

// The IDs a physical-drive or logical-drive group record names.
void applyGroup(const tag_REZ_EVENT& event, Addr& address) {
  // Groups other than these two leave the address as it was, with just the adapter ID.
  switch (qelEventU32(event, QEL_EVENT_GROUP_CODE_OFFSET)) {
    case REZ_EVENT_GROUP_PHYSICALDRIVE:
      address.setChannelID(qelEventU32(event, QEL_EVENT_GROUP_CHANNEL_OFFSET));
      address.setDeviceID(qelEventU32(event, QEL_EVENT_GROUP_DEVICE_OFFSET));
      return;
    case REZ_EVENT_GROUP_LOGICALDRIVE:
      address.setLogicalDriveID(qelEventU32(event, QEL_EVENT_GROUP_LD_OFFSET));
      return;
    default:
      return;
  }
}

// The IDs the event type itself carries in its details.
void applyTypeIds(const tag_REZ_EVENT& event, Addr& address) {
  auto word = [&](size_t offset) { return qelEventU32(event, offset); };
  auto logicalDrive = [&](size_t offset) { address.setLogicalDriveID(word(offset)); };
  auto channelDevice = [&](size_t channel, size_t device) {
    address.setChannelID(word(channel));
    address.setDeviceID(word(device));
  };
  // Runs after applyGroup, so an ID set here takes the place of the group's, while IDs this type
  // does not name keep the group's value.
  switch (word(QEL_EVENT_TYPE_OFFSET)) {
    case REZ_EM_DISK_FAILURE:
    case REZ_EM_JBOD_ADD:
    case REZ_EM_JBOD_DELETE:
    case REZ_EM_SMART:
    case REZ_RAW_DRIVE_REMOVE:
    case REZ_EM_PHY_DEV_EVENT:
    case REZ_EM_MIXED_MODE_DEVICE_DROP_EVENT:
    case REZ_EM_DISK_CACHE_WC_CHANGE:
    case REZ_EM_PALLEX_DISK_ADD:
    case REZ_EM_PALLEX_DISK_REMOVE:
      channelDevice(0x010, 0x014);
      return;
    case REZ_EM_CONTAINER_CHANGE:
    case REZ_EM_DRIVE_LETTER_CHANGE:
    case REZ_EM_FILE_SYSTEM_CHANGE:
    case REZ_EM_CONTAINER_EVENT:
    case REZ_EM_FAILOVER_CHANGE:
    case REZ_EM_CONTAINER_ADD:
    case REZ_EM_CONTAINER_DELETE:
    case REZ_EM_PRIORITY_CHANGE:
    case REZ_CONTAINER_PM_CONFIG_CHANGE:
    case REZ_EM_SSD_CONTAINER_WBC_OFFLINE:
    case REZ_EM_VANDRELL_WC_ENABLE:
    case REZ_EM_VANDRELL_WC_DISABLE:
    case REZ_CONTAINER_CACHE_CHANGE:
      logicalDrive(0x008);
      return;
    case REZ_CONFIG_HOT_SPARE_CHANGE:
      // A hot spare change concerns both a logical drive and a disk, so all three IDs are set.
      logicalDrive(0x008);
      channelDevice(0x024, 0x028);
      return;
    case REZ_EM_JOB_PROGRESS:
      if (word(0x010) == 0) {  // a device task
        address.setChannelID(word(0x018));
        // The device ID packs two words, the one at 0x020 in the upper half and the one at 0x01C
        // in the lower. With 1 and 5 the result is 0x10005. QelAdapter::getProgress packs LUN and
        // target the same way, so a task's device has the same ID in both places.
        address.setDeviceID((word(0x020) << 16) | word(0x01C));
      } else if (word(0x044) != 0xFFFFFFFF) {
        // All ones means that no container is named, and the logical drive ID is then left alone.
        logicalDrive(0x044);
      }
      return;
    default:
      return;
  }
}

bool isDriveInsertionOrRemoval(const tag_REZ_EVENT& event) {
  // The type has to be tested first, because the word at 0x010 means something else in other
  // events. For REZ_EM_SMART, for example, it is the channel.
  if (qelEventU32(event, QEL_EVENT_TYPE_OFFSET) != REZ_EM_ENCLOSURE_MANAGEMENT) return false;
  const uint32_t code = qelEventU32(event, 0x010);
  return code == kEnclosureDriveInsertion || code == kEnclosureDriveRemoval;
}

}  // namespace

void QelAdapter::GetXmlFromRezEvent(const tag_REZ_EVENT* event, XMLWriter* writer, Ret& ret) {
  if (event != nullptr) GetXmlFromRezEvent(*event, writer, ret);
}

void QelAdapter::GetXmlFromRezEvent(const tag_REZ_EVENT& event, XMLWriter* writer, Ret& ret) {
  // Remembers where this element begins in the shared text, so that an unknown event can be logged
  // on its own, without the elements before it.
  const uint64_t elementStart = writer->getStrSize();
  // The tag stays open while the writers append attributes, and is closed only after the address.
  writer->addTag("\t<event");
  Addr address;
  address.setAdapterID(getAddr2().getAdapterID());
  EventWriter eventWriter;
  try {
    // The group fields are read only when the controller has the grouping feature. Without it, the
    // type's own fields are the only source used here.
    if (getFeature(featAifNotificationGrouping) != 0) applyGroup(event, address);
    applyTypeIds(event, address);
    // The address must be filled by now, since some writers take it by reference and may still
    // change it. That is also why it is written out only after this call.
    eventWriter = createWriter(event, address, writer);
    if (isDriveInsertionOrRemoval(event)) {
      unsigned int bus = 0, target = 0, lun = 0;
      // This event carries a device handle instead of channel and device, so the controller is
      // asked to translate it. The answer goes straight into the element, not into the address. If
      // the lookup fails, both attributes are left out and the event is still reported.
      if (RezGetBusTargetLunFromDevHandle(hAdapter, qelEventU32(event, 0x00C), &bus, &target, &lun) ==
          REZ_STS_SUCCESS) {
        writer->writeInt("channelID", static_cast<int>(bus));
        writer->writeInt("deviceID", static_cast<int>(target));
      }
    }
  } catch (...) {
    // The element is completed below with what was written.
  }
  writer->writeAddrDefinedIDsOnly(address);
  writer->addTag("/>\n");
  // The writer is null if an exception came before it was built, and such an event is not reported
  // as unknown.
  if (eventWriter == nullptr || std::strcmp(eventWriter->typeName, kQelUnknownEventType) != 0) return;
  QEL_API_ERROR(ret, "UNKNOWN event", 0);
  // The event is consumed: keep its element where it can be found.
  if (writer->pBuffer != nullptr && writer->getStrSize() >= elementStart)
    QelErrorPrintf(__FILE__, __LINE__, "%.*s", static_cast<int>(writer->getStrSize() - elementStart), writer->pBuffer + elementStart);
}

Ret QelAdapter::getEvents(unsigned long, std::string& xml) {
  StorDebugTracer tracer(STORLIB_QEL, kEventTraceMask, "QelAdapter::getEvents()");
  Ret ret(RETURN_SUCCESS);
  try {
    char* text = nullptr;
    XMLWriter writer(&text);
    writer.addTag("<eventlog>\n");
    unsigned int count = 0;
    unsigned int status = REZ_STS_SUCCESS;
    tag_REZ_EVENT record;
    memset(record.bytes, 0, sizeof record.bytes);
    try {
      for (;;) {
        // Each successful poll takes one record off the queue, so whatever is not rendered now
        // cannot be fetched again.
        status = RezPollForEvent(hAdapter, sizeof record.bytes, record.bytes);
        if (status == REZ_STS_SUCCESS) {
          firstEventPoll = false;
          // Date then carries the host time of the conversion.
          memset(record.bytes + QEL_EVENT_TIME_OFFSET, 0, 4);
          GetXmlFromRezEvent(record, &writer, ret);
          // An unknown event sets an error in ret and ends the draining, and later records are not
          // polled in this call. Its element is already in the text, but it is not counted.
          if (ret.getReturn() != RETURN_SUCCESS) break;
          ++count;
          continue;
        }
        // An empty queue is given one second chance, after a pause of one second, if no poll has
        // yet delivered an event. Clearing the flag makes the next empty answer final, and later
        // calls then return without the wait.
        if (status == REZ_STS_NO_PENDING_EVENTS && firstEventPoll) {
          clockSleepMs(kFirstPollRetryMs);
          firstEventPoll = false;
          continue;
        }
        break;
      }
    } catch (...) {
      // The text is closed and handed over with what it holds.
    }
    writer.addTag("</eventlog>\n");
    // Checked after the last append so that it covers the whole text. On failure xml is left
    // untouched.
    if (writer.failed()) {
      QEL_RESOURCE_ERROR(ret, "event text");
      return ret;
    }
    if (count != 0 && text != nullptr) StorEventPrintf(getStorLibType(), text);
    if (text == nullptr) {
      QelTracePrintf("getevents():XmlData is null");
    } else {
      xml.assign(text);
    }
    // An empty queue is the normal end of the loop and no error. Other failures are recorded only
    // here, after xml has been filled, so the caller gets both the error and the events already
    // rendered. After an unknown event status is still success, and ret keeps the error set in the
    // loop.
    if (status != REZ_STS_SUCCESS && status != REZ_STS_NO_PENDING_EVENTS)
      QEL_API_ERROR(ret, "RezPollForEvent(x,x,x)", status);
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

Ret QelAdapter::getEvents(StorEventCollection& events) {
  Ret ret(RETURN_SUCCESS);
  try {
    // Cleared before polling, so a failure cannot leave events of an earlier call in the
    // collection.
    events.events.RemoveAll();
    std::string xml;
    ret = getEvents(0, xml);
    // A failing poll still hands over the events rendered before it: they
    // were consumed from the controller and would be lost otherwise.
    qelParseEventXml(xml, events);
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

STOR_NAMESPACE_END
