// Feeds arbitrary bytes to the enclosure page decoders. The input is a series
// of pages, each preceded by its length as two big-endian bytes, in the order
// the controller family reads them: 0x00, 0x01, 0x02, 0x04, 0x07, 0x0A, 0x0E,
// then a SAF-TE configuration page and a SAF-TE status page. The enclosure is
// built inside a controller with two drives, mapped, written as XML and read
// back, and every control operation is run against a recording transport.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RaidLib/Util/Buffer.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteConfig.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteStatus.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

// Element trees grow with the counts a page states; inputs that ask for more
// elements than this are passed over to keep each run short.
const unsigned long kMaxElements = 2048;
const size_t kMaxInput = 16384;

class Transport : public SES2EnclosureDevice {
 public:
  Ret sendDiagnosticPage(EnumSESPageCodes, unsigned char* page, unsigned long length) override {
    for (unsigned long i = 0; i < length; ++i) checksum += page[i];
    return Ret(0);
  }
  unsigned long checksum = 0;
};

std::vector<Buffer> splitPages(const uint8_t* data, size_t size) {
  std::vector<Buffer> pages;
  size_t at = 0;
  while (pages.size() < 9) {
    if (at + 2 > size) {
      pages.emplace_back();
      continue;
    }
    size_t length = (static_cast<size_t>(data[at]) << 8) | data[at + 1];
    at += 2;
    if (length > size - at) length = size - at;
    pages.emplace_back(length, data + at);
    at += length;
  }
  return pages;
}

unsigned long statedElements(const SES2EnclosureDevice& e) {
  unsigned long total = 0;
  for (const QUIN_SES_TYPE_DESCRIPTOR_HEADER& h : e.typeDescriptorHeaders) total += h.numberOfPossibleElements;
  return total;
}

HardDrive* driveWithPhy(const char* address) {
  auto* drive = new HardDrive();
  auto* phy = new SASPhy();
  phy->setSASaddress(address);
  drive->addChild(phy);
  return drive;
}

void runSafte(const Buffer& configBytes, const Buffer& statusBytes) {
  SAFTE_CONFIG page = {};
  for (unsigned long i = 0; i < sizeof(page.bytes); ++i) page.bytes[i] = configBytes.getByte(i);
  SafteConfig config;
  config.initFieldsFromData(&page);
  SafteStatus status;
  status.initFieldsFromData(&config, reinterpret_cast<const char*>(statusBytes.CPtr()), statusBytes.Size());
  char* text = nullptr;
  XMLWriter writer(&text);
  status.writeTo(&writer);
  config.writeTo(&writer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  std::vector<Buffer> pages = splitPages(data, size);
  runSafte(pages[7], pages[8]);

  Adapter adapter;
  auto* channel = new SASChannel();
  adapter.addChild(channel);
  auto* e = new Transport();
  channel->addChild(e);
  channel->addChild(driveWithPhy("0000000000000000"));
  channel->addChild(driveWithPhy("500000E0000000A1"));

  e->setSupportedDiagnosticPages(pages[0]);
  e->setConfigurationPage(pages[1]);
  if (statedElements(*e) > kMaxElements) {
    adapter.deleteAllChildren();
    return 0;
  }
  e->setStatusPage(pages[2]);
  e->setStatusPage2(pages[3]);
  e->setElementDescriptorPage(pages[4]);
  e->setDeviceElementStatusPage(pages[5]);
  e->setDeviceDownloadMicrocodeStatus(pages[6]);
  e->initSESData();
  e->determineSlotIDMethod();
  e->makeEnclosureKey();
  e->setEnclosureID(1);
  e->setHardDriveLocationMap(1);

  unsigned long total = e->getFanSpeed(0) + e->getSpeakerStatus() + e->isTempOutOfRange();
  total += static_cast<unsigned long>(e->getCelciusTemperature(0)) + e->getPowerSupplyStatus(0);
  for (int state = 0; state <= 6; ++state) e->setAlarmState(static_cast<EnumAlarmState>(state));
  e->setControlBytes(0x80, 1, 2, 3);
  for (unsigned long i = 0; i < e->sesElements.size() && i < 64; ++i) {
    e->blinkElement(true, *e->sesElements[i]);
    e->sesElements[i]->setControlBytes(0x80, 0, 0, 0);
  }

  char* text = nullptr;
  XMLWriter writer(&text);
  writer.writeTree(e);
  if (text != nullptr) {
    std::string xml(text);
    SimpleXmlParser parser(&xml[0], xml.size());
    parser.parseNext();
    SES2EnclosureDevice back(nullptr, nullptr, parser);
    total += back.getChildCount();
    back.deleteAllChildren();
  }
  adapter.deleteAllChildren();
  return total == 0xdeadbeef ? 0 : 0;
}
