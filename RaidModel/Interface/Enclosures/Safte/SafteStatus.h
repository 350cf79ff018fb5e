#pragma once
// SafteStatus: the decoded SAF-TE enclosure status page: one status byte per
// fan and power supply, the SCSI ID in each slot, door lock, speaker, the
// temperatures and the temperature out-of-range flags.

#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class SafteConfig;

class SafteStatus : public RaidObject {
 public:
  static constexpr int kFans = 32;
  static constexpr int kPowerSupplies = 32;
  static constexpr int kSlots = 64;
  static constexpr int kTempSensors = 32;

  SafteStatus();
  SafteStatus(SafteStatus& other);
  ~SafteStatus() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;

  void clearFields();
  // Decodes the status page with the counts of config; bytes at or past
  // length read as 0.
  void initFieldsFromData(SafteConfig* config, const char* page, unsigned long length);

  // The first slot whose SCSI ID is id; 0x7FFFFFFF when none.
  int getSlotNumberFromDeviceID(int id) const;
  // The SCSI ID in slot 0-63; 0x7FFFFFFF for any other slot.
  int getDeviceIDFromSlotNumber(int slot) const;

  unsigned char fanStatus[kFans];
  unsigned char powerSupplyStatus[kPowerSupplies];
  unsigned char slotDeviceID[kSlots];
  unsigned char doorLock;
  unsigned char speaker;
  unsigned char temperature[kTempSensors];
  unsigned char tempFlags1;
  unsigned char tempFlags2;
  int fanCount;
  int powerSupplyCount;
  int slotCount;
  int tempSensorCount;
};

STOR_NAMESPACE_END
