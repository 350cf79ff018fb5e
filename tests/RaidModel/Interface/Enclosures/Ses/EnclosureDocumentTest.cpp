// A whole configuration document with an SES-2 enclosure among slotted SAS
// drives, read and written three times over: what is lost on the first
// write is exactly what the reader does not keep, and nothing changes after.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "RaidModel/Interface/Tree/System.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/support/ConfigurationTree.h"

using namespace STORLIB_NS;

namespace {

// One controller as a controller family writes it: a SAS channel with three
// drives in enclosure slots 0-2 (drive 2 the dedicated spare of logical
// drive 0, with its spare chunk), an SES-2 enclosure with two array-device
// slots and their PHYs, a device slot without SAS details and an audible
// alarm that is sounding, and logical drive 0 over drives 0 and 1.
const char kDocument[] = R"xml(<System typeName="System" attachmentType="none">
    <Controller typeName="Adapter" attachmentType="none" storlibType="9" controllerID="0" controllerType="1280" controllerStatus="0" biosVersion="5.2-0 (18512)" firmwareVersion="5.2-0 (18512)" driverVersion="1.2-1 (40700)" firmwareBootVersion="" hardwareRevision="3" physicalSlot="3" unattended="false" maxLogicalDrives="64" maxArrays="64" maxSpannedArrays="16" maxChannels="2" maxID="256" maxDevicesPerArray="16" maxControllers="16" maxJBODs="0" buildNum="18512" firmwareBuildNum="0" biosBuildNum="0" driverBuildNum="0" alarmState="0" autoFailoverEnabled="true" sasHDCacheMode="3" sataHDCacheMode="3" defaultLDTaskPriority="1" performanceMode="0" supportedPerformanceModes="0" functionalMode="0" ddrCachePreservationEnabled="false" ddrCacheState="0" ddrCachePreservedTotalPercentage="0" pmStayAwakeStart="0" pmStayAwakeStop="0" pmSpinupLimitInternal="0" pmSpinupLimitExternal="0" pmUTCtoLocalTimeDiff="0" pcietype="0" pciespeed="0" pcielinkwidth="0" onBoardExpanders="500605b0000272bf" maxPassthroughBufferSize="262144">
        <Channel typeName="SASChannel" attachmentType="none" storlibType="9" controllerID="0" channelID="0" transferSpeed="12" channelSpeed="12" channelType="4" type="sas">
            <HardDrive typeName="HardDrive" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="0" deviceType="0" vendor="SEAGATE" model="ST4000NM" serialNumber="Z0" firmwareLevel="TN04" fruNumber="" state="1" maxSpeed="2147483647" negotiatedSpeed="2147483647" wwn0="0" wwn1="0" wwn="0000000000000000" I_T_nexusLossTime="0" I_T_nexusLossTimeChangeable="false" interfaceType="4" sataPort="2147483647" sataMultiplierPort="2147483647" unsupportedDeviceReason="0" size="1000000" pfaError="false" pfaSupported="true" pfaEnabled="false" writeCacheEnable="1" writeCacheEnableSupported="true" selfTestSupported="true" OSPartition="false" spareType="0" jbod="false" rawDevice="false" enclosureID="1" slotID="0" multiLUNDevice="false" numberOfLuns="0" temperatureIsSupported="false" recentTemperature="0">
                <SASPhy typeName="SASPhy" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="0" phyID="0" SASaddress="5000C500A1B2C300" initiatorProtocols="0" targetProtocols="8" attachedPhyID="0" attachedSASaddress="500605B0000272A0" attachedInitiatorProtocols="0" attachedTargetProtocols="0" attachedDeviceType="2" negPhyLinkRate="10" progMinPhyLinkRate="8" progMaxPhyLinkRate="10" hwMinPhyLinkRate="8" hwMaxPhyLinkRate="10" phyChangeCount="1" virtualPhy="false" pathTimeout="0" routingType="0"/>
                <Chunk typeName="Chunk" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="0" chunkID="2048" consumerLogicalID="0" startSector="2048" numSectors="1000" reserved="0" group="0" groupPosition="0" groupSize="2" chunkType="1" chunkState="0" startBlock="2048" numBlocks="1000" groupNum="0"/>
            </HardDrive>
            <HardDrive typeName="HardDrive" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="1" deviceType="0" vendor="SEAGATE" model="ST4000NM" serialNumber="Z1" firmwareLevel="TN04" fruNumber="" state="1" maxSpeed="2147483647" negotiatedSpeed="2147483647" wwn0="0" wwn1="0" wwn="0000000000000000" I_T_nexusLossTime="0" I_T_nexusLossTimeChangeable="false" interfaceType="4" sataPort="2147483647" sataMultiplierPort="2147483647" unsupportedDeviceReason="0" size="1000000" pfaError="false" pfaSupported="true" pfaEnabled="false" writeCacheEnable="1" writeCacheEnableSupported="true" selfTestSupported="true" OSPartition="false" spareType="0" jbod="false" rawDevice="false" enclosureID="1" slotID="1" multiLUNDevice="false" numberOfLuns="0" temperatureIsSupported="false" recentTemperature="0">
                <SASPhy typeName="SASPhy" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="1" phyID="0" SASaddress="5000C500A1B2C301" initiatorProtocols="0" targetProtocols="8" attachedPhyID="1" attachedSASaddress="500605B0000272A0" attachedInitiatorProtocols="0" attachedTargetProtocols="0" attachedDeviceType="2" negPhyLinkRate="10" progMinPhyLinkRate="8" progMaxPhyLinkRate="10" hwMinPhyLinkRate="8" hwMaxPhyLinkRate="10" phyChangeCount="1" virtualPhy="false" pathTimeout="0" routingType="0"/>
                <Chunk typeName="Chunk" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="1" chunkID="2048" consumerLogicalID="0" startSector="2048" numSectors="1000" reserved="0" group="0" groupPosition="1" groupSize="2" chunkType="1" chunkState="0" startBlock="2048" numBlocks="1000" groupNum="0"/>
            </HardDrive>
            <HardDrive typeName="HardDrive" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="2" deviceType="0" vendor="SEAGATE" model="ST4000NM" serialNumber="Z2" firmwareLevel="TN04" fruNumber="" state="4" maxSpeed="2147483647" negotiatedSpeed="2147483647" wwn0="0" wwn1="0" wwn="0000000000000000" I_T_nexusLossTime="0" I_T_nexusLossTimeChangeable="false" interfaceType="4" sataPort="2147483647" sataMultiplierPort="2147483647" unsupportedDeviceReason="0" size="1000000" pfaError="false" pfaSupported="true" pfaEnabled="false" writeCacheEnable="1" writeCacheEnableSupported="true" selfTestSupported="true" OSPartition="false" spareType="2" jbod="false" rawDevice="false" assignedTo="0" enclosureID="1" slotID="2" multiLUNDevice="false" numberOfLuns="0" temperatureIsSupported="false" recentTemperature="0">
                <Chunk typeName="Chunk" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="2" chunkID="128" consumerLogicalID="0" startSector="128" numSectors="999872" reserved="0" group="0" chunkType="3" chunkState="0" startBlock="128" numBlocks="999872" groupNum="0"/>
            </HardDrive>
            <SESEnclosureDevice typeName="SES2EnclosureDevice" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="8" deviceType="13" vendor="ACME" model="JBOD-12" serialNumber="E0" firmwareLevel="0102" fruNumber="" state="3" maxSpeed="2147483647" negotiatedSpeed="2147483647" wwn0="0" wwn1="0" wwn="500605B0000272BE" I_T_nexusLossTime="0" I_T_nexusLossTimeChangeable="false" interfaceType="4" sataPort="2147483647" sataMultiplierPort="2147483647" unsupportedDeviceReason="0" sesVersionDescriptor="992" enclosureLogicalID="500605B0000272BE" enclosureId="1">
                <SESElement typeName="SESArrayDeviceSAS" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="8" itemID="0" status="1" descriptor="Slot 00" elementType="23" protocolIdentifier="6" notAllPhys="false" eip="true" invalid="false" elementIndex="0" descriptorType="0" bayNumber="0">
                    <SASPhy typeName="SASPhy" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="8" itemID="0" phyID="0" SASaddress="5000C500A1B2C300" initiatorProtocols="0" targetProtocols="8" attachedPhyID="0" attachedSASaddress="500605B0000272A0" attachedInitiatorProtocols="0" attachedTargetProtocols="0" attachedDeviceType="1" negPhyLinkRate="0" progMinPhyLinkRate="0" progMaxPhyLinkRate="0" hwMinPhyLinkRate="0" hwMaxPhyLinkRate="0" phyChangeCount="0" virtualPhy="false" pathTimeout="0" routingType="0"/>
                </SESElement>
                <SESElement typeName="SESArrayDeviceSAS" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="8" itemID="1" status="1" descriptor="Slot 01" elementType="23" protocolIdentifier="6" notAllPhys="false" eip="true" invalid="false" elementIndex="1" descriptorType="0" bayNumber="1">
                    <SASPhy typeName="SASPhy" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="8" itemID="1" phyID="0" SASaddress="5000C500A1B2C301" initiatorProtocols="0" targetProtocols="8" attachedPhyID="1" attachedSASaddress="500605B0000272A0" attachedInitiatorProtocols="0" attachedTargetProtocols="0" attachedDeviceType="1" negPhyLinkRate="0" progMinPhyLinkRate="0" progMaxPhyLinkRate="0" hwMinPhyLinkRate="0" hwMaxPhyLinkRate="0" phyChangeCount="0" virtualPhy="false" pathTimeout="0" routingType="0"/>
                </SESElement>
                <SESElement typeName="SESDevice" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="8" itemID="2" status="513" descriptor="Slot 02" elementType="1" protocolIdentifier="15"/>
                <SESElement typeName="SESElement" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="8" itemID="3" status="4" descriptor="Alarm" elementType="6"/>
            </SESEnclosureDevice>
        </Channel>
        <LogicalDrive typeName="BasicLogicalDrive" attachmentType="none" storlibType="9" controllerID="0" logicalDriveID="0" state="0" subState="2147483647" raidLevel="1" dataSpace="1000" paritySpace="1000" blockedAccess="false" writeCacheMode="1" lastDriveInArray="false" OSPartition="false" hasPartition="0" stripeSize="1" BlockSize="0" osDiskNumber="0" uniqueID="00000000" taskPriority="0" bTaskInProgress="false" snapshotType="0" raid5EEState="2147483647" numMissingMembers="2147483647" name="Mirror" driveLetter="" unixmountpoint="none" pmEnabled="false" pmStandbyTimer="0" pmOffTimer="0" pmVerifyTimer="0" pmState="0" vandrellPreferredSetting="0" vandrellSetting="0" vandrellWriteCachePreferredSetting="0" vandrellWriteCacheSetting="0" vandrellWriteCachePolicySetting="9" vandrellWCProtected="0">
            <Chunk typeName="Chunk" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="0" chunkID="2048" consumerLogicalID="0" startSector="2048" numSectors="1000" reserved="0" group="0" groupPosition="0" groupSize="2" chunkType="1" chunkState="0" startBlock="2048" numBlocks="1000" groupNum="0"/>
            <Chunk typeName="Chunk" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="1" chunkID="2048" consumerLogicalID="0" startSector="2048" numSectors="1000" reserved="0" group="0" groupPosition="1" groupSize="2" chunkType="1" chunkState="0" startBlock="2048" numBlocks="1000" groupNum="0"/>
            <Chunk typeName="Chunk" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="2" chunkID="128" consumerLogicalID="0" startSector="128" numSectors="999872" reserved="0" group="0" chunkType="3" chunkState="0" startBlock="128" numBlocks="999872" groupNum="0"/>
        </LogicalDrive>
    </Controller>
</System>
)xml";

