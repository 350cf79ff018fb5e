#pragma once
// NRMSafteStatus: the status bytes of a SAF-TE enclosure in the monitor's
// snapshot, element "SafteStatus": 32 fans, 32 power supplies, 64 slots
// and the two temperature alarm flag bytes.

#include <cstdint>

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/StorFlavour.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

namespace STORLIB_NS {
class SafteStatus;
}

CIM_NAMESPACE_BEGIN

class NRMSafteStatus : public STORLIB_NS::RaidObject {
 public:
  static constexpr int kFans = 32;
  static constexpr int kPowerSupplies = 32;
  static constexpr int kSlots = 64;
  // A fan or power supply without status; a slot without device.
  static constexpr uint8_t kNoStatus = 128;
  static constexpr uint8_t kNoDevice = 255;

  NRMSafteStatus();
  NRMSafteStatus(const NRMSafteStatus& other);
  ~NRMSafteStatus() override;

  bool isInstanceOf(const char* name) const override;
  const char* serializedName() const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;

  // Both do nothing for a null source.
  void build(STORLIB_NS::SafteStatus* live);
  void build(NRMSafteStatus* other);
  void build(STORLIB_NS::SimpleXmlParser& parser);
  void clearFields();

  // 128 for an index above 31.
  uint8_t getFanStatus(unsigned short i) const;
  uint8_t getPowerSupplyStatus(unsigned short i) const;
  bool isTempOutOfRange() const;
  // The first slot holding the device, or 0x7fffffff.
  int getSlotNumberFromDeviceID(int id) const;
  // The device in the slot, or 0x7fffffff for a slot outside 0 to 63.
  int getDeviceIDFromSlotNumber(int slot) const;

  uint8_t fanStatus[kFans];
  uint8_t powerSupplyStatus[kPowerSupplies];
  uint8_t slotDeviceID[kSlots];
  uint8_t tempFlags1 = 0;
  uint8_t tempFlags2 = 0;
};

CIM_NAMESPACE_END
