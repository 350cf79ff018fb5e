// The controller's channels, SAS PHYs, connectors and expander count as the
// controller object reads them into its tree, over a simulated controller
// with eight PHYs (one never answering), a connector map with an entry on a
// connector the map does not list, and one expander.

#include <gtest/gtest.h>

#include <errno.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidModel/Implementation/Qel/Channels/QelChannelAttach.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASConnector.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASPhy.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "sim/enclosures_sas/SimSasTopology.h"

namespace qeltest {
namespace {

using namespace STORLIB_NS;

constexpr uint32_t kExpanderTarget = 14;

// Only controller 0 of the two-profile scenario gets the SAS topology, so the fixture has to open
// that one with make(0).
SimScenario topologyScenario() {
  SimScenario scenario = SimScenario::bothProfiles();
  simAddSasTopology(scenario.controllers[0], kExpanderTarget);
  return scenario;
}

// Opens the controller and leaves each reading step to the test that wants it, so the requests and
// objects of one step can be counted on their own.
class SasTopologyTest : public QelTest {
 protected:
  SasTopologyTest() : QelTest(topologyScenario()) { adapter_ = make(0); }
  // The tree goes while the controller object still exists, and both go before the base class
  // takes down the simulated controller they were read from.
  ~SasTopologyTest() override {
    adapter_->deleteAllChildren();
    adapter_.reset();
  }

  // Looks at direct children only and keeps their order, which the tests below rely on when they
  // index the result. The cast is unchecked, so kind must name T or a class derived from it. A
  // base name also finds derived objects: "Channel" returns a QelSASChannel too.
  template <class T>
  std::vector<T*> childrenOf(const char* kind) const {
    std::vector<T*> out;
    for (RaidObject* c : adapter_->children) {
      if (c->isInstanceOf(kind)) out.push_back(static_cast<T*>(c));
    }
    return out;
  }
  // Counts the requests logged since the last clearFibLog(), so a test clears the log just before
  // the step it measures. The comparison adds 1 for a match and 0 otherwise.
  size_t fibsSent(uint16_t command) const {
    size_t n = 0;
    for (const SimFibRecord& r : sim_.fibLog()) n += r.command == command;
    return n;
  }

