// The SES-2 enclosure device: its pages read through the controller's
// enclosure-management command (busy retries, wrong page codes, the virtual
// SGPIO case), control pages written back, identify, alarm and replication.

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

#include "tests/RaidModel/Implementation/Qel/Devices/Ses2Fixture.h"
#include "RaidLib/Util/SCSICommand.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"

namespace qeltest {
namespace {

using enclosuretest::Bytes;

// Runs the enclosure device against simulated pages. A new device reads its pages while it is
// being made, so a test changes the pages, the busy count or the page code first and calls
// enclosure() afterwards; a device made earlier keeps what it read. Control pages go the other way
// and are recorded in sentPages, where their bytes are compared. Offsets follow the SES layout: an
// 8-byte header, then 4 bytes per element, with an overall element ahead of the elements of its
// type.
TEST_F(Ses2Test, PagesAreReadAndDecoded) {
  QelSES2EnclosureDevice* e = enclosure();
  EXPECT_TRUE(e->isSESDataValid());
  EXPECT_EQ(e->productIdentification(), "JB-4000");
  // Overall elements do not become children: the status page carries two entries of type 0x0E and
  // three of type 0x17, and one less is counted of each.
  EXPECT_EQ(elementsOfType(*e, 14), 1u);
  EXPECT_EQ(elementsOfType(*e, 0x17), 2u);
  EXPECT_EQ(e->getPage0E().Size(), QelSES2EnclosureDevice::kPageBufferSize);
  EXPECT_EQ(e->getConfigurationPage().getByte(0), 0x01);
  auto* attach = static_cast<QelPhysicalDeviceAttach*>(e->pAttachment);
  EXPECT_EQ(attach->enclosureId, 0u);
  EXPECT_STREQ(e->typeName(), "QelSES2EnclosureDevice");
  EXPECT_TRUE(e->isInstanceOf("SES2EnclosureDevice"));
}

TEST_F(Ses2Test, BusyAnswersAreRetriedSixTimesInAll) {
  // Five busy answers leave the sixth try to succeed. Six use up the tries of the first request,
  // so there is no page list and no element is made.
  emp().busyAnswers = 5;
  EXPECT_TRUE(enclosure()->isSESDataValid());
  emp().busyAnswers = 6;
  QelSES2EnclosureDevice* missing = enclosure();
  EXPECT_FALSE(missing->supportsDiagnosticPage(0x02));
  EXPECT_FALSE(missing->isSESDataValid());
  EXPECT_EQ(missing->children.size(), 0u);
  // Without status data identify gives -12, while writing a page that is not in the list gives -1.
  EXPECT_EQ(missing->identifyDevice(true).getReturn(), -12);
  Bytes page(12, 0);
  EXPECT_EQ(missing->sendDiagnosticPage(SES_PAGE_ENCLOSURE_CONTROL_STATUS, page.data(), page.size()).getReturn(), -1);
}

TEST_F(Ses2Test, APageWithAnotherCodeIsNotStored) {
  emp().wrongPageCode = 0x05;  // the answer to the page list
  QelSES2EnclosureDevice* e = enclosure();
  EXPECT_FALSE(e->supportsDiagnosticPage(0x00));
  // With no page list stored, the configuration page stays empty too.
  EXPECT_EQ(e->getConfigurationPage().Size(), 0u);
}

TEST_F(Ses2Test, VirtualSgpioEnclosuresKeepTheirDownloadStatusUnread) {
  struct Case {
    const char* product;
    bool read;
  };
  // Case and trailing blanks in the product name make no difference; one more letter makes it
  // another product, and page 0x0E is read.
  for (const Case& c : {Case{"Virtual SGPIO", false}, Case{"VIRTUAL sgpio   ", false}, Case{"Virtual SGPIOX", true}}) {
    SCOPED_TRACE(c.product);
    emp().pages[0x01] = enclosuretest::configurationPage({{0, {{0x0E, 1}, {0x17, 2}, {0x06, 1}}}}, "ACME", c.product);
    QelSES2EnclosureDevice* e = enclosure(false);
    EXPECT_EQ(e->getPage0E().Size() != 0, c.read);
  }
}

TEST_F(Ses2Test, IdentifyThroughTheFirstEnclosureElement) {
  QelSES2EnclosureDevice* e = enclosure();
  ASSERT_EQ(e->identifyDevice(true).getReturn(), 0);
  ASSERT_EQ(emp().sentPages.size(), 1u);
  // The 8 header bytes and seven elements of 4 make 36. The length field does not count the first
  // 4 bytes and so holds 32; bytes 4 to 7 are the generation code.
  Bytes expected(36, 0);
  expected[0] = 0x02;
  expected[3] = 32;
  expected[4] = 1;
  expected[5] = 2;
  expected[6] = 3;
  expected[7] = 4;
  expected[12] = 0x80;  // SELECT of the enclosure element (after its overall element)
  expected[13] = 0x80;  // RQST IDENT
  EXPECT_EQ(emp().sentPages[0], expected);
  // The enclosure now reports its identify indication.
  EXPECT_EQ(emp().pages[0x02][13], 0x80);
  EXPECT_EQ(enclosure()->getStatusPage().getByte(13), 0x80);

  ASSERT_EQ(e->identifyDevice(false).getReturn(), 0);
  EXPECT_EQ(emp().pages[0x02][13], 0x00);
}

TEST_F(Ses2Test, ControlPageWritesAndTheirRefusals) {
  QelSES2EnclosureDevice* e = enclosure();
  // One byte above the largest page accepted: 1985 is refused with nothing sent, 1984 goes
  // through.
  Bytes page(1985, 0);
  page[0] = 0x02;
  Ret ret = e->sendDiagnosticPage(SES_PAGE_ENCLOSURE_CONTROL_STATUS, page.data(), page.size());
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 7);
  EXPECT_NE(errorLog().find("*** REZ API Error: RezEnclosureMgt() rezStatus=7 ***"), std::string::npos);
  EXPECT_TRUE(emp().sentPages.empty());
  page.resize(1984);
  EXPECT_EQ(e->sendDiagnosticPage(SES_PAGE_ENCLOSURE_CONTROL_STATUS, page.data(), page.size()).getReturn(), 0);
  ASSERT_EQ(emp().sentPages.size(), 1u);
  EXPECT_EQ(emp().sentPages[0].size(), 1984u);
  // A page the enclosure does not list.
  EXPECT_EQ(e->sendDiagnosticPage(SES_PAGE_CONFIGURATION, page.data(), 8).getReturn(), 0);
  // 0x0A is not among the fixture's pages 0x00, 0x01, 0x02, 0x07 and 0x0E.
  EXPECT_EQ(e->sendDiagnosticPage(EnumSESPageCodes(0x0A), page.data(), 8).getReturn(), -1);

