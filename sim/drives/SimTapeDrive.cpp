#include "sim/drives/SimTapeDrive.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

SimDrive simTapeDrive(uint32_t bus, uint32_t target) {
  SimDrive d;
  d.bus = bus;
  d.target = target;
  d.slice = 0xFFFF;  // no slice: the firmware keeps no metadata on a tape
  d.capacity = 0;
  d.identity.peripheral = kSimTapePeripheral;
  d.identity.removable = true;
  d.identity.busType = kSerialScsiBusType;
  d.identity.firmwareDeviceType = kSasDevice;
  d.identity.smart = false;
  d.model.enabled = true;  // answers INQUIRY as a tape
  d.model.vendor = "SIMTAPE";
  d.model.product = "SIM-TAPE-5";
  d.model.serial = "TP000001";
  return d;
}

}  // namespace rezsim
STOR_NAMESPACE_END
