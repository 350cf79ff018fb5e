#pragma once
// NRMEnclosure: a SAF-TE enclosure in the monitor's snapshot, element
// "Enclosure". It holds its configuration counts and status bytes twice:
// as its own members, which its getters read, and as children, which the
// file holds.

#include <cstdint>

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"

CIM_NAMESPACE_BEGIN

class NRMSafteConfig;
class NRMSafteStatus;

class NRMEnclosure : public STORLIB_NS::Enclosure {
 public:
  NRMEnclosure(STORLIB_NS::Adapter* adapter, STORLIB_NS::Channel* channel);
  // The base and the flag; the held members only when the flag is set.
  NRMEnclosure(const NRMEnclosure& other);
  ~NRMEnclosure() override;

  bool isInstanceOf(const char* name) const override;
  const char* serializedName() const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;
  void build(STORLIB_NS::SimpleXmlParser& parser) override;
  void build(STORLIB_NS::Enclosure* live);
  using Enclosure::build;

  // The stored SAF-TE values; without valid data 0 counts, status 128, no
  // temperature alarm and 0x7fffffff look-ups.
  uint16_t getFanCount() const;
  uint16_t getPowerSupplyCount() const;
  uint8_t getFanStatus(unsigned short i) const;
  uint8_t getPowerSupplyStatus(unsigned short i) const;
  bool isTempOutOfRange() const;
  int getSlotNumberFromDeviceID(int id) const;
  int getDeviceIDFromSlotNumber(int slot) const;

  bool nrmSafteDataValid = false;
  NRMSafteConfig* safteConfig = nullptr;
  NRMSafteStatus* safteStatus = nullptr;

 private:
  void holdConfig(NRMSafteConfig* config);
  void holdStatus(NRMSafteStatus* status);
};

CIM_NAMESPACE_END
