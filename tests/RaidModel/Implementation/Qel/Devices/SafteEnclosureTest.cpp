// The SAF-TE enclosure: records and items from the controller's replies
// (counts cut to 16, statuses mapped), the OEM FRU texts from its element
// descriptors, identify and alarm.

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

#include "RaidLib/Util/SCSICommand.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelEnclosure.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteConfig.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteFan.h"
#include "RaidModel/Interface/Enclosures/Safte/SaftePowerSupply.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteSlot.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteStatus.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteTempSensor.h"

namespace qeltest {
namespace {

// Builds SAF-TE enclosures from raw controller replies and checks the items, mapped statuses and
// FRU texts that come out. Replies holds plain values and packs them into the config and status
// bytes; SafteTest::enclosure() passes these to a QelEnclosure, adds it to the SCSI channel and
// constructs the attachment, which builds the children. A test must therefore set its reply values
// before it calls enclosure(). The FRU tests also supply two diagnostic pages, through the
// simulated drive or directly to applyOemFruPages, and the identify and alarm test reads the
// effect back from the simulated enclosure.
struct Replies {
  // Signed so that a test can send -1, which lands in the record as 0xFFFFFFFF.
  int fans = 2, supplies = 3, slots = 2, sensors = 1;
  uint32_t doorLock = 1, alarm = 1;
  std::vector<uint8_t> fanStatus = {1, 4}, supplyStatus = {3, 16, 32};
  uint8_t door = 2;
  uint32_t sounding = 1, outOfRange = 1, tempFlags = 1;
  std::vector<int16_t> temperatures = {-5};
  std::vector<uint32_t> slotIds = {0, 3};
  std::vector<uint8_t> slotStatus = {1, 0x81};

  // The record is allocated with new and passed straight to a QelEnclosure; the tests do not
  // delete it themselves.
  RezEnclosureInfo* info(uint32_t emp = 0) const {
    auto* r = new RezEnclosureInfo;
    r->empIndex = emp;
    setRecordU32(r->config, 4, static_cast<uint32_t>(fans));
    setRecordU32(r->config, 8, static_cast<uint32_t>(supplies));
    setRecordU32(r->config, 12, static_cast<uint32_t>(slots));
    setRecordU32(r->config, 16, doorLock);
    setRecordU32(r->config, 20, static_cast<uint32_t>(sensors));
    setRecordU32(r->config, 24, alarm);
    setRecordU32(r->status, 8, sounding);
    setRecordU32(r->status, 12, outOfRange);
    setRecordU32(r->status, 24, tempFlags);
    // The record has room for 16 one-byte statuses: fans fill bytes 28 to 43 and supplies 44 to
    // 59. Without the limit a 17th fan would overwrite the first supply, and a 17th supply the
    // door at byte 60.
    for (size_t i = 0; i < fanStatus.size() && i < 16; ++i) r->status[28 + i] = fanStatus[i];
    for (size_t i = 0; i < supplyStatus.size() && i < 16; ++i) r->status[44 + i] = supplyStatus[i];
    r->status[60] = door;
    for (size_t i = 0; i < temperatures.size(); ++i) {
      // Stored as two's complement in 16 bits, so -5 is written as 0xFFFB and has to be read back
      // as signed.
      setRecordU16(r->status, 76 + 2 * i, static_cast<uint16_t>(temperatures[i]));
    }
    // Slot ids lie 44 bytes apart and slot statuses 4 bytes apart: slot 1 has its id at byte 156
    // and its status at byte 851.
    for (size_t i = 0; i < slotIds.size(); ++i) setRecordU32(r->status, 112 + 44 * i, slotIds[i]);
    for (size_t i = 0; i < slotStatus.size(); ++i) r->status[847 + 4 * i] = slotStatus[i];
    return r;
  }
};

class SafteTest : public QelDeviceTest {
 protected:
  SafteTest() {
    SimEnclosure e;
    e.ses2 = false;
    e.target = 5;
    // Leaves one simulated enclosure, at index 0, which matches the default empIndex of
    // Replies::info(). Commands for another index find nothing.
    enclosures().list = {e};
  }
  SimEnclosures& enclosures() { return sim_.controller(0).spec().firmware.enclosures; }