  std::unique_ptr<QelAdapter> adapter_;
};

TEST_F(SasTopologyTest, ChannelKindAndSpeedChooseTheSpeedCodeAndTheClass) {
  struct Case {
    uint32_t kind;
    uint32_t speed;
    int code;
    const char* typeName;  // null: refused
  };
  // Kinds 11, 12 and 13 start at 300, 400 and 500 and add a step for the speed: 0 below 300, 1
  // from 300, 2 from 600, 3 from 1200. So kind 12 at 599 gives 401 and at 600 gives 402. The SCSI
  // rows have fixed codes, and kind 14, which has no code of its own, falls back to 1 even at
  // speed 3000.
  const Case cases[] = {
      {0, 0, 1, "QelSCSIChannel"},      {1, 5, 1, "QelSCSIChannel"},      {2, 10, 2, "QelSCSIChannel"},
      {3, 10, 2, "QelSCSIChannel"},     {4, 20, 3, "QelSCSIChannel"},     {5, 20, 3, "QelSCSIChannel"},
      {6, 40, 4, "QelSCSIChannel"},     {7, 80, 5, "QelSCSIChannel"},     {8, 100, 200, nullptr},
      {9, 160, 6, "QelSCSIChannel"},    {10, 320, 7, "QelSCSIChannel"},   {11, 299, 300, "QelSATAChannel"},
      {11, 300, 301, "QelSATAChannel"}, {11, 600, 302, "QelSATAChannel"}, {11, 1200, 303, "QelSATAChannel"},
      {12, 0, 400, "QelSASChannel"},    {12, 599, 401, "QelSASChannel"},  {12, 600, 402, "QelSASChannel"},
      {12, 1200, 403, "QelSASChannel"}, {13, 0, 500, "QelSASChannel"},    {13, 1500, 503, "QelSASChannel"},
      {14, 3000, 1, "QelSCSIChannel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.speed));
    EXPECT_EQ(QelAdapter::channelSpeedCode(c.kind, c.speed), c.code);
    // Without this the channel of the previous row would still be in the tree and the count of one
    // below would fail.
    adapter_->deleteAllChildren();
    _tagREZ_CHANNEL_ENUM_INFO record{};
    // The bus differs from the callback's first argument, 2, so the channel ID of 3 expected below
    // can only come from the record.
    record.bus = 3;
    record.channelKind = c.kind;
    record.speed = c.speed;
    rezEnumChannelCallback(2, &record, adapter_.get());
    const auto channels = childrenOf<Channel>("Channel");
    if (c.typeName == nullptr) {
      EXPECT_TRUE(channels.empty());
      // The log keeps growing over the rows, but only one row is refused, so an earlier row cannot
      // have left this message.
      EXPECT_NE(errorLog().find("Unsupported Channel type (Fibre)"), std::string::npos);
      continue;
    }
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_STREQ(channels[0]->typeName(), c.typeName);
    EXPECT_EQ(channels[0]->getChannelID(), 3u);
    EXPECT_EQ(channels[0]->getTransferSpeed(), c.code);
    EXPECT_TRUE(channels[0]->pAttachment != nullptr && channels[0]->pAttachment->isInstanceOf("QelChannelAttach"));
  }
  // No record above set its cluster flag, so creating channels of whatever kind must not set the
  // mark by itself.
  EXPECT_FALSE(adapter_->isClustered);
}

// The flag has to be taken from the record before its kind is judged, otherwise the refused kind 8
// would lose it.
TEST_F(SasTopologyTest, AClusterFlagMarksTheControllerEvenOnARefusedChannel) {
  _tagREZ_CHANNEL_ENUM_INFO record{};
  record.channelKind = 8;
  record.reservedFlag = 1;
  rezEnumChannelCallback(1, &record, adapter_.get());
  EXPECT_TRUE(childrenOf<Channel>("Channel").empty());
  EXPECT_TRUE(adapter_->isClustered);
  // An accepted channel without the flag must not clear the mark: one flagged record is enough for
  // the whole controller.
  record.channelKind = 12;
  record.reservedFlag = 0;
  rezEnumChannelCallback(1, &record, adapter_.get());
  EXPECT_TRUE(adapter_->isClustered);
}

// The simulated controller's buses are SAS buses of 1200 MB/s.
TEST_F(SasTopologyTest, TheEnumerationGivesOneChannelPerBus) {
  ASSERT_EQ(RezEnumChannels(adapter_->getHandle(), adapter_.get(), rezEnumChannelCallback), 1u);
  const auto channels = childrenOf<Channel>("Channel");
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(channels.empty()) << errorLog();
  for (Channel* channel : channels) {
    auto* attach = static_cast<QelChannelAttach*>(channel->pAttachment);
    EXPECT_STREQ(channel->typeName(), "QelSASChannel");
    // A SAS channel starts at 400, and 1200 is the third speed step, hence 403.
    EXPECT_EQ(channel->getTransferSpeed(), 403);
    EXPECT_EQ(attach->word(QelChannelAttach::CHANNEL_NUMBER), channel->getChannelID());
    EXPECT_EQ(attach->getChannel(), channel);
  }
  EXPECT_EQ(adapter_->channelList.size(), channels.size());
}

// Devices on a bus that no channel has share one placeholder channel per
// bus, which is part of the controller's tree.
TEST_F(SasTopologyTest, DevicesOnAnUnknownBusShareOnePlaceholderPerBus) {
  ASSERT_EQ(RezEnumChannels(adapter_->getHandle(), adapter_.get(), rezEnumChannelCallback), 1u);
  std::vector<Channel*> channels = childrenOf<Channel>("Channel");
  ASSERT_FALSE(channels.empty());
  const size_t enumerated = channels.size();
  Ret ret;
  // A bus that was enumerated returns its existing channel, and nothing is added.
  EXPECT_EQ(adapter_->channelForBus(channels, 0, ret), channels[0]);
  Channel* five = adapter_->channelForBus(channels, 5, ret);
  ASSERT_NE(five, nullptr);
  EXPECT_STREQ(five->typeName(), "Channel");
  EXPECT_EQ(five->getChannelID(), 5u);
  EXPECT_EQ(five->getTransferSpeed(), SPEED_UNSET);
  EXPECT_EQ(five->getParent(), adapter_.get());
  // The first request for bus 5 appended its placeholder to the caller's vector, and that is where
  // this second request finds it.
  EXPECT_EQ(adapter_->channelForBus(channels, 5, ret), five);
  Channel* six = adapter_->channelForBus(channels, 6, ret);
  EXPECT_NE(six, five);
  // Four requests, for buses 0, 5, 5 and 6, add two channels, both to the tree and to the caller's
  // vector.
  EXPECT_EQ(childrenOf<Channel>("Channel").size(), enumerated + 2);
  EXPECT_EQ(channels.size(), enumerated + 2);
  EXPECT_EQ(ret.getReturn(), 0);
}

TEST_F(SasTopologyTest, APhyThatDoesNotReadIsRecordedAndSkipped) {
  Ret ret;
  sim_.clearFibLog();
  adapter_->initSasPhyInfo(ret);
  // All eight PHYs are asked, so the failure of PHY 3 does not end the loop.
  EXPECT_EQ(fibsSent(612), 8u);
  // The error of PHY 3 stays in the result although the four reads after it succeed.
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), static_cast<int>(REZ_STS_UX_IOCTL_FAILED));
  EXPECT_NE(errorLog().find("RezGetAdapterSasPhyInfo() rezStatus="), std::string::npos);
  const auto phys = childrenOf<QelSASPhy>("QelSASPhy");
  ASSERT_EQ(phys.size(), 7u);
  ASSERT_EQ(adapter_->sasPhyList.size(), 7u);
  // PHY 3 leaves no gap in the list: from index 3 on, the index is one less than the PHY number,
  // so phys[3] below is PHY 4.
  const unsigned long ids[] = {0, 1, 2, 4, 5, 6, 7};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(phys[i]->getPhyID(), ids[i]);
    EXPECT_EQ(adapter_->sasPhyList[i], phys[i]);
  }
  EXPECT_STREQ(phys[3]->getSASaddress(), "500605B000001234");
  EXPECT_STREQ(phys[3]->getAttachedSASaddress(), "500605B0000ABC00");
  EXPECT_EQ(phys[3]->attachedDeviceType, 2);
  EXPECT_EQ(phys[3]->phyChangeCount, 4);
  EXPECT_EQ(phys[3]->attachedPhyID, 0u);

