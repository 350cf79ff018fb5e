/*
 * Routes alarm, firmware and control-byte calls to the enclosure, controller or element that an
 * address stands for. The firmware call accepts one class and uses forward; the other two accept
 * several and use dispatch, whose kind number selects the cast. Arguments and Ret values pass
 * through unchanged.
 */
#include "RaidLib/Util/StorLibPlugin.h"

// The per-address operations of enclosures: the alarm (also a controller's),
// the firmware of an SES-2 enclosure and the control bytes of an SES-2
// enclosure or of one of its elements.

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"

STOR_NAMESPACE_BEGIN

Ret StorLibPlugin::setAlarmState(const Addr& address, EnumAlarmState state) {
  // The order of the names fixes the kinds: 0 is Adapter, 1 is Enclosure and 2 is
  // SES2EnclosureDevice, which the default branch takes. A further class would need its own case.
  return dispatch("StorLib::setAlarmState()", address, {"Adapter", "Enclosure", "SES2EnclosureDevice"},
                  [&](RaidObject* object, int kind) {
                    switch (kind) {
                      case 0:
                        return static_cast<Adapter*>(object)->setAlarmState(state);
                      case 1:
                        return static_cast<Enclosure*>(object)->setAlarmState(state);
                      default:
                        return static_cast<SES2EnclosureDevice*>(object)->setAlarmState(state);
                    }
                  });
}

Ret StorLibPlugin::upgradeSES2EnclosureFirmware(const Addr& address, const char* path,
                                                EnumSES2EnclosureUpgradeType type, unsigned long packetSize,
                                                unsigned char flag) {
  // The file path, type, packet size and flag go on unread, so a packet size of 0 is left for the
  // enclosure to judge.
  return forward<SES2EnclosureDevice>("StorLib::upgradeSES2EnclosureFirmware()", address, "SES2EnclosureDevice",
                                      [&](SES2EnclosureDevice* enclosure) {
                                        return enclosure->upgradeSES2EnclosureFirmware(path, type, packetSize, flag);
                                      });
}

Ret StorLibPlugin::setSesControlBytes(const Addr& address, unsigned char b0, unsigned char b1, unsigned char b2,
                                      unsigned char b3) {
  return dispatch("StorLib::setSesControlBytes()", address, {"SES2EnclosureDevice", "SESElement"},
                  [&](RaidObject* object, int kind) {
                    // Both classes take the same four bytes in the same order. Nothing is masked
                    // or merged with earlier values here, so the caller supplies complete bytes.
                    if (kind == 0) return static_cast<SES2EnclosureDevice*>(object)->setControlBytes(b0, b1, b2, b3);
                    return static_cast<SESElement*>(object)->setControlBytes(b0, b1, b2, b3);
                  });
}

STOR_NAMESPACE_END