// What the first write changes, each once, in document order:
const struct Change {
  // Text to look for in the document. It has to be long enough to occur exactly once, because
  // withChanges reports a second match as a failure.
  const char* from;
  // Text expected in its place after the first write. It must itself survive another read and
  // write, or the second cycle would differ from the first.
  const char* to;
  // Shown when the text is not found or is found twice, so the failure names the behaviour
  // concerned and not just a long attribute string.
  const char* why;
} kChanges[] = {
    {R"(enclosureLogicalID="500605B0000272BE" enclosureId="1")", R"(enclosureLogicalID="" enclosureId="2147483647")",
     "the enclosure's logical id and number are not read back"},
    {R"(typeName="SESDevice" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="8" itemID="2" status="513" descriptor="Slot 02" elementType="1" protocolIdentifier="15")",
     R"(typeName="SESElement" attachmentType="none" storlibType="9" controllerID="0" channelID="0" deviceID="8" itemID="2" status="513" descriptor="Slot 02" elementType="1")",
     "a device slot without SAS details comes back as a plain element, without its protocol identifier"},
    {R"(itemID="3" status="4" descriptor="Alarm")", R"(itemID="3" status="1" descriptor="Alarm")",
     "an alarm is written with its state (4, sounding), which is read back as status bytes: common status 4 without alarm bits is state 1"},
};