  // Deleting the tree empties the PHY list.
  adapter_->deleteAllChildren();
  EXPECT_TRUE(adapter_->sasPhyList.empty());
}

TEST_F(SasTopologyTest, NoPhysAreAskedForWithoutSasPorts) {
  const REZ_GENERAL_INFO2 original = adapter_->getRezGeneralInfo();
  // Either word being 0 is enough to stop both the first read and the counter refresh, so each is
  // cleared alone, in a fresh copy of the original record.
  for (size_t at : {2440u, 2452u}) {
    SCOPED_TRACE(at);
    REZ_GENERAL_INFO2 info = original;
    info.setU32(at, 0);
    // Both methods take the record from the controller object, so the changed copy has to be
    // stored there, unlike initConnectionMap(), which is handed one.
    adapter_->rezGeneralInfo = info;
    Ret ret;
    sim_.clearFibLog();
    adapter_->initSasPhyInfo(ret);
    EXPECT_EQ(adapter_->updateControllerSASPhyErrorLogInfo().getReturn(), 0);
    EXPECT_EQ(fibsSent(612), 0u);
    EXPECT_EQ(ret.getReturn(), 0);
  }
}

// After the failed read of PHY 3 the list is one shorter than the PHY
// numbers: fresh counters still reach the PHY that they were read for.
TEST_F(SasTopologyTest, FreshErrorCountersReachThePhyTheyWereReadFor) {
  Ret ret;
  adapter_->initSasPhyInfo(ret);
  auto& simPhys = sim_.controller(0).spec().firmware.sas.phys;
  // Every value names its PHY: PHY 4 gets 1004, 2004, 3004 and 4004. Counters stored by list
  // position instead of PHY number would show up as values off by one.
  for (uint32_t i = 0; i < 8; ++i) simPhys[i].counters = {1000 + i, 2000 + i, 3000 + i, 4000 + i};
  sim_.clearFibLog();
  const Ret refreshed = adapter_->updateControllerSASPhyErrorLogInfo();
  // PHY 3 fails again and is reported, yet the other seven must still get their new counters.
  EXPECT_EQ(refreshed.getReturn(), -5);
  EXPECT_EQ(fibsSent(612), 8u);
  for (SASPhy* phy : adapter_->sasPhyList) {
    SCOPED_TRACE(phy->getPhyID());
    EXPECT_EQ(phy->errorLogPhyID, phy->getPhyID());
    EXPECT_EQ(phy->errorLogCounters[0], 1000 + phy->getPhyID());
    EXPECT_EQ(phy->errorLogCounters[3], 4000 + phy->getPhyID());
  }
}

