#pragma once
// QelSASConnector: one device entry of the controller's connector map,
// paired with the entry of its connector and the connector's lane masks.

#include <cstdint>

#include "RaidModel/Interface/Channels/SASConnector.h"

// The connector map's records as the controller API returns them.
// A device entry: device handle (channel in bits 31-24, device id in bits
// 23-0), connector id 4, lane 5, PHY 6, SAS address 8-15.
struct rez_dev_info_struct {
  unsigned char bytes[16];
};
static_assert(sizeof(rez_dev_info_struct) == 16, "a device entry is 16 bytes");
// A connector entry: connector id 0, connector type 1, name 4-11.
struct rez_connector_info_struct {
  unsigned char bytes[12];
};
static_assert(sizeof(rez_connector_info_struct) == 12, "a connector entry is 12 bytes");
// Four lane masks, one bit per lane: RAID capable, HBA capable, functional
// mode (clear: mode 1), transit mode.
struct _CONNECTOR_PALLEX_INFO_STRUCT {
  uint32_t laneMasks[4];
};
static_assert(sizeof(_CONNECTOR_PALLEX_INFO_STRUCT) == 16, "four lane masks");
// The controller object's name for the same record.
using _CONNECTOR_SMART_HBA_INFO_STRUCT = _CONNECTOR_PALLEX_INFO_STRUCT;

STOR_NAMESPACE_BEGIN

class QelSASConnector : public SASConnector {
 public:
  // hbaInfo may be null: no lane is then capable of anything and the
  // functional mode is 1.
  QelSASConnector(const rez_dev_info_struct* pDevInfoIN, const rez_connector_info_struct* pConnInfoIN,
                  const _CONNECTOR_PALLEX_INFO_STRUCT* hbaInfo);
  ~QelSASConnector() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
};

STOR_NAMESPACE_END