  // Made without an attachment, the device answers -12 to the control page that the attached one
  // accepts.
  QelSES2EnclosureDevice* bare = enclosure(false);
  EXPECT_EQ(bare->sendDiagnosticPage(SES_PAGE_ENCLOSURE_CONTROL_STATUS, page.data(), 8).getReturn(), -12);
  SCSICommand command;
  EXPECT_EQ(bare->scsiPassThruCommand(command).getReturn(), -2);
  Buffer any;
  EXPECT_EQ(bare->getDownloadMicrocodeStatusPage(any).getReturn(), -1);
  EXPECT_EQ(bare->sendDownloadMicrocodeControlPage(0, 0, 0, 0, 0, any).getReturn(), -1);
}

TEST_F(Ses2Test, AlarmThroughTheControlPage) {
  QelSES2EnclosureDevice* e = enclosure();
  EXPECT_EQ(e->setAlarmState(EnumAlarmState(3)).getReturn(), 0);
  ASSERT_EQ(emp().sentPages.size(), 1u);
  // Six elements come before the alarm: 8 + 6 * 4 = 32.
  EXPECT_EQ(emp().sentPages[0][32], 0x80);  // the alarm element, after its overall element
}

TEST_F(Ses2Test, ReplicationCopiesTheElementsOfItsOwnSource) {
  QelSES2EnclosureDevice* first = enclosure();
  // The first device was built from the old pages, the second is built from these. Both have four
  // elements, so a copy that read the pages again would pass the size check and fail on type or
  // descriptor.
  emp().pages[0x01] = enclosuretest::configurationPage({{0, {{0x0E, 1}, {0x02, 3}}}});
  emp().pages[0x02] = enclosuretest::statusPage(
      {element(0), element(1), element(0), element(1), element(1), element(1)});
  emp().pages[0x07] = enclosuretest::descriptorPage({"", "Enclosure", "", "PSU 0", "PSU 1", "PSU 2"});
  QelSES2EnclosureDevice* second = enclosure();
  for (QelSES2EnclosureDevice* source : {first, second}) {
    // The source is on the SCSI channel, so the SAS channel found in the copy can come only from
    // the argument.
    QelSES2EnclosureDevice copy(adapter_.get(), sas_, *source);
    ASSERT_EQ(copy.children.size(), source->children.size());
    for (size_t i = 0; i < copy.children.size(); ++i) {
      auto* a = static_cast<SESElement*>(copy.children[i]);
      auto* b = static_cast<SESElement*>(source->children[i]);
      EXPECT_EQ(a->getType(), b->getType());
      EXPECT_STREQ(a->getDescriptor(), b->getDescriptor());
      EXPECT_EQ(a->getStatus(), b->getStatus());
    }
    EXPECT_EQ(copy.getChannel(), sas_);
    EXPECT_EQ(copy.enclosureIndex, source->enclosureIndex);
    copy.deleteAllChildren();
  }
}

}  // namespace
}  // namespace qeltest
