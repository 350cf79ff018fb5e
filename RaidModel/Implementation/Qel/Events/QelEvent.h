#pragma once
// The event writer classes: each turns one controller event record into the
// attributes of its element in the controller event XML. QelEvent writes the
// five attributes every element carries; each subclass then adds those of its
// event type, translating the controller's codes into fixed names (a code
// outside a table gets the table's fallback name). All work is done in the
// constructors, at the writer's current position inside an open element.
//
// Texts inside the record are read up to their NUL but never past the end of
// the details area, and the parameter count of an unrecognised firmware event
// never past the words that area holds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "RaidLib/Util/Addr.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

STOR_NAMESPACE_BEGIN

class XMLWriter;

// Offsets of the event record's common fields.
enum : size_t {
  QEL_EVENT_TYPE_OFFSET = 0x000,
  QEL_EVENT_DETAILS_END = 0x148,  // one past the details area
  QEL_EVENT_TIME_OFFSET = 0x148,
  QEL_EVENT_GROUP_CODE_OFFSET = 0x14C,
  QEL_EVENT_GROUP_LD_OFFSET = 0x150,
  QEL_EVENT_GROUP_CHANNEL_OFFSET = 0x158,
  QEL_EVENT_GROUP_DEVICE_OFFSET = 0x15C
};

// The most parameter words an unrecognised firmware event can hold.
constexpr uint32_t kQelMaxFwParams = (QEL_EVENT_DETAILS_END - 0x00C) / 4;

// Readers of the record's fields.
uint32_t qelEventU32(const tag_REZ_EVENT& event, size_t offset);
uint16_t qelEventU16(const tag_REZ_EVENT& event, size_t offset);
uint8_t qelEventU8(const tag_REZ_EVENT& event, size_t offset);
// The NUL-terminated text at offset, cut at the end of the details area.
std::string qelEventText(const tag_REZ_EVENT& event, size_t offset);
// The eventType name of a type; "UNKNOWN" for a type not listed.
const char* qelEventTypeName(uint32_t type);
extern const char* const kQelUnknownEventType;

class QelEvent {
 public:
  QelEvent(const tag_REZ_EVENT& event, XMLWriter* writer);

  uint32_t eventType;
  const char* typeName;
  uint32_t groupCode;
  const char* groupName;
};

class QelAdapterTextEvent : public QelEvent {
 public:
  QelAdapterTextEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelContainerEvent : public QelEvent {
 public:
  QelContainerEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelHotSpareChangeEvent : public QelEvent {
 public:
  QelHotSpareChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelEnclosureManagementEvent : public QelEvent {
 public:
  QelEnclosureManagementEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelBatteryChangeEvent : public QelEvent {
 public:
  QelBatteryChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelJobProgressEvent : public QelEvent {
 public:
  QelJobProgressEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelSmartEvent : public QelEvent {
 public:
  QelSmartEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelHBAConnectorModeChangeEvent : public QelEvent {
 public:
  QelHBAConnectorModeChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelDiskSetEvent : public QelEvent {
 public:
  QelDiskSetEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelContainerScsiEvent : public QelEvent {
 public:
  QelContainerScsiEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelEnhancedBatteryChangeEvent : public QelEvent {
 public:
  QelEnhancedBatteryChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelSuperCapManagerEvent : public QelEvent {
 public:
  QelSuperCapManagerEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelFwUpdateEvent : public QelEvent {
 public:
  QelFwUpdateEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelWCacheRuntimeEvent : public QelEvent {
 public:
  QelWCacheRuntimeEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelVandrellProtectChangeEvent : public QelEvent {
 public:
  QelVandrellProtectChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelGeneralUpdateEvent : public QelEvent {
 public:
  QelGeneralUpdateEvent(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer);
};

class QelVandrell3Event : public QelEvent {
 public:
  QelVandrell3Event(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelUnrecognizedFwEvent : public QelEvent {
 public:
  QelUnrecognizedFwEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelControllerDDRStateChangeEvent : public QelEvent {
 public:
  QelControllerDDRStateChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelContainerCacheChangeEvent : public QelEvent {
 public:
  QelContainerCacheChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

STOR_NAMESPACE_END
