#pragma once
// An SES-2 enclosure processor on the full simulated controller (kes0):
// one subenclosure with the enclosure element, two array device slots and
// an audible alarm, and the enclosure device made over it.

#include "tests/RaidModel/Interface/Enclosures/EnclosureFixtures.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelSES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

namespace qeltest {

class Ses2Test : public QelDeviceTest {
 protected:
  // One subenclosure: the enclosure element, two array device slots and an
  // audible alarm, each type with its overall element first.
  Ses2Test() {
    SimEnclosure e;
    e.target = 14;
    e.slots = {0, 1};
    e.pages[0x00] = enclosuretest::page(0x00, 0, {0x00, 0x01, 0x02, 0x07, 0x0E});
    e.pages[0x01] = enclosuretest::configurationPage({{0, {{0x0E, 1}, {0x17, 2}, {0x06, 1}}}});
    e.pages[0x02] = enclosuretest::statusPage(
        {element(0), element(1), element(0), element(1), element(1), element(0), element(1)});
    e.pages[0x07] = enclosuretest::descriptorPage({"", "Enclosure", "", "Slot 0", "Slot 1", "", "Alarm"});
    e.pages[0x0E] = enclosuretest::downloadStatusPage({{0, 0}});
    enclosures().list = {e};
  }
  SimEnclosures& enclosures() { return sim_.controller(0).spec().firmware.enclosures; }
  SimEnclosure& emp() { return enclosures().list.at(0); }

  QelSES2EnclosureDevice* enclosure(bool attached = true) {
    auto* e = new QelSES2EnclosureDevice(adapter_.get(), scsi_, 14, 0);
    scsi_->addChild(e);
    if (attached) {
      DeviceRecord record;
      record.at(0, 14).u32(PDA_STANDARD_INFO, 13);
      new QelPhysicalDeviceAttach(scsi_, e, &record.info, nullptr);
    }
    return e;
  }
  static enclosuretest::Bytes element(uint8_t b0) { return enclosuretest::Bytes{b0, 0, 0, 0}; }
  static size_t elementsOfType(const RaidObject& o, unsigned int type) {
    size_t n = 0;
    for (RaidObject* c : o.children) {
      n += c->isInstanceOf("SESElement") && static_cast<SESElement*>(c)->getType() == type;
    }
    return n;
  }
};

}  // namespace qeltest