TEST_F(SasTopologyTest, TheConnectorMapGivesOneObjectPerPairedDeviceEntry) {
  // In these byte tables the offset from the table's start is the connector and the bit is the
  // lane. Lane 2 of connector 0 is set in 0x0F but not in 0x03, so it is RAID capable and not HBA
  // capable. A set bit at 2800 means functional mode 0 and a clear one mode 1.
  REZ_GENERAL_INFO2 info = adapter_->getRezGeneralInfo();
  info.setU8(2792, 0x0F);      // connector 0: RAID on lanes 0-3
  info.setU8(2784, 0x03);      // HBA on lanes 0 and 1
  info.setU8(2800, 0x01);      // lane 0 in functional mode 0
  info.setU8(2808 + 1, 0x01);  // connector 1: lane 0 in transit
  Ret ret;
  adapter_->initConnectionMap(&info, ret);
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(adapter_->connectorCount, 2u);
  // Six device entries of 16 bytes, two connector entries of 12 and 20 further bytes make 140.
  EXPECT_EQ(adapter_->connectorMapSize, 6u * 16 + 2 * 12 + 20);
  const auto connectors = childrenOf<QelSASConnector>("QelSASConnector");
  // One of the six device entries has no listed connector to pair with and gives no object.
  ASSERT_EQ(connectors.size(), 5u);
  struct Expected {
    int channel, device, lane, connector;
    const char* name;
    bool raid, hba, transit;
    int mode;
  };
  const Expected expected[] = {
      {0, 0, 0, 0, "CN0", true, true, false, 0},  {0, 1, 1, 0, "CN0", true, true, false, 1},
      {0, 2, 2, 0, "CN0", true, false, false, 1}, {0, 3, 3, 0, "CN0", true, false, false, 1},
      {1, 0, 0, 1, "CN1", false, false, true, 1},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const QelSASConnector& c = *connectors[i];
    EXPECT_EQ(c.getChannelID(), expected[i].channel);
    EXPECT_EQ(c.getDeviceID(), expected[i].device);
    EXPECT_EQ(c.getLaneID(), expected[i].lane);
    EXPECT_EQ(c.getConnectorID(), expected[i].connector);
    EXPECT_STREQ(c.getConnectorName(), expected[i].name);
    EXPECT_EQ(c.getRAIDCapable(), expected[i].raid);
    EXPECT_EQ(c.getHBACapable(), expected[i].hba);
    EXPECT_EQ(c.getTransitMode(), expected[i].transit);
    EXPECT_EQ(c.getFunctionalMode(), expected[i].mode);
  }
}

TEST_F(SasTopologyTest, NoConnectorMapIsReadWithoutItsOptionBit) {
  REZ_GENERAL_INFO2 info = adapter_->getRezGeneralInfo();
  // Clears bit 8 alone, in a local copy, so the other options stay as the controller reports them.
  info.setU32(2444, info.u32(2444) & ~(1u << 8));
  Ret ret;
  adapter_->initConnectionMap(&info, ret);
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_FALSE(adapter_->connectorMap);
  EXPECT_TRUE(childrenOf<QelSASConnector>("QelSASConnector").empty());
}