  // An enclosure on the SCSI channel with its attachment, which builds it.
  QelEnclosure* enclosure(const Replies& replies, const char* vendor = "SIMENCL ", const char* product = "SAFTE-1") {
    auto* e = new QelEnclosure(replies.info(), adapter_.get(), scsi_, 5);
    scsi_->addChild(e);
    DeviceRecord record;
    record.at(0, 5).u32(PDA_STANDARD_INFO, 3);
    // Blanks the 24 bytes of vendor and product first, since the record starts with a drive's
    // names. Otherwise "SAFTE-1" written over "SIM-DRIVE-1" would read "SAFTE-1VE-1".
    memset(record.info.bytes + PDA_VENDOR, ' ', 24);
    memcpy(record.info.bytes + PDA_VENDOR, vendor, strlen(vendor));
    memcpy(record.info.bytes + PDA_PRODUCT, product, strlen(product));
    // The pointer is not kept here; tests reach the attachment through the enclosure's
    // pAttachment.
    new QelPhysicalDeviceAttach(scsi_, e, &record.info, nullptr);
    return e;
  }
  static std::vector<std::string> kinds(const QelEnclosure& e) {
    std::vector<std::string> out;
    for (RaidObject* c : e.children) out.push_back(c->typeName());
    return out;
  }
};

TEST_F(SafteTest, ChildrenInOrderWithMappedStatuses) {
  QelEnclosure* e = enclosure(Replies());
  // The indexes below rely on this order: two fans from 2, one sensor at 4, three supplies from 5
  // and two slots from 8. The static_casts do not check the type, so a change in the order or the
  // default counts means changing them too.
  EXPECT_EQ(kinds(*e), (std::vector<std::string>{"SafteConfig", "SafteStatus", "SafteFan", "SafteFan",
                                                 "SafteTempSensor", "SaftePowerSupply", "SaftePowerSupply",
                                                 "SaftePowerSupply", "SafteSlot", "SafteSlot"}));
  // Fan status 1 maps to 0 and 4 maps to 2.
  EXPECT_EQ(static_cast<SafteFan*>(e->children[2])->fanStatus, 0);
  EXPECT_EQ(static_cast<SafteFan*>(e->children[3])->fanStatus, 2);
  auto* sensor = static_cast<SafteTempSensor*>(e->children[4]);
  EXPECT_EQ(sensor->temperature, -5);
  EXPECT_TRUE(sensor->outOfRange);
  // Supply statuses 3, 16 and 32 map to 128, 33 and 32.
  EXPECT_EQ(static_cast<SaftePowerSupply*>(e->children[5])->powerSupplyStatus, 128);
  EXPECT_EQ(static_cast<SaftePowerSupply*>(e->children[6])->powerSupplyStatus, 33);
  EXPECT_EQ(static_cast<SaftePowerSupply*>(e->children[7])->powerSupplyStatus, 32);
  EXPECT_EQ(static_cast<SafteSlot*>(e->children[9])->scsiID, 3u);
  EXPECT_TRUE(static_cast<SafteSlot*>(e->children[9])->deviceInserted);
  EXPECT_FALSE(e->isSafteDataValid());
  EXPECT_EQ(e->getSafteConfig()->getFanCount(), 2u);
  EXPECT_EQ(e->getSafteStatus()->slotDeviceID[1], 3);
  EXPECT_TRUE(e->speakerPresent && e->doorLockPresent && e->tempOutOfRange);
  EXPECT_EQ(e->speakerStatus, 1);
  EXPECT_EQ(e->doorLockStatus, 1);
  const std::string attributes = attributesOf(*e);
  EXPECT_NE(attributes.find("scsiID=0\nscsiLUN=0\nscsiDeviceType=0\nbTempOutOfRange=true\ntempOutOfRange=true\n"
                            "doorLockPresent=true\nspeakerPresent=true\ndoorLockStatus=1\nspeakerStatus=1\n"),
            std::string::npos)
      << attributes;
  EXPECT_EQ(static_cast<QelPhysicalDeviceAttach*>(e->pAttachment)->enclosureId, 0u);
}

TEST_F(SafteTest, CountsAreCutToSixteen) {
  struct Case {
    int fans;
    size_t want;
  };
  // The count is compared as unsigned, so -1 is a huge number and is cut to 16 like 20; 16 itself
  // and 0 pass unchanged.
  for (const Case& c : {Case{20, 16}, Case{-1, 16}, Case{16, 16}, Case{0, 0}}) {
    Replies r;
    r.fans = c.fans;
    // Gives a status to every fan that can survive the cut.
    r.fanStatus.assign(16, 2);
    QelEnclosure* e = enclosure(r);
    size_t fans = 0;
    for (RaidObject* child : e->children) fans += child->isInstanceOf("SafteFan");
    EXPECT_EQ(fans, c.want) << c.fans;
    // The config item must report the cut count and not the raw one, so that it agrees with the
    // number of fan children.
    EXPECT_EQ(e->getSafteConfig()->getFanCount(), c.want);
    scsi_->deleteChild(e);
  }
}

TEST_F(SafteTest, DoorLockStates) {
  // Only 1 and 2 have states of their own, 0 and 1; the values on either side, 0 and 7, both give
  // 128.
  for (const std::pair<uint8_t, int>& c : std::vector<std::pair<uint8_t, int>>{{0, 128}, {1, 0}, {2, 1}, {7, 128}}) {
    Replies r;
    r.door = c.first;
    EXPECT_EQ(enclosure(r)->doorLockStatus, c.second) << int(c.first);
  }
}

TEST_F(SafteTest, IdentifyAndAlarm) {
  QelEnclosure* e = enclosure(Replies());
  SimEnclosure& emp = enclosures().list[0];
  EXPECT_EQ(e->identifyDevice(true).getReturn(), 0);
  EXPECT_TRUE(emp.identify);
  EXPECT_EQ(e->identifyDevice(false).getReturn(), 0);
  EXPECT_FALSE(emp.identify);
  // State 4 switches the alarm on and state 3 switches it off.
  EXPECT_EQ(e->setAlarmState(EnumAlarmState(4)).getReturn(), 0);
  EXPECT_TRUE(emp.alarm);
  EXPECT_EQ(e->setAlarmState(EnumAlarmState(3)).getReturn(), 0);
  EXPECT_FALSE(emp.alarm);
  // An unsupported state must be refused before anything is sent, so the number of commands in the
  // log may not change.
  const size_t fibs = sim_.fibLog().size();
  Ret ret = e->setAlarmState(EnumAlarmState(5));
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_EQ(sim_.fibLog().size(), fibs);
  EXPECT_NE(errorLog().find("Invalid Alarm State"), std::string::npos);

  // A processor the controller does not know.
  QelEnclosure* other = enclosure(Replies());
  // Changed only after the enclosure has been built, so that building succeeds and just the later
  // command names an index the simulator lacks. That failure returns -5, unlike the -2 for a bad
  // argument.
  const_cast<RezEnclosureInfo*>(other->getInfo())->empIndex = 4;
  ret = other->identifyDevice(true);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_NE(errorLog().find("RezEnclosureMgt(REZ_ECM_ENCLOSURE_OP, REZ_ECM_SUB_ENCL_IDENTIFY)"), std::string::npos);
}

// OEM pages: a configuration page with the type headers from byte 48 and an
// element descriptor page whose descriptors are 68 bytes each.
struct OemPages {
  std::vector<uint8_t> configuration = std::vector<uint8_t>(48, 0);
  std::vector<uint8_t> descriptors = std::vector<uint8_t>(8, 0);
  void type(uint8_t code, const std::vector<std::vector<std::string>>& elements) {
    // Byte 10 counts the type headers, so it must grow with each header appended below.
    configuration[10] = static_cast<uint8_t>(configuration[10] + 1);
    configuration.insert(configuration.end(), {code, static_cast<uint8_t>(elements.size()), 0, 0});
    // Remembered as an index, not a pointer, because the inserts that follow may move the vector's
    // storage.
    const size_t header = descriptors.size();
    descriptors.insert(descriptors.end(), 4, 0);
    for (const auto& texts : elements) {
      std::vector<uint8_t> d(68, 0);
      // Offsets of part number, serial number, vendor, date and FRU type. The copy does not check
      // widths, so a text must fit before the next offset: 16, 16, 12, 12 and 9 bytes.
      const size_t at[] = {3, 19, 35, 47, 59};
      for (size_t i = 0; i < 5 && i < texts.size(); ++i) memcpy(d.data() + at[i], texts[i].data(), texts[i].size());
      descriptors.insert(descriptors.end(), d.begin(), d.end());
    }
    // The length leaves out the 4-byte header and is stored high byte first: two elements give 2 *
    // 68 = 136, written as 0x00 0x88.
    const size_t length = descriptors.size() - header - 4;
    descriptors[header + 2] = static_cast<uint8_t>(length >> 8);
    descriptors[header + 3] = static_cast<uint8_t>(length);
  }
};

TEST_F(SafteTest, OemFruTextsFromTheElementDescriptors) {
  OemPages pages;
  pages.type(3, {{"PN-FAN0", "SN-F0", "ACME", "2020-01", "FAN  "}, {"PN-FAN1", "SN-F1", "ACME", "2020-02", "   "}});
  pages.type(7, {{"PN-X0", "SN-X0", "ACME", "2021", "DISPLAY"}, {"PN-X1", "SN-X1", "ACME", "2021", "DISPLAY"}});
  pages.type(9, {{"PN-Y0", "SN-Y0", "ACME", "2022", "LED\t\r\n"}});
  model().diagnosticPages[0x01] = pages.configuration;
  model().diagnosticPages[0x07] = pages.descriptors;
  // Puts the simulated drive that holds the pages at the enclosure's target, so that page requests
  // to the enclosure reach it.
  sim_.controller(0).spec().drives.at(0).target = 5;

  QelEnclosure* e = enclosure(Replies(), "WOX     ", "WX-JBD 12");
  EnclosureItem* fan0 = e->getItem(EnclosureItem::ITEM_FAN, 0);
  ASSERT_NE(fan0, nullptr);
  ASSERT_NE(fan0->getFruInfo(), nullptr);
  EXPECT_EQ(fan0->getFruInfo()->partNum, "PN-FAN0");
  EXPECT_EQ(fan0->getFruInfo()->type, "FAN");
  EXPECT_EQ(e->getItem(EnclosureItem::ITEM_FAN, 1)->getFruInfo(), nullptr);  // blank FRU type
  // Types without a SAF-TE item get generic items numbered across types.
  for (unsigned long k = 0; k < 3; ++k) {
    // The numbers do not restart with each type: the two elements of type 7 are 0 and 1, so the
    // only element of type 9 is 2.
    const EnclosureItem* item = e->getItem(EnclosureItem::ITEM_TYPE(k < 2 ? 7 : 9), k);
    ASSERT_NE(item, nullptr) << k;
    ASSERT_NE(item->getFruInfo(), nullptr);
  }
  // Tabs and line ends are trimmed from the FRU type just like blanks.
  EXPECT_EQ(e->getItem(EnclosureItem::ITEM_TYPE(9), 2)->getFruInfo()->type, "LED");

  // Another vendor's enclosure is not asked.
  sim_.scsi().log.clear();
  // The product is the same as before, so the vendor alone decides. Ten children are the standard
  // set without generic items, and no RECEIVE DIAGNOSTIC RESULTS command (0x1C) may appear in the
  // log.
  QelEnclosure* plain = enclosure(Replies(), "SIMENCL ", "WX-JBD 12");
  EXPECT_EQ(plain->children.size(), 10u);
  for (const SimScsiRecord& r : sim_.scsi().log) EXPECT_NE(r.cdb[0], 0x1C);
}

TEST(QelEnclosurePages, FruWalkStaysInsideThePages) {
  QelEnclosure e(nullptr, nullptr, nullptr, 0);
  OemPages pages;
  pages.type(7, {{"PN", "SN", "V", "D", "T"}});
  // Texts without terminators at the end of the page, a header that claims
  // more elements than the page holds, and a length that points past it.
  std::vector<uint8_t> descriptors = pages.descriptors;
  // Covers descriptor bytes 48 to 67. The FRU type starts at 59, so it has no terminator and must
  // stop after the nine bytes left in the page.
  std::fill(descriptors.end() - 20, descriptors.end(), 'x');
  std::vector<uint8_t> configuration = pages.configuration;
  // Claims 200 elements of this type where the descriptor page holds one.
  configuration[49] = 200;
  configuration[50] = 0xFF;
  // Claims five type headers, though the page ends after the first one at byte 52.
  configuration[10] = 5;
  e.applyOemFruPages(Buffer(configuration.size(), configuration.data()),
                     Buffer(descriptors.size(), descriptors.data()));
  ASSERT_NE(e.getItem(EnclosureItem::ITEM_TYPE(7), 0), nullptr);
  EXPECT_EQ(e.getItem(EnclosureItem::ITEM_TYPE(7), 0)->getFruInfo()->type, "xxxxxxxxx");
  // The claimed but absent elements and types must not produce items.
  EXPECT_EQ(e.children.size(), 1u);
  // The enclosure is the root of its own tree here, with no channel or controller above it to
  // delete its items.
  e.deleteAllChildren();
}

}  // namespace
}  // namespace qeltest
