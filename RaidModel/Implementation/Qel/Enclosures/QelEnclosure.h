#pragma once
// QelEnclosure: a SAF-TE enclosure (a processor device, peripheral type 3)
// whose configuration and status the controller reports through its
// enclosure management. It turns the two replies into the SAF-TE records and
// items of the object model, adds the FRU texts that one OEM enclosure keeps
// in its SES element descriptors, and switches identify and alarm.

#include <cstdint>

#include "RaidLib/Util/Buffer.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Enclosures/Safte/EnclosureItem.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;

// The tree build's record of one SAF-TE enclosure processor: whether an
// enclosure took it, the processor's index and the controller's
// configuration-information and all-status replies.
struct RezEnclosureInfo {
  static constexpr size_t kConfigSize = 168;
  static constexpr size_t kStatusSize = 908;
  uint32_t taken = 0;
  uint32_t empIndex = 0;
  unsigned char config[kConfigSize] = {};
  unsigned char status[kStatusSize] = {};
};

class QelEnclosure : public Enclosure {
 public:
  // Entries of each kind the replies hold; larger counts are cut to it.
  static constexpr int kMaxCount = 16;
  // The product identification (first six characters) of the OEM enclosure
  // that keeps FRU texts in its element descriptors.
  static constexpr const char* kOemProduct = "WX-JBD";
  static constexpr unsigned long kConfigPageLength = 512;
  static constexpr unsigned long kDescriptorPageLength = 2048;

  // Takes the record (marking it taken); builds nothing yet.
  QelEnclosure(RezEnclosureInfo* info, QelAdapter* adapter, Channel* channel, unsigned long deviceId);
  ~QelEnclosure() override;
  QelEnclosure(const QelEnclosure&) = delete;
  QelEnclosure& operator=(const QelEnclosure&) = delete;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  void writeTo(Writer* writer) const override;
  Ret scsiPassThruCommand(SCSICommand& command) override;
  Ret identifyDevice(bool on) override;
  Ret setAlarmState(EnumAlarmState state) override;

  void build();
  using Enclosure::build;
  void buildEnclosureBase();
  void buildEnclosureItems();
  void buildOemEnclosureFruInfo();
  // The FRU walk over a configuration page and an element descriptor page
  // as read (only their bytes are read).
  void applyOemFruPages(const Buffer& configuration, const Buffer& descriptors);
  EnclosureItem* getItem(EnclosureItem::ITEM_TYPE type, unsigned long number) const;
  const RezEnclosureInfo* getInfo() const { return info; }

  uint64_t scsiID = 0;
  uint64_t scsiLUN = 0;
  uint64_t scsiDeviceType = 0;
  bool tempOutOfRange = false;
  bool doorLockPresent = false;
  bool speakerPresent = false;
  int doorLockStatus = 128;
  int speakerStatus = 0;

 private:
  int count(size_t offset) const;
  RezEnclosureInfo* info;  // owned
};

STOR_NAMESPACE_END