// Reads a document into a tree and writes the tree out again.
struct Cycle {
  // The document is parsed while the tree member is constructed, so the body already finds a
  // complete tree to write. Reading and writing thus happen in one step, and a Cycle can be fed
  // with the output of the one before it.
  explicit Cycle(const std::string& document) : tree(document) {
    char* out = nullptr;
    XMLWriter writer(&out);
    writer.writeTree(&tree.system);
    // A null pointer means that nothing was written. It becomes an empty string, which then fails
    // the comparisons in the test instead of crashing here.
    written = out != nullptr ? out : "";
  }
  // Kept as a member so that the objects behind the written text can still be examined; the test
  // follows pointers into the first cycle's tree until its end.
  testsupport::ConfigurationTree tree;
  std::string written;
};

// Turns the input document into the text expected from the first write. It works on its own copy
// and applies the changes one after the other; they touch different elements, so none disturbs the
// text another one looks for.
std::string withChanges(std::string text) {
  for (const Change& change : kChanges) {
    const size_t at = text.find(change.from);
    // EXPECT is used and not ASSERT, because googletest's ASSERT macros need a function that
    // returns void.
    EXPECT_NE(at, std::string::npos) << change.why;
    // Skips the replacement when there is no match: calling replace at npos would throw and hide
    // the remaining changes.
    if (at == std::string::npos) continue;
    // Searches on from one character past the match. A second match would make it unclear which of
    // the two elements the change describes.
    EXPECT_EQ(text.find(change.from, at + 1), std::string::npos) << change.why << ": more than once";
    // The old and the new text differ in length, so everything after this point moves; that is why
    // each change is searched for afresh and no position is stored.
    text.replace(at, std::strlen(change.from), change.to);
  }
  return text;
}

}  // namespace

