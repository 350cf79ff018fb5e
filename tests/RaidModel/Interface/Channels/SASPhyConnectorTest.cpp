/*
 * Checks how SASPhy and SASConnector turn into XML attributes and back, and what their copies
 * keep. A node is written by attributesOf, wrapped in one element, and read by the class's parser
 * constructor, so a field survives only if both writer and reader handle it. The tests pin the
 * losses as well: the PHY's error log is not written, and the connector's flags are written but
 * not read. Other cases cover missing attributes, overlong strings and the difference between
 * assignment and copy construction.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/RaidModel/Interface/DeviceXml.h"
#include "RaidModel/Interface/Channels/SASConnector.h"
#include "RaidModel/Interface/Channels/SASPhy.h"

using namespace STORLIB_NS;
using testsupport::attributesOf;
using testsupport::XmlDoc;

namespace {

// Only the attached PHY number varies between tests. The last four arguments fill errorLogCounters
// with 10, 20, 30 and 40, distinct values that show which counter a copy or a read-back touched.
SASPhy samplePhy(unsigned long attachedPhyID) {
  return SASPhy(3, "500605B000000001", 0x0e, 0x08, attachedPhyID, "5000C50000000002", 0x00, 0x08,
                static_cast<EnumSASDeviceType>(1), static_cast<EnumSASNegotiatedLinkRate>(10),
                static_cast<EnumSASProgrammedLinkRate>(8), static_cast<EnumSASProgrammedLinkRate>(11),
                static_cast<EnumSASHardwareLinkRate>(8), static_cast<EnumSASHardwareLinkRate>(11), 4, true, 7,
                static_cast<EnumSASRoutingType>(2), 3, 10, 20, 30, 40);
}

// Reads the element a node wrote back into a fresh node of the same class.
template <typename T>
std::string rewritten(const T& node, T** readBack = nullptr) {
  // The attribute text starts with a space, so it can follow the element name directly.
  XmlDoc doc("<" + std::string(node.serializedName()) + attributesOf(node) + "/>");
  // XmlDoc has already moved the parser onto the element, which is where the constructor expects
  // it. The copy lives on the heap so that it can outlast this function.
  T* copy = new T(doc.parser);
  const std::string text = attributesOf(*copy);
  // A caller that passes readBack takes ownership and must delete the node; otherwise it is freed
  // here, after its text has been taken.
  if (readBack != nullptr) {
    *readBack = copy;
  } else {
    delete copy;
  }
  return text;
}

}  // namespace

TEST(SASPhy, WritesEveryLinkField) {
  // 0x100000005 is 2^32 + 5, so its low 32 bits are 5, the value expected in attachedPhyID below.
  const SASPhy phy = samplePhy(0x100000005ULL);
  EXPECT_STREQ(phy.typeName(), "SASPhy");
  EXPECT_STREQ(phy.serializedName(), "SASPhy");
  EXPECT_TRUE(phy.isInstanceOf("SASPhy"));
  EXPECT_FALSE(phy.isInstanceOf("SasPhy"));
  // The attached PHY's number is written as a 32-bit value.
  EXPECT_EQ(attributesOf(phy),
            " typeName=\"SASPhy\" attachmentType=\"none\" phyID=\"3\" SASaddress=\"500605B000000001\""
            " initiatorProtocols=\"14\" targetProtocols=\"8\" attachedPhyID=\"5\""
            " attachedSASaddress=\"5000C50000000002\" attachedInitiatorProtocols=\"0\" attachedTargetProtocols=\"8\""
            " attachedDeviceType=\"1\" negPhyLinkRate=\"10\" progMinPhyLinkRate=\"8\" progMaxPhyLinkRate=\"11\""
            " hwMinPhyLinkRate=\"8\" hwMaxPhyLinkRate=\"11\" phyChangeCount=\"4\" virtualPhy=\"true\""
            " pathTimeout=\"7\" routingType=\"2\"");
  // The user configuration keeps just the type name and the PHY's own number.
  EXPECT_EQ(attributesOf(phy, true), " typeName=\"SASPhy\" phyID=\"3\"");
}

TEST(SASPhy, ReadBackKeepsEveryFieldButTheErrorLog) {
  const SASPhy phy = samplePhy(9);
  SASPhy* back = nullptr;
  EXPECT_EQ(rewritten(phy, &back), attributesOf(phy));
  // The sample held a fourth counter of 40, but no attribute carries the log, so the reader leaves
  // zeros.
  EXPECT_EQ(back->errorLogPhyID, 0);
  EXPECT_EQ(back->errorLogCounters[3], 0u);
  EXPECT_EQ(back->getPhyID(), 3u);
  delete back;
}

TEST(SASPhy, EmptyElementGivesNeutralValues) {
  XmlDoc doc("<SASPhy/>");
  SASPhy phy(doc.parser);
  EXPECT_STREQ(phy.getSASaddress(), "");
  EXPECT_STREQ(phy.getAttachedSASaddress(), "");
  EXPECT_FALSE(phy.virtualPhy);
  EXPECT_EQ(phy.attachedPhyID, 0u);
  EXPECT_EQ(phy.routingType, 0);
  // A missing phyID must stay distinguishable from PHY 0, so it reads as unset, whereas a missing
  // attachedPhyID reads as 0.
  EXPECT_EQ(phy.getPhyID(), STORID_UNSET);
}

TEST(SASPhy, CopiesComparesAndCutsAddresses) {
  const std::string longAddress(40, 'A');
  SASPhy phy = samplePhy(1);
  SASPhy other;
  EXPECT_TRUE(phy == other);  // any two PHYs compare equal
  EXPECT_FALSE(phy != other);

  // Set before the assignment to show that operator= takes the PHY number from the source address
  // and leaves the adapter number alone.
  other.getAddr2().adapterID = 4;
  other = phy;
  EXPECT_EQ(other.getPhyID(), 3u);
  EXPECT_EQ(other.errorLogCounters[1], 20u);
  EXPECT_EQ(other.getAddr2().adapterID, 4u);  // the rest of the address stays

  phy.getAddr2().adapterID = 2;
  const SASPhy copy(phy);
  // The copy constructor does not carry the adapter number over: the source has 2, the copy starts
  // unset.
  EXPECT_EQ(copy.getAddr2().adapterID, STORID_UNSET);
  EXPECT_STREQ(copy.getAttachedSASaddress(), "5000C50000000002");

  phy.setSASaddress(longAddress.c_str());
  // Of the 40 characters passed in, the first 31 are kept.
  EXPECT_EQ(std::string(phy.getSASaddress()), longAddress.substr(0, 31));
  alignas(8) unsigned char reply[128] = {};  // the record is opaque here
  EXPECT_EQ(phy.getPhySASDfeInfo(*reinterpret_cast<_DFE_RESP_STRUCT*>(reply)).getReturn(), RETURN_NOT_SUPPORTED);
}

TEST(SASConnector, DefaultsAndNames) {
  SASConnector connector;
  EXPECT_STREQ(connector.typeName(), "SASConnector");
  EXPECT_STREQ(connector.serializedName(), "SASConnector");
  // Unset numbers are written as 2147483647 (0x7fffffff) rather than left out. No controllerID
  // appears until an adapter number is set.
  EXPECT_EQ(attributesOf(connector),
            " typeName=\"SASConnector\" attachmentType=\"none\" channelID=\"2147483647\" deviceID=\"2147483647\""
            " laneID=\"2147483647\" SASaddress=\"\" phyID=\"2147483647\" connectorID=\"2147483647\""
            " connectorType=\"2147483647\" connectorName=\"\" bHBACapable=\"false\" bRAIDCapable=\"false\""
            " bTransitMode=\"false\" functionalMode=\"0\"");
  EXPECT_EQ(attributesOf(connector, true), " typeName=\"SASConnector\"");
}

TEST(SASConnector, ReadBackKeepsNumbersAddressAndNameButNotFlags) {
  SASConnector connector;
  // Gives the text a controllerID attribute, which the last check looks for after the read-back.
  connector.getAddr2().adapterID = 0;
  connector.channelID = 1;
  connector.deviceID = 2;
  connector.laneID = 3;
  connector.phyID = 4;
  connector.connectorID = 5;
  connector.connectorType = 6;
  connector.setSASaddress("500605B000000001");
  // The ampersand has to be escaped by the writer and restored by the reader for the name to
  // match.
  connector.setConnectorName("Port A&B");
  connector.bHBACapable = connector.bRAIDCapable = connector.bTransitMode = true;
  connector.functionalMode = 2;

  SASConnector* back = nullptr;
  const std::string text = rewritten(connector, &back);
  EXPECT_EQ(back->channelID, 1);
  EXPECT_EQ(back->laneID, 3);
  EXPECT_EQ(back->connectorType, 6);
  EXPECT_STREQ(back->getConnectorName(), "Port A&B");
  EXPECT_STREQ(back->getSASaddress(), "500605B000000001");
  EXPECT_FALSE(back->bHBACapable || back->bRAIDCapable || back->bTransitMode);
  EXPECT_EQ(back->functionalMode, 0);
  // The address took the numbers too, yet each name is written once.
  EXPECT_EQ(back->getAddr2().channelID, 1u);
  EXPECT_EQ(back->getAddr2().sasPhyID, 4u);
  // The leading space makes each search match a whole attribute name and not the tail of a longer
  // one.
  for (const char* name : {" channelID=", " deviceID=", " phyID="}) {
    const size_t first = text.find(name);
    ASSERT_NE(first, std::string::npos) << name;
    EXPECT_EQ(text.find(name, first + 1), std::string::npos) << name;
  }
  // This text comes from the copy, so the adapter number made the full trip through controllerID.
  EXPECT_NE(text.find(" controllerID=\"0\""), std::string::npos);
  delete back;
}

TEST(SASConnector, ReadsPresentAttributesAndCutsLongName) {
  XmlDoc doc("<SASConnector connectorType=\"5\" laneID=\"2\" connectorName=\"" + std::string(40, 'n') +
             "\" bHBACapable=\"true\" functionalMode=\"3\"></SASConnector>");
  SASConnector connector(doc.parser);
  EXPECT_EQ(connector.connectorType, 5);
  EXPECT_EQ(connector.laneID, 2);
  EXPECT_EQ(connector.channelID, 0x7fffffff);
  EXPECT_EQ(std::string(connector.getConnectorName()), std::string(31, 'n'));
  // The element says true and 3, yet the reader takes neither the flag nor the mode, so both keep
  // their defaults.
  EXPECT_FALSE(connector.bHBACapable);
  EXPECT_EQ(connector.functionalMode, 0);
}
