#pragma once
// The writers of expanded events (type 0x10000000): QelExpandedEvent writes
// the expanded-event group and priority; one subclass per group adds the
// subtype and its values, and the SCSI, container and cluster writers may set
// IDs of the event address.

#include "RaidModel/Implementation/Qel/Events/QelEvent.h"

STOR_NAMESPACE_BEGIN

// Offsets of the expanded record.
enum : size_t { QEL_EXPANDED_PRIORITY_OFFSET = 0x008, QEL_EXPANDED_GROUP_OFFSET = 0x00C, QEL_EXPANDED_SUBTYPE_OFFSET = 0x010 };

class QelExpandedEvent : public QelEvent {
 public:
  QelExpandedEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelExpandedFirmwareEvent : public QelExpandedEvent {
 public:
  QelExpandedFirmwareEvent(const tag_REZ_EVENT& event, XMLWriter* writer);
};

class QelExpandedScsiEvent : public QelExpandedEvent {
 public:
  QelExpandedScsiEvent(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer);
};

class QelExpandedContainerEvent : public QelExpandedEvent {
 public:
  QelExpandedContainerEvent(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer);
};

class QelExpandedClusterEvent : public QelExpandedEvent {
 public:
  QelExpandedClusterEvent(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer);
};

class QelExpandedEnclosureEvent : public QelExpandedEvent {
 public:
  QelExpandedEnclosureEvent(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer);
};

class QelExpandedGenericEvent : public QelExpandedEvent {
 public:
  QelExpandedGenericEvent(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer);
};

STOR_NAMESPACE_END