TEST(EnclosureDocument, ReadWrittenAndReadAgainLosesOnlyWhatTheReaderDoesNotKeep) {
  // Each cycle reads what the previous one wrote. The first starts from the controller's form of
  // the document, the other two from this library's own output.
  Cycle first(kDocument);
  Cycle second(first.written);
  Cycle third(second.written);
  // A comparison of the complete text, so attribute order, indentation and the final line break in
  // kDocument count as well. An attribute added to a writer has to be added to the document too.
  EXPECT_EQ(first.written, withChanges(kDocument));
  // Together with the next line this shows that the output is stable after one pass. The alarm is
  // an example: its state 4 is written once as 1, and 1 is then read and written as 1 again.
  EXPECT_EQ(second.written, third.written);
  EXPECT_EQ(first.written, second.written);

  // The tree read from the document.
  Adapter* adapter = first.tree.system.getAdapter(0);
  // ASSERT ends the test at a null pointer, since the lines that follow dereference it.
  ASSERT_NE(adapter, nullptr);
  SASChannel* channel = adapter->getSASChannel(0);
  ASSERT_NE(channel, nullptr);
  // The enclosure sits under the same channel as the drives but is not counted among the hard
  // drives.
  EXPECT_EQ(adapter->hardDriveList.size(), 3u);
  for (unsigned long d = 0; d < 3; ++d) {
    // The drives keep the enclosure number 1 from their own attributes, even though the enclosure
    // itself comes back without its number and is written with 2147483647.
    EXPECT_EQ(adapter->getHardDrive(d)->getEnclosureID(), 1u);
    // In this document the slot numbers equal the drives' positions, 0 to 2, so the loop index
    // serves for both.
    EXPECT_EQ(adapter->getHardDrive(d)->getSlotID(), d);
  }

  // The element is called SESEnclosureDevice, but its typeName is SES2EnclosureDevice, and the
  // object has to be filed as the latter.
  SES2EnclosureDevice* enclosure = channel->getSES2EnclosureDevice(0);
  ASSERT_NE(enclosure, nullptr);
  EXPECT_EQ(enclosure->getDeviceID(), 8u);
  // Taken from the controllerID attribute; the address structure calls it adapterID.
  EXPECT_EQ(enclosure->getAddr2().adapterID, 0u);
  // The elements come from the document and not from enclosure pages, so the enclosure must not
  // claim to have valid page data.
  EXPECT_FALSE(enclosure->sesDataValid);
  // Two array device slots, the device slot without SAS details and the alarm, in document order.
  // The PHYs are not among them; they are children of their slots.
  ASSERT_EQ(enclosure->getChildCount(), 4u);
  // Stops at 2 because the third slot has no SAS details, and drive 2 has no PHY to compare with
  // either.
  for (unsigned long bay = 0; bay < 2; ++bay) {
    // A checked cast, because the class is part of what is tested: a slot that came back as a
    // plain SESElement, as child 2 does, would give null here.
    SESArrayDeviceSAS* slot = dynamic_cast<SESArrayDeviceSAS*>(enclosure->getChild(static_cast<int>(bay)));
    ASSERT_NE(slot, nullptr) << bay;
    EXPECT_EQ(slot->bayNumber, bay);
    EXPECT_TRUE(slot->eip);
    ASSERT_EQ(slot->getChildCount(), 1u);
    // The count checked above and the document, where a slot's single child is a SASPhy, make the
    // unchecked cast valid.
    auto* phy = static_cast<SASPhy*>(slot->getChild(0));
    // The slot's PHY names the drive in that bay.
    std::vector<SASPhy*> drivePhys = adapter->getHardDrive(bay)->getSASPhys();
    ASSERT_EQ(drivePhys.size(), 1u);
    // The address is what ties a slot to its drive: for bay 0 both PHYs carry 5000C500A1B2C300,
    // for bay 1 the one ending in 301.
    EXPECT_STREQ(phy->getSASaddress(), drivePhys[0]->getSASaddress());
    // The slot's PHY keeps the device id of the enclosure, 8, and does not take that of the drive
    // it names. Matching slots to drives by device id would therefore fail.
    EXPECT_EQ(phy->getAddr2().deviceID, 8u);
  }
  // Written as SESDevice in the document; this is the second entry of kChanges seen from the
  // object side.
  EXPECT_STREQ(enclosure->getChild(2)->typeName(), "SESElement");
  auto* alarm = static_cast<SESElement*>(enclosure->getChild(3));
  // Element type 6 is the alarm. It survives although the alarm's status value changes.
  EXPECT_EQ(alarm->getType(), 6u);

  // The dedicated spare and its spare chunks on both sides.
  HardDrive* spare = adapter->getHardDrive(2);
  // Logical drive 0 follows the channel in the document, so the spare's reference to it through
  // assignedTo="0" can be turned into a pointer only after both have been read.
  LogicalDrive* mirror = adapter->getLogicalDrive(0);
  ASSERT_NE(mirror, nullptr);
  ASSERT_EQ(spare->getAssignedLogicalDriveCount(), 1u);
  // Compares pointers: the spare has to refer to the very object in this tree and not to another
  // one with the same id.
  EXPECT_EQ(spare->getAssignedLogicalDrive(0), mirror);
  // The same link seen from the other end. The whole vector is compared, so the two member drives
  // must not turn up as spares.
  EXPECT_EQ(mirror->getAssignedSpareVector(), std::vector<HardDrive*>{spare});
  // Unlike drives 0 and 1 the spare has no PHY in the document, so its chunk is child 0.
  ASSERT_EQ(spare->getChildCount(), 1u);
  auto* spareChunk = static_cast<Chunk*>(spare->getChild(0));
  // Found through consumerLogicalID, which is 0 in the chunk.
  EXPECT_EQ(spareChunk->getConsumer(), mirror);
  // Type 3 marks the spare chunk; the chunks of the two members have type 1. It covers the drive
  // from sector 128 to its end: 128 + 999872 = 1000000, the drive's size.
  EXPECT_EQ(spareChunk->getChunkType(), 3);
  std::vector<RaidObject*> chunks;
  mirror->getChildren(chunks, "Chunk", false, true);
  // The two member chunks and the spare chunk, in document order, which makes index 2 the spare's.
  ASSERT_EQ(chunks.size(), 3u);
  // The logical drive holds its own copy of each chunk element. This one has to lead back to the
  // drive by its deviceID of 2, as the drive's copy led to the logical drive.
  EXPECT_EQ(static_cast<Chunk*>(chunks[2])->getProviderHardDrive(), spare);
}