// Counts that the map's size does not hold: only whole entries inside the
// map are read (the buffer is exactly the size, so a read past it is caught).
TEST_F(SasTopologyTest, ConnectorEntriesBeyondTheMapAreNotRead) {
  const std::vector<uint8_t> full =
      simConnectorMap({{0, 1, "A"}, {9, 1, "NINE"}}, {{0, 1, 0, 0, 0, 1}, {0, 2, 0, 1, 1, 2}, {0, 3, 9, 2, 2, 3}});
  struct Case {
    const char* name;
    size_t size;
    int deviceCount;     // -1: as built
    int connectorCount;  // -1: as built
    size_t objects;
  };
  // The connector entries follow an 8-byte head, and the device entries follow them. A cut at 58
  // bytes holds both connectors, one device entry and 10 of the next one's 16 bytes, so one object
  // results. Announcing 250 connectors puts the device entries 3000 bytes past the head, outside
  // the map, so none is found.
  const Case cases[] = {
      {"whole map", full.size(), -1, -1, 3},
      {"more devices announced than held", full.size(), 200, -1, 3},
      {"more connectors announced than held", full.size(), -1, 250, 0},
      {"cut inside the second device entry", 8 + 24 + 16 + 10, -1, -1, 1},
      {"cut inside the connector entries", 8 + 12 + 5, -1, -1, 0},
      {"too short for the counts", 5, -1, -1, 0},
      {"empty", 0, -1, -1, 0},
  };
  REZ_GENERAL_INFO2 info = adapter_->getRezGeneralInfo();
  // Fills the four lane tables, 8 bytes each, with set bits. An unchecked lookup for connector 9
  // would land in the next table and find a set bit there, so the checks at the end of the loop
  // would notice it.
  for (size_t b = 2784; b < 2816; ++b) info.setU8(b, 0xFF);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = full;
    if (c.deviceCount >= 0) bytes[4] = static_cast<uint8_t>(c.deviceCount);
    if (c.connectorCount >= 0) bytes[5] = static_cast<uint8_t>(c.connectorCount);
    // The empty map still gets one byte of storage, while the size handed on stays 0.
    std::unique_ptr<unsigned char[]> map(new unsigned char[c.size == 0 ? 1 : c.size]);
    std::memcpy(map.get(), bytes.data(), c.size);
    adapter_->deleteAllChildren();
    Ret ret;
    adapter_->addConnectors(map.get(), c.size, info, ret);
    const auto connectors = childrenOf<QelSASConnector>("QelSASConnector");
    EXPECT_EQ(connectors.size(), c.objects);
    // A map that is cut short or miscounted is not an error: the entries that fit are used and the
    // rest are left out.
    EXPECT_EQ(ret.getReturn(), 0);
    // A connector index of 8 or more has no lane information.
    for (const QelSASConnector* connector : connectors) {
      const bool known = connector->getConnectorID() < 8;
      EXPECT_EQ(connector->getHBACapable(), known);
      EXPECT_EQ(connector->getFunctionalMode(), known ? 0 : 1);
    }
  }
}

TEST_F(SasTopologyTest, TheExpanderCountIsKeptByTheController) {
  const Ret ret = adapter_->getExpanderCount();
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(adapter_->getNumberOfExpanders(), 1u);

  // Only the next send fails, which comes after a count was read successfully, so the error must
  // come from this second call.
  sim_.failIoctl(REZCTL_SENDFIB, EIO, 1);
  const Ret failed = adapter_->getExpanderCount();
  EXPECT_EQ(failed.getReturn(), -5);
  EXPECT_EQ(failed.getAPIReturn(), static_cast<int>(REZ_STS_UX_IOCTL_FAILED));
  EXPECT_NE(errorLog().find("RezGetExpanderCount() rezStatus="), std::string::npos);
}

}  // namespace
}  // namespace qeltest
