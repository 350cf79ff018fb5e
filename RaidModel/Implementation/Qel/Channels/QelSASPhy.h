#pragma once
// QelSASPhy: a SAS PHY filled from the controller API's records, either a
// controller PHY (its 80-byte PHY entity, with four error counters that the
// controller's error-log refresh renews) or one PHY of a SAS disk (its PHY
// mode descriptor). The base writes the attributes.

#include <cstdint>

#include "RaidModel/Interface/Channels/SASPhy.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"

STOR_NAMESPACE_BEGIN

class QelSASPhy : public SASPhy {
 public:
  // Fixed programmed link rates of a controller PHY.
  static constexpr int kControllerProgMin = 8;
  static constexpr int kControllerProgMax = 9;

  explicit QelSASPhy(const _REZ_SAS_PHY_ENTITY* pSasInfoIN);
  explicit QelSASPhy(const _REZ_SAS_DISK_PHY_INFO* pSasInfoIN);
  ~QelSASPhy() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;

  // Takes the error-log PHY number and the four counters of a newer entity.
  void updateSASPhyErrorLogs(const _REZ_SAS_PHY_ENTITY* entity);

  // The equaliser values of a controller PHY, read on the controller's
  // read-only handle; a PHY whose parent is not the controller object gives
  // -5 with 7, a controller without the feature -5 with 31.
  Ret getPhySASDfeInfo(_DFE_RESP_STRUCT& info) override;
};

// The 8 address bytes as 16 upper-case hexadecimal digits and a NUL.
void qelSasAddressText(const unsigned char* bytes, char* text);

STOR_NAMESPACE_END
