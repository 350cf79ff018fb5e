// The controller object's parts that need no controller: the vendor and model
// split of the type text, limits, handle decoding, the inquiry-failure list,
// the name maps, the dead-drive placeholder and the buffer holders.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Common/QelHolders.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"

namespace qeltest {
namespace {

using namespace STORLIB_NS;

// A record that the object applies without opening (availability 4).
_tagREZ_ADAPTER_ENUM_INFO record(uint32_t oemId, const wchar_t* typeText) {
  _tagREZ_ADAPTER_ENUM_INFO r{};
  enumInfoSetWide(&r, ENUM_INFO_ADAPTER_NAME, ENUM_INFO_ADAPTER_NAME_CHARS, L"kes3");
  // Each character takes four bytes in the record, whatever the size of wchar_t. A longer text is
  // cut at the field's end; a shorter one is ended by the zeros the record starts with.
  for (size_t i = 0; i < ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS && typeText[i] != L'\0'; ++i) {
    setRecordU32(r.bytes, ENUM_INFO_ADAPTER_TYPE_TEXT + 4 * i, static_cast<uint32_t>(typeText[i]));
  }
  setRecordU32(r.bytes, ENUM_INFO_OEM_ID, oemId);
  setRecordU32(r.bytes, ENUM_INFO_AVAILABILITY, 4);
  // TheRecordSeedsTheGeneralInformation expects these numbers back: type 9, serial words 0xA1B2C3
  // and 0x44, and 8 ports. Change them in both places.
  setRecordU32(r.bytes, ENUM_INFO_ADAPTER_TYPE, 9);
  setRecordU32(r.bytes, ENUM_INFO_SERIAL_NUMBER, 0xA1B2C3);
  setRecordU32(r.bytes, ENUM_INFO_SERIAL_NUMBER + 4, 0x44);
  setRecordU32(r.bytes, ENUM_INFO_MAX_PORTS, 8);
  setRecordU32(r.bytes, ENUM_INFO_RESERVED1, 1);
  return r;
}

std::unique_ptr<QelAdapter> unopened(uint32_t oemId, const wchar_t* typeText) {
  // The record lives only until this function returns, so the adapter has to take what it needs
  // from it in its constructor. The 3 comes back as the adapter's ID.
  _tagREZ_ADAPTER_ENUM_INFO r = record(oemId, typeText);
  return std::make_unique<QelAdapter>(&r, nullptr, 3, nullptr, nullptr);
}

TEST(QelAdapterParts, TheTypeTextSplitsIntoVendorAndModelByOem) {
  struct Case {
    uint32_t oem;
    const wchar_t* text;
    const char* vendor;
    const char* model;
  };
  // With OEM 4 the vendor is WOX whether or not the text begins with it, and a leading "WOX " is
  // dropped from the model. With OEM 1, Zurich and Pallex texts stay whole as the model of
  // Quintar, while "Other 2A" is split at the blank. With OEM 0 the first blank decides: no blank
  // puts all 21 letters in the vendor, and a leading blank leaves the vendor empty. A character
  // outside ASCII, here 0x20AC, becomes a question mark.
  const Case cases[] = {
      {4, L"Kestrel 7000", "WOX", "Kestrel 7000"},
      {4, L"WOX Kestrel 7000", "WOX", "Kestrel 7000"},
      {1, L"Zurich 2A", "Quintar", "Zurich 2A"},
      {1, L"Pallex-9", "Quintar", "Pallex-9"},
      {1, L"Other 2A", "Other", "2A"},
      {13, L"Model 4", "DAL", "Model 4"},
      {14, L"OMB Model 5", "OMB", "Model 5"},
      {0, L"Vendor Model Name", "Vendor", "Model Name"},
      {0, L"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTU", ""},
      {0, L" leading", "", "leading"},
      {0, L"", "", ""},
      {0, L"Wide\x20AC Text", "Wide?", "Text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vendor);
    auto adapter = unopened(c.oem, c.text);
    EXPECT_STREQ(adapter->deviceVendor, c.vendor);
    EXPECT_STREQ(adapter->deviceName, c.model);
  }
}

TEST(QelAdapterParts, TheRecordSeedsTheGeneralInformation) {
  auto adapter = unopened(0, L"Vendor Model");
  EXPECT_STREQ(adapter->getAdapterName(), "kes3");
  // The adapter was never opened, so everything checked below comes from the record alone.
  EXPECT_EQ(adapter->getHandle(), nullptr);
  EXPECT_EQ(static_cast<int>(adapter->getControllerStatus()), 8);
  EXPECT_EQ(adapter->getAddr2().getAdapterID(), 3u);
  const REZ_GENERAL_INFO2& gi = adapter->getRezGeneralInfo();
  EXPECT_EQ(gi.adapterType(), 9u);
  EXPECT_EQ(gi.serialNumber(0), 0xA1B2C3u);
  EXPECT_EQ(gi.serialNumber(1), 0x44u);
  EXPECT_EQ(gi.u32(GI_MAX_PORTS), 8u);
  EXPECT_EQ(adapter->serialWord0, 0xA1B2C3u);
  EXPECT_TRUE(adapter->hasFilterDriver);
  // Types are compared by name: an object answers to its own class and to its base class, but not
  // to an unrelated one.
  EXPECT_STREQ(adapter->typeName(), "QelAdapter");
  EXPECT_TRUE(adapter->isInstanceOf("QelAdapter"));
  EXPECT_TRUE(adapter->isInstanceOf("Adapter"));
  EXPECT_FALSE(adapter->isInstanceOf("Channel"));
}

TEST(QelAdapterParts, LimitsOfTheFamilyAndOfTheBase) {
  auto adapter = unopened(0, L"V M");
  // Set directly, since an unopened adapter has no controller to read its limits from.
  adapter->maxGlobalSpares = 12;
  adapter->maxConfiguredDrives = 96;
  adapter->maxDedicatedSparesPerLogicalDrive = 4;
  adapter->maxLogicalDrives = 64;
  // The bare number 8 and LimitMaxGlobalSpares must both lead to the same field, here 12.
  EXPECT_EQ(adapter->getLimit(Limit(8)), 12);
  EXPECT_EQ(adapter->getLimit(LimitMaxGlobalSpares), 12);
  EXPECT_EQ(adapter->getLimit(Limit(9)), 96);
  EXPECT_EQ(adapter->getLimit(Limit(11)), 4);
  EXPECT_EQ(adapter->getLimit(LimitMaxLogicalDrives), 64);
  EXPECT_EQ(adapter->getLimit(LimitMaxArraysPerDrive), 4);
  // A limit number that neither the family nor the base knows gives 0.
  EXPECT_EQ(adapter->getLimit(Limit(40)), 0);
}

TEST(QelAdapterParts, StatisticsHandlesDecode) {
  // The outputs start at 99, so a value that the call failed to write would show.
  unsigned int channel = 99;
  unsigned int id = 99;
  // The channel is the top byte and the ID comes from the low end; the 0xAB between them is
  // ignored. So 0x03AB0012 and 0x03000012 both give channel 3, ID 0x12.
  QelAdapter::GetChanAndIdFromHandle(0x03AB0012, &channel, &id);
  EXPECT_EQ(channel, 3u);
  EXPECT_EQ(id, 0x12u);
  QelAdapter::GetChanAndIdFromHandle(0x03000012, &channel, &id);
  EXPECT_EQ(channel, 3u);
  EXPECT_EQ(id, 0x12u);
  // A logical drive's handle is its ID, with nothing packed into it.
  EXPECT_EQ(QelAdapter::GetLDIdFromHandle(17), 17u);
}

TEST(QelAdapterParts, TheInquiryFailureListKeepsDevicesByWorldWideName) {
  auto adapter = unopened(0, L"V M");
  auto* channel = new Channel(adapter.get(), 0, CHANNEL_TYPE_SCSI, SPEED_UNSET);
  adapter->addChild(channel);
  // Both drives live on the stack and are not added to the channel, so deleteAllChildren at the
  // end does not try to delete them.
  HardDrive first(adapter.get(), channel, 1, 100, EnumPhysicalDeviceState(0), "V", "M", "S1", "F", false,
                  EnumHardDriveCacheMode(0), false, false, false, "", false);
  // A copy, so the two drives differ only in the second word of the world wide name set below. A
  // lookup that compared the serial number or only wwn0 would mistake one for the other.
  HardDrive second(first);
  first.wwn0 = 0x5000C500;
  first.wwn1 = 0x1;
  second.wwn0 = 0x5000C500;
  second.wwn1 = 0x2;
  // The list is shared by the whole process, so entries left by other tests are removed before
  // sizes are compared. The Use object is a temporary and lasts only for this statement.
  StorLibKept<QelAdapter::InquiryFailures>::Use(QelAdapter::inquiryVPDFailures).get()->clear();
  EXPECT_FALSE(QelAdapter::hadInquiryFailure(&first));
  // Adding the same drive twice makes two entries; the list does not merge duplicates.
  QelAdapter::addInquiryFailure(&first);
  QelAdapter::addInquiryFailure(&first);
  EXPECT_EQ(StorLibKept<QelAdapter::InquiryFailures>::Use(QelAdapter::inquiryVPDFailures).get()->size(), 2u);
  EXPECT_TRUE(QelAdapter::hadInquiryFailure(&first));
  EXPECT_FALSE(QelAdapter::hadInquiryFailure(&second));
  // Removing a drive that is not listed answers false and leaves the two entries alone.
  EXPECT_FALSE(QelAdapter::delInquiryFailure(&second));
  EXPECT_EQ(StorLibKept<QelAdapter::InquiryFailures>::Use(QelAdapter::inquiryVPDFailures).get()->size(), 2u);
  // Each removal takes out one entry. After the first the drive still counts as failed, and only
  // the second clears it.
  EXPECT_TRUE(QelAdapter::delInquiryFailure(&first));
  EXPECT_TRUE(QelAdapter::hadInquiryFailure(&first));
  EXPECT_TRUE(QelAdapter::delInquiryFailure(&first));
  EXPECT_FALSE(QelAdapter::hadInquiryFailure(&first));
  adapter->deleteAllChildren();
}

TEST(QelAdapterParts, TheNameMapsHoldEveryTable) {
  auto adapter = unopened(0, L"V M");
  // The sizes pin the tables: an entry lost, or a key that overwrites another, changes the count.
  EXPECT_EQ(adapter->attrNameMap.size(), 75u);
  EXPECT_EQ(adapter->attrNameMapZO.size(), 2u);
  EXPECT_EQ(adapter->attrNameMapOCZ.size(), 30u);
  EXPECT_EQ(adapter->attrNameMapToshiba.size(), 25u);
  EXPECT_EQ(adapter->attrNameMapSandForce.size(), 31u);
  EXPECT_EQ(adapter->attrNameMapSamsung.size(), 17u);
  // The keys are texts, not numbers, so a lookup has to spell the attribute the same way, with the
  // 0x prefix and both digits.
  EXPECT_STREQ(adapter->attrNameMap.at("0x05"), "Reallocated Sectors Count");
  EXPECT_STREQ(adapter->attrNameMap.at("0xFE"), "Free Fall Protection");
  EXPECT_STREQ(adapter->attrNameMapZO.at("0xAD"), "Media Wearout Indicator");
  EXPECT_STREQ(adapter->attrNameMapSamsung.at("0xF1"), "Total LBA Written");
  // The end marker of the attribute table must not end up in the map as a name.
  EXPECT_EQ(adapter->attrNameMap.count("attributeIDMax"), 0u);
  ASSERT_EQ(adapter->ssdModelVendorMap.size(), 2u);
  EXPECT_STREQ(adapter->ssdModelVendorMap.at("SSDSA2SH064G1GC"), "INTEL");
}

TEST(QelAdapterParts, DeadPlaceholdersHangUnderTheirChannelAndAreFoundByDeviceAddress) {
  auto adapter = unopened(0, L"V M");
  auto* channel0 = new Channel(adapter.get(), 0, CHANNEL_TYPE_SAS, SPEED_UNSET);
  adapter->addChild(channel0);

  // The fifth value packs the device address: LUN 2 in the upper half and target 5 in the lower,
  // giving 0x20005.
  Addr member(3, STORID_UNSET, STORID_UNSET, 3, (2u << 16) | 5u, 0x7fffffffffffffffULL, STORID_UNSET, STORID_UNSET);
  HardDrive* dead = addDeadHardDrive(adapter.get(), member);
  ASSERT_NE(dead, nullptr);
  // After the call the address names no device but still names channel 3, so a caller should not
  // reuse it to find the drive.
  EXPECT_EQ(member.getDeviceID(), STORID_UNSET);
  EXPECT_EQ(member.getChannelID(), 3u);
  // Only channel 0 existed before, so the call had to create channel 3 and hang it under the
  // adapter.
  ASSERT_TRUE(dead->getParent() != nullptr && dead->getParent()->isInstanceOf("Channel"));
  EXPECT_EQ(dead->getParent()->getParent(), adapter.get());
  EXPECT_EQ(static_cast<Channel*>(dead->getParent())->getAddr2().getChannelID(), 3u);
  EXPECT_STREQ(dead->vendor, "*MISSING*");
  EXPECT_EQ(static_cast<int>(dead->state), 2);

  REZ_STORAGE_DEVICE device{};
  // The API's device record holds the same address in separate words: bus 3, target 5 and LUN 2
  // lead back to the placeholder.
  device.word[REZ_DEVICE_BUS] = 3;
  device.word[REZ_DEVICE_TARGET] = 5;
  device.word[REZ_DEVICE_LUN] = 2;
  EXPECT_EQ(getHardDriveFromRez(adapter.get(), &device), dead);
  // With LUN 0 the packed address would be 5 instead of 0x20005, so target and channel alone do
  // not match.
  device.word[REZ_DEVICE_LUN] = 0;
  EXPECT_EQ(getHardDriveFromRez(adapter.get(), &device), nullptr);

  // A second member on an existing channel reuses it.
  Addr other(3, STORID_UNSET, STORID_UNSET, 0, 7, 0x7fffffffffffffffULL, STORID_UNSET, STORID_UNSET);
  HardDrive* second = addDeadHardDrive(adapter.get(), other);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getParent(), channel0);
  // Also frees the placeholders and the channel that the call created.
  adapter->deleteAllChildren();
}

TEST(QelAdapterParts, HoldersOwnTheirBuffers) {
  RezContainerInfoGrabber info;
  ASSERT_NE(info.pContainerInfoExtnd, nullptr);
  const unsigned char* bytes = info.pContainerInfoExtnd->bytes;
  EXPECT_EQ(bytes[0], 0);
  // The first and last bytes stand for the whole buffer, which must start zeroed over its full
  // size.
  EXPECT_EQ(bytes[RezContainerInfoGrabber::kSize - 1], 0);
  RezStorageDeviceArrayGrabber devices(4);
  EXPECT_EQ(devices.count, 4u);
  // Reads the last of the four elements, so the array has to be zeroed to its end and not only in
  // its first record.
  EXPECT_EQ(devices.pStorageDevice[3].word[12], 0u);
  RezStorageDeviceSpaceGrabber space(3);
  EXPECT_EQ(space.count, 3u);
  EXPECT_NE(space.pStorageDeviceSpace, nullptr);
  // Pins the size of the record; an added field or changed padding fails here.
  EXPECT_EQ(sizeof(RezMorphRelationship), 24u);
}

}  // namespace
}  // namespace qeltest
