// Which drives the controller passes to the host. A controller that offers
// JBODs hides its other drives: it answers INQUIRY for them with peripheral
// qualifier 1 (a device it supports but does not connect to the host); a
// drive made a JBOD is passed through and reports qualifier 0.

#include "sim/machine/SimController.h"
#include "sim/drives/SimDriveOperations.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint8_t kPeripheralTypeBits = 0x1F;
constexpr uint8_t kQualifierNotConnected = 1u << 5;
constexpr uint32_t kJbodFeature = 1u << 27;

}  // namespace

bool simOffersJbods(SimController& controller) {
  const SimIdentity& id = controller.spec().identity;
  return id.supplement && (id.supplementFeatures & kJbodFeature) != 0;
}

bool simIsJbod(SimController& controller, uint32_t slice) {
  for (const SimDrive& d : controller.spec().drives) {
    if (d.slice == slice) return d.operations.jbod;
  }
  return false;
}

uint8_t simReportedPeripheral(SimController& controller, const SimDrive& d) {
  if (!simOffersJbods(controller) || d.operations.jbod) return d.identity.peripheral;
  return static_cast<uint8_t>((d.identity.peripheral & kPeripheralTypeBits) | kQualifierNotConnected);
}

}  // namespace rezsim
STOR_NAMESPACE_END
