// The controller family's channels: their configuration attributes, the
// channel record they keep, the identify of every drive on a channel and the
// copy of a channel into a replicated tree.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"
#include "RaidModel/Implementation/Qel/Channels/QelChannelAttach.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASChannel.h"
#include "RaidModel/Implementation/Qel/Channels/QelSATAChannel.h"
#include "RaidModel/Implementation/Qel/Channels/QelSCSIChannel.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelSES2EnclosureDevice.h"
#include "RaidModel/Interface/Devices/CDROMDrive.h"

namespace qeltest {
namespace {

using namespace STORLIB_NS;

// A channel record with every read word set to a value of its own.
_tagREZ_CHANNEL_ENUM_INFO record(uint32_t bus, uint32_t cluster = 0) {
  // The braces zero the record first, so a word not set below reads as 0.
  _tagREZ_CHANNEL_ENUM_INFO r{};
  r.bus = bus;
  r.initiatorId = 7;
  r.highestTarget = 15;
  r.channelKind = 12;
  r.reserved = 2;
  // The attachment turns this word into isClustered: 0 gives false, and 5, 9 or 0xFFFFFFFF give
  // true.
  r.reservedFlag = cluster;
  // The two reserved words come out as rezPartnerChanNum=3 and rezPartnerScsiID=6, and the second
  // is also what getClusterPartnerID answers.
  r.reservedWords[0] = 3;
  r.reservedWords[1] = 6;
  r.busState = 1;
  r.attribute = 4;
  r.speed = 600;
  return r;
}

// The attachment's twelve attributes for record(bus) with cluster word 0.
std::string attachLines(uint32_t bus) {
  return "attachmentType=QelChannelAttach\nisPaused=false\nisClustered=false\nnumPortsMapped=4\n"
         "rezChannelNumber=" + std::to_string(bus) + "\nrezAdapterScsiID=7\nrezTargetsAvailable=15\n"
         "rezPhysicalType=12\nrezMaxUsageType=2\nrezPartnerChanNum=3\nrezPartnerScsiID=6\nrezChannelStatus=1\n"
         "rezMaxSpeedInMbps=600\n";
}

// Adds two helpers to the device fixture: one puts drives on a channel for the identify tests, the
// other reads the result back from the simulated controller's lights.
class ChannelTest : public QelDeviceTest {
 protected:
  // A drive on the channel whose identify goes through the controller
  // (brute-force blink); without an attachment when attached is false.
  QelHardDrive* blinkingDrive(Channel* channel, uint32_t target, bool attached = true) {
    // The drive still joins the channel's children, so an identify of the channel reaches it and
    // has to report the missing attachment.
    if (!attached) {
      auto* d = new QelHardDrive(adapter_.get(), channel, target, 0);
      channel->addChild(d);
      return d;
    }
    // The device record must carry the channel's own ID and the target, since the identify
    // addresses the drive the controller knows under them. A target unknown to the controller,
    // such as 9, is refused.
    return drive(channel, DeviceRecord().at(channel->getChannelID(), target), target);
  }
  // The simulated drives whose identify light is on; every light is then
  // switched off again.
  size_t lightsOn() {
    size_t n = 0;
    for (SimDrive& d : sim_.controller(0).spec().drives) {
      // The flag adds 0 or 1, so n counts the lit drives.
      n += d.operations.identifyLight;
      d.operations.identifyLight = false;
    }
    return n;
  }
};

// Compares the full attribute text, so a changed order fails as well as a changed value. After the
// common lines a SCSI channel adds initiatorID and a SATA channel adds ports, while a SAS channel
// adds nothing.
TEST_F(ChannelTest, EachClassWritesItsNameTheRecordAndTheBaseAttributes) {
  struct Case {
    const char* name;
    std::function<Channel*(QelAdapter*, const _tagREZ_CHANNEL_ENUM_INFO*)> make;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"scsi",
       [](QelAdapter* a, const _tagREZ_CHANNEL_ENUM_INFO* r) { return new QelSCSIChannel(a, r, EnumSpeed(7)); },
       "typeName=QelSCSIChannel\n" + attachLines(5) +
           "storlibType=9\ncontrollerID=0\nchannelID=5\ntransferSpeed=7\nchannelSpeed=7\nchannelType=0\ntype=scsi\n"
           "initiatorID=7\n"},
      {"sata",
       [](QelAdapter* a, const _tagREZ_CHANNEL_ENUM_INFO* r) { return new QelSATAChannel(a, r, EnumSpeed(302)); },
       "typeName=QelSATAChannel\n" + attachLines(5) +
           "storlibType=9\ncontrollerID=0\nchannelID=5\ntransferSpeed=302\nchannelSpeed=302\nchannelType=1\ntype=sata\n"
           "ports=4\n"},
      {"sas",
       [](QelAdapter* a, const _tagREZ_CHANNEL_ENUM_INFO* r) { return new QelSASChannel(a, r, EnumSpeed(402)); },
       "typeName=QelSASChannel\n" + attachLines(5) +
           "storlibType=9\ncontrollerID=0\nchannelID=5\ntransferSpeed=402\nchannelSpeed=402\nchannelType=4\ntype=sas\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bus 5 differs from the other words of the record and must appear twice, as
    // rezChannelNumber=5 and as channelID=5.
    const _tagREZ_CHANNEL_ENUM_INFO r = record(5);
    Channel* channel = c.make(adapter_.get(), &r);
    adapter_->addChild(channel);
    // The element is named after the base class for all three channel classes. The nine characters
    // compared include the blank after the name, so a longer name beginning with Channel does not
    // pass.
    EXPECT_EQ(xmlOf([&](Writer* w) { w->writeObject(channel); }).substr(0, 9), "<Channel ");
    EXPECT_EQ(attributesOf(*channel), c.expected);
    EXPECT_TRUE(channel->isInstanceOf(channel->typeName()));
    EXPECT_TRUE(channel->isInstanceOf("Channel"));
    // The user configuration carries no record values.
    EXPECT_EQ(xmlOf([&](Writer* w) { channel->writeToXML(w); }).find("rez"), std::string::npos);
  }
}

TEST_F(ChannelTest, TheAttachmentKeepsTheRecordAndDerivesTheClusterFlag) {
  struct Case {
    uint32_t clusterWord;
    bool clustered;
  };
  // The word is tested for being nonzero, not for being 1, so a word with all its bits set also
  // means clustered.
  for (const Case c : {Case{5, true}, Case{0, false}, Case{0xFFFFFFFF, true}}) {
    SCOPED_TRACE(c.clusterWord);
    const _tagREZ_CHANNEL_ENUM_INFO r = record(1, c.clusterWord);
    auto* channel = new QelSASChannel(adapter_.get(), &r, EnumSpeed(402));
    adapter_->addChild(channel);
    // Both pointers must name the same object, because the channel's getters and its attributes
    // would otherwise read different attachments.
    EXPECT_EQ(channel->pAttachment, channel->pAttach);
    EXPECT_EQ(channel->getIsClustered(), c.clustered);
    EXPECT_FALSE(channel->getIsPaused());
    EXPECT_EQ(channel->getRezChanStatus(), 1);
    EXPECT_EQ(channel->getClusterPartnerID(), 6u);
    // The API's record is shorter than the attachment's copy: the rest is 0.
    const unsigned char* kept = channel->pAttach->record();
    for (size_t i = sizeof r; i < QelChannelAttach::kRecordSize; ++i) ASSERT_EQ(kept[i], 0) << i;
    // A null record is ignored: the flag derived earlier stays as it was instead of falling back
    // to false.
    channel->pAttach->setRezInfo(nullptr);
    EXPECT_EQ(channel->getIsClustered(), c.clustered);
  }
  // Without an attachment every value is 0.
  auto* bare = new QelSATAChannel(adapter_.get(), nullptr, EnumSpeed(300));
  adapter_->addChild(bare);
  // This leaves the channel with no attachment object, so the getters below must cope with a null
  // pointer and not just with an empty record.
  bare->attach(nullptr);
  EXPECT_FALSE(bare->getIsClustered());
  EXPECT_EQ(bare->getRezChanStatus(), 0);
  EXPECT_EQ(bare->getClusterPartnerID(), 0u);
}

// Every drive is asked; the result is the last failure, or 0.
TEST_F(ChannelTest, IdentifyAsksEveryDriveAndAnswersTheLastFailure) {
  constexpr uint32_t kFirmwareBlinkBit = 1u << 18;
  // The bit has to be set before the controller object is built anew below, since that object
  // reads the controller's features when it is made.
  sim_.controller(0).spec().identity.supplementFeatures |= kFirmwareBlinkBit;
  // The tree goes first because its objects point to the controller object that the next line
  // replaces.
  adapter_->deleteAllChildren();
  adapter_ = make(0);
  struct Case {
    const char* name;
    std::vector<uint32_t> targets;  // 99: a drive without an attachment; 9: one the controller does not know
    int expected;
    size_t lights;
  };
  // The last two cases hold the same three drives in a different order. For {0, 9, 99} drive 0
  // lights, 9 is refused with -5 and 99 ends with -2, so -2 is the answer. For {99, 0, 9} the
  // refusal comes last and the answer is -5. One light in both shows that a failure does not stop
  // the loop.
  const std::vector<Case> cases = {
      {"no drives", {}, 0, 0},
      {"all answer", {0, 1}, 0, 2},
      {"refused then missing attachment", {0, 9, 99}, -2, 1},
      {"missing attachment then refused", {99, 0, 9}, -5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const _tagREZ_CHANNEL_ENUM_INFO r = record(0);
    auto* channel = new QelSASChannel(adapter_.get(), &r, EnumSpeed(402));
    adapter_->addChild(channel);
    // The marker 99 becomes target 12 without an attachment, and other numbers are used as the
    // target itself.
    for (uint32_t t : c.targets) blinkingDrive(channel, t == 99 ? 12 : t, t != 99);
    EXPECT_EQ(channel->identifyDevice(true).getReturn(), c.expected);
    // Counting also switches the lights off, so the next case starts from dark drives.
    EXPECT_EQ(lightsOn(), c.lights);
    channel->deleteAllChildren();
  }
}

// Walks through the three ways the link between channel and attachment can be missing. All answer
// -2, so the log text is what tells them apart.
TEST_F(ChannelTest, IdentifyNeedsAChannelAttachment) {
  const _tagREZ_CHANNEL_ENUM_INFO r = record(0);
  auto* scsi = new QelSCSIChannel(adapter_.get(), &r, EnumSpeed(7));
  adapter_->addChild(scsi);
  scsi->attach(nullptr);
  Ret ret = scsi->identifyDevice(true);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_EQ(ret.getSignedReturn(), 0);
  EXPECT_NE(errorLog().find("pAttach==NULL"), std::string::npos);

  auto* sata = new QelSATAChannel(adapter_.get(), &r, EnumSpeed(300));
  adapter_->addChild(sata);
  // The attachment is not null here but belongs to a device, so the channel has to check its class
  // before using it.
  sata->attach(new QelPhysicalDeviceAttach(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(sata->identifyDevice(false).getReturn(), -2);
  EXPECT_NE(errorLog().find("pAttach != QelChannelAttach"), std::string::npos);

  // Here the attachment is called directly, as it has no channel whose drives it could ask.
  QelChannelAttach orphan(nullptr, &r);
  EXPECT_EQ(orphan.identifyDevice(true).getReturn(), -2);
  EXPECT_NE(errorLog().find("pChannel==NULL"), std::string::npos);
}

// The copy holds the SES-2 enclosures first, then the hard drives, on the
// new controller; other devices stay behind.
TEST_F(ChannelTest, AReplicatedChannelCopiesEnclosuresThenDrivesAndTheRecord) {
  // Cluster word 9 makes the source clustered, so the copy can answer true further down only if
  // the record came along.
  const _tagREZ_CHANNEL_ENUM_INFO r = record(1, 9);
  auto* source = new QelSASChannel(adapter_.get(), &r, EnumSpeed(402));
  adapter_->addChild(source);
  // The children are added as drive, CD-ROM, enclosure, drive, so a plain copy in source order
  // would fail the order checks below.
  blinkingDrive(source, 0);
  source->addChild(new CDROMDrive(adapter_.get(), source, 5, "V", "M", "S", "F", "R"));
  auto* enclosure = new QelSES2EnclosureDevice(adapter_.get(), source, 14, 0);
  source->addChild(enclosure);
  blinkingDrive(source, 1);

  QelAdapter copyController(*adapter_);
  auto* copy = new QelSASChannel(&copyController, source);
  copyController.addChild(copy);
  // One enclosure and two drives make 3; the CD-ROM drive is the fourth child and is not copied.
  // The assertion ends the test before the indexing below could run past the children.
  ASSERT_EQ(copy->children.size(), 3u);
  EXPECT_TRUE(copy->children[0]->isInstanceOf("QelSES2EnclosureDevice"));
  EXPECT_TRUE(copy->children[1]->isInstanceOf("QelHardDrive"));
  EXPECT_TRUE(copy->children[2]->isInstanceOf("QelHardDrive"));
  EXPECT_EQ(copy->qelAdapter, &copyController);
  // The copy has an attachment of its own with equal contents, as the comparison of the attributes
  // below shows.
  EXPECT_NE(copy->pAttach, source->pAttach);
  EXPECT_TRUE(copy->getIsClustered());
  EXPECT_EQ(attributesOf(*copy), attributesOf(*source));
  // The copied tree points to copyController, a local object, so it is removed while that object
  // still exists.
  copyController.deleteAllChildren();
}

}  // namespace
}  // namespace qeltest
