// An SES-2 enclosure's array device slots and the drives in them, told the
// same way by the processor's pages, the drives' phy pages and the
// enclosure-management slot table.

#include "sim/enclosures_sas/SimSesSlots.h"

#include <algorithm>
#include <string>

#include "sim/machine/SimBigEndian.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kArrayDeviceSlotElement = 0x17, kEnclosureElement = 0x0E;
constexpr uint8_t kElementOk = 0x01, kElementNotInstalled = 0x05;
constexpr uint8_t kSesPeripheral = 13;
// Additional element status descriptor: element index present (bit 4) and
// the SAS protocol (6); a phy descriptor of 28 bytes.
constexpr uint8_t kSasWithElementIndex = 0x16;
constexpr size_t kSesPhyDescriptor = 28;

// A page: its code, byte 1, the body length (big-endian) and the body, whose
// first four bytes are the generation code.
Bytes diagnosticPage(uint8_t code, const Bytes& body) {
  constexpr size_t kHeader = 4;
  Bytes page(kHeader + body.size(), 0);
  page[0] = code;
  page[2] = static_cast<uint8_t>(body.size() >> 8);
  page[3] = static_cast<uint8_t>(body.size());
  std::copy(body.begin(), body.end(), page.begin() + kHeader);
  return page;
}

void appendPadded(Bytes& to, const std::string& text, size_t size) {
  for (size_t i = 0; i < size; ++i) to.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : ' ');
}

Bytes configurationPage(uint64_t logicalId, uint8_t slots) {
  Bytes body = {0, 0, 0, 1};
  Bytes descriptor = {0x11, 0, 2, 44};  // one processor; two type headers
  descriptor.resize(12);
  simPutBigEndian64(descriptor.data() + 4, logicalId);
  appendPadded(descriptor, "SIMENCL", 8);
  appendPadded(descriptor, "SIM-SES-12", 16);
  appendPadded(descriptor, "0105", 4);
  descriptor.resize(48, 0);
  body.insert(body.end(), descriptor.begin(), descriptor.end());
  for (const Bytes& header : {Bytes{kArrayDeviceSlotElement, slots, 0, 0}, Bytes{kEnclosureElement, 1, 0, 0}}) {
    body.insert(body.end(), header.begin(), header.end());
  }
  return diagnosticPage(0x01, body);
}

// Each type's overall element, then its elements.
Bytes statusPage(const std::vector<uint64_t>& slotAddresses) {
  Bytes body = {0, 0, 0, 1};
  const Bytes overall = {0, 0, 0, 0};
  body.insert(body.end(), overall.begin(), overall.end());
  for (uint64_t address : slotAddresses) {
    const Bytes element = {address != 0 ? kElementOk : kElementNotInstalled, 0, 0, 0};
    body.insert(body.end(), element.begin(), element.end());
  }
  body.insert(body.end(), overall.begin(), overall.end());
  const Bytes enclosure = {kElementOk, 0, 0, 0};
  body.insert(body.end(), enclosure.begin(), enclosure.end());
  return diagnosticPage(0x02, body);
}

// Per slot a SAS descriptor with its element index, one phy and the bay; the
// phy names the drive's address when the slot holds one.
Bytes additionalStatusPage(uint64_t expanderAddress, const std::vector<uint64_t>& slotAddresses) {
  Bytes body = {0, 0, 0, 1};
  for (size_t slot = 0; slot < slotAddresses.size(); ++slot) {
    const uint8_t index = static_cast<uint8_t>(slot);
    Bytes d = {kSasWithElementIndex, 0, 0, index, 1, 0, 0, index};
    Bytes phy(kSesPhyDescriptor, 0);
    if (slotAddresses[slot] != 0) {
      phy[0] = 0x10;  // end device
      phy[3] = 0x08;  // SSP target
      simPutBigEndian64(phy.data() + 4, expanderAddress);
      simPutBigEndian64(phy.data() + 12, slotAddresses[slot]);
    }
    phy[20] = index;
    d.insert(d.end(), phy.begin(), phy.end());
    d[1] = static_cast<uint8_t>(d.size() - 2);
    body.insert(body.end(), d.begin(), d.end());
  }
  return diagnosticPage(0x0A, body);
}

SimDrive* driveOnBus(SimControllerSpec& controller, uint32_t bus, uint32_t target) {
  for (SimDrive& d : controller.drives) {
    if (d.bus == bus && d.target == target) return &d;
  }
  return nullptr;
}

}  // namespace

std::map<uint8_t, std::vector<uint8_t>> simSesSlotPages(uint64_t logicalId, uint64_t expanderAddress,
                                                        const std::vector<uint64_t>& slotAddresses) {
  std::map<uint8_t, Bytes> pages;
  pages[0x00] = diagnosticPage(0x00, {0x00, 0x01, 0x02, 0x0A});
  pages[0x01] = configurationPage(logicalId, static_cast<uint8_t>(slotAddresses.size()));
  pages[0x02] = statusPage(slotAddresses);
  pages[0x0A] = additionalStatusPage(expanderAddress, slotAddresses);
  return pages;
}

std::array<uint8_t, 48> simDiskSasPhy(uint8_t phy, uint64_t address, uint64_t attached, uint8_t attachedType) {
  std::array<uint8_t, 48> d{};
  d[1] = phy;
  d[4] = static_cast<uint8_t>(attachedType << 4);  // attached device type, upper nibble
  d[5] = 0x0A;  // negotiated 6 Gbit/s
  d[32] = 0x88;  // programmed and hardware minimum: 1.5 Gbit/s
  d[33] = 0xAA;  // programmed and hardware maximum: 6 Gbit/s
  simPutBigEndian64(d.data() + 8, address);
  simPutBigEndian64(d.data() + 16, attached);
  return d;
}

SimDrive simEnclosureProcessor(uint32_t bus, uint32_t target, uint8_t peripheral) {
  SimDrive d;
  d.bus = bus;
  d.target = target;
  d.slice = 0xFFFF;
  d.capacity = 0;
  d.identity.peripheral = peripheral;
  d.identity.busType = kSerialScsiBusType;
  d.identity.firmwareDeviceType = kSasDevice;
  d.identity.smart = false;
  d.model.vendor = "SIMENCL";
  d.model.product = peripheral == kSesPeripheral ? "SIM-SES-12" : "SIM-SAFTE-4";
  d.model.serial = peripheral == kSesPeripheral ? "ENCSES01" : "ENCSAF01";
  return d;
}

void simPlaceDrivesInSesSlots(SimControllerSpec& controller, uint32_t bus, uint32_t processorTarget,
                              const std::vector<uint32_t>& slotTargets) {
  SimEnclosure enclosure;
  enclosure.bus = bus;
  enclosure.target = processorTarget;
  enclosure.deviceBus = bus;
  std::vector<uint64_t> addresses;
  for (size_t slot = 0; slot < slotTargets.size(); ++slot) {
    SimDrive* drive = slotTargets[slot] == kEmptySlot ? nullptr : driveOnBus(controller, bus, slotTargets[slot]);
    if (drive == nullptr) {
      addresses.push_back(0);
      enclosure.slots.push_back(kEmptySlot);
      continue;
    }
    const uint64_t address = simDriveWwn(*drive);
    drive->identity.wwn = address;
    drive->identity.firmwareDeviceType = kSasDevice;
    drive->identity.slot = static_cast<uint8_t>(slot);
    drive->model.enabled = true;
    drive->model.sasPhys = {simDiskSasPhy(0, address, kSimSesExpanderAddress)};
    addresses.push_back(address);
    enclosure.slots.push_back(bus << 24 | drive->lun << 16 | drive->target);
  }
  enclosure.pages = simSesSlotPages(kSimSesLogicalId, kSimSesExpanderAddress, addresses);
  controller.drives.push_back(simEnclosureProcessor(bus, processorTarget, kSesPeripheral));
  controller.firmware.enclosures.list.push_back(enclosure);
}

}  // namespace rezsim
STOR_NAMESPACE_END
