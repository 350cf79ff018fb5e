// Enclosure firmware download: expander and manufacturing images in WRITE
// BUFFER packets to the enclosure's processor, CPLD images in String Out
// pages with their closing page, and the entry's failure codes.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/RaidModel/Implementation/Qel/Devices/Ses2Fixture.h"
#include "sim/drives/SimFirmwareDownload.h"

namespace qeltest {
namespace {

using enclosuretest::Bytes;

// Gives a repeatable pattern that rises by 5 and wraps at 256: 0x40, 0x45, and so on, with byte 39
// at 0x03. It repeats every 256 bytes, so packets starting at 0 and 4096 carry identical data, and
// it is the offset check that tells them apart.
Bytes enclosureImage(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(0x40 + i * 5);
  return bytes;
}

// Two records show where an image went: the processor's downloads hold WRITE BUFFER packets, and
// the enclosure's sentPages hold the String Out pages. Tests check one for content and often the
// other for being empty.
class EnclosureFirmwareTest : public Ses2Test {
 protected:
  static constexpr uint8_t kExpectedBufferId = 0x05;
  EnclosureFirmwareTest() {
    ::mkdir(root_.file("images").c_str(), 0755);
    // This is the list of supported pages. 0x0E has to be in it for a type 1 upgrade; the failure
    // test drops it to get API status 696.
    emp().pages[0x00] = enclosuretest::page(0x00, 0, {0x00, 0x01, 0x02, 0x04, 0x07, 0x0E});
    // A type 1 upgrade takes its buffer id from this byte, while type 2 uses buffer 1. The value
    // differs from 1 so that the two can't be confused.
    emp().pages[0x0E][19] = kExpectedBufferId;
    // The processor answers the pass-through as a target of its own.
    SimDrive processor;
    processor.bus = 0;
    processor.target = 14;
    processor.model.enabled = true;
    sim_.controller(0).spec().drives.push_back(processor);
  }
  // Relies on the processor being the last drive in the list, so a test must not append another
  // after the constructor.
  SimTargetModel& processor() { return sim_.controller(0).spec().drives.back().model; }
  // The temporary stream is closed at the end of its statement, so the file is complete before the
  // path is returned. That path leaves out the test root, and reusing a name replaces the earlier
  // content.
  std::string image(const std::string& name, const Bytes& bytes) {
    std::ofstream(root_.file("images/" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return "/images/" + name;
  }
  // The String Out pages sent since the enclosure was made.
  std::vector<Bytes> stringOutPages() {
    std::vector<Bytes> pages;
    for (const auto& page : sim_.controller(0).spec().firmware.enclosures.list.at(0).sentPages) {
      // The first byte is the page code. The emptiness test must come first, since page[0] needs
      // at least one byte.
      if (!page.empty() && page[0] == 0x05) pages.push_back(page);
    }
    return pages;
  }
  // The type is a plain int so that a test can pass a value such as 4, which is refused as
  // unknown. The closing 7 is also the mode the expander test expects in each packet.
  Ret upgrade(QelSES2EnclosureDevice* e, const std::string& path, int type, unsigned long packetSize) {
    return e->upgradeSES2EnclosureFirmware(path.c_str(), EnumSES2EnclosureUpgradeType(type), packetSize, 7);
  }
};

TEST_F(EnclosureFirmwareTest, ExpanderImagesGoInWriteBuffersToTheirBuffer) {
  const Bytes bytes = enclosureImage(10000);
  const std::string path = image("expander.bin", bytes);
  struct Case {
    int type;
    uint8_t bufferId;
  };
  for (const Case& c : {Case{1, kExpectedBufferId}, Case{2, 1}}) {
    SCOPED_TRACE(c.type);
    QelSES2EnclosureDevice* e = enclosure();
    processor().downloads.clear();
    ASSERT_EQ(upgrade(e, path, c.type, 4096).getReturn(), 0);
    const auto& sent = processor().downloads;
    // An ASSERT, because the loop below indexes three entries and must not run on a shorter list.
    ASSERT_EQ(sent.size(), 3u);
    // 10000 bytes in packets of 4096 make two full packets and a last one of 10000 - 8192 = 1808.
    const uint32_t offsets[] = {0, 4096, 8192}, lengths[] = {4096, 4096, 1808};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(sent[i].mode, 7);
      EXPECT_EQ(sent[i].bufferId, c.bufferId);
      EXPECT_EQ(sent[i].offset, offsets[i]);
      EXPECT_EQ(sent[i].length, lengths[i]);
      EXPECT_EQ(sent[i].bytes, Bytes(bytes.begin() + offsets[i], bytes.begin() + offsets[i] + lengths[i]));
    }
    EXPECT_EQ(e->getSESImageBuffer()->Size(), 10000u);
  }
  // An image smaller than a packet goes as one.
  processor().downloads.clear();
  ASSERT_EQ(upgrade(enclosure(), image("small.bin", enclosureImage(100)), 2, 4096).getReturn(), 0);
  ASSERT_EQ(processor().downloads.size(), 1u);
  EXPECT_EQ(processor().downloads[0].length, 100u);
}

TEST_F(EnclosureFirmwareTest, CpldImageGoesInStringOutPagesAndAClosingPage) {
  struct Case {
    size_t imageSize;
    std::vector<Bytes> pages;
  };
  const Bytes ten = enclosureImage(10);
  auto bytesOf = [&](size_t at, size_t n) { return Bytes(ten.begin() + at, ten.begin() + at + n); };
  // Puts the offset in byte 4 and the count in byte 6 and leaves bytes 3 and 5 at zero, so it
  // suits only offsets and counts below 256.
  auto header = [](uint8_t offset, uint8_t count, const Bytes& data) {
    Bytes page = {0x05, 0, 0, 0, offset, 0, count};
    enclosuretest::append(page, data);
    return page;
  };
  // With packets of 4, ten bytes go as 4 + 4 + 2. The closing page has offset 0xFFFF and count 6;
  // it repeats the two bytes of the short packet and fills up with zeros. Eight bytes leave no
  // short packet, so its six data bytes are all zero.
  const Case cases[] = {
      {10,
       {header(0, 4, bytesOf(0, 4)), header(4, 4, bytesOf(4, 4)), header(8, 2, bytesOf(8, 2)),
        Bytes{0x05, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x06, ten[8], ten[9], 0, 0, 0, 0}}},
      {8,
       {header(0, 4, bytesOf(0, 4)), header(4, 4, bytesOf(4, 4)),
        Bytes{0x05, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x06, 0, 0, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imageSize);
    QelSES2EnclosureDevice* e = enclosure();
    // Cleared after the enclosure is made, so that only the upgrade's own pages are compared.
    emp().sentPages.clear();
    const std::string path = image("cpld.bin", Bytes(ten.begin(), ten.begin() + c.imageSize));
    ASSERT_EQ(upgrade(e, path, 3, 4).getReturn(), 0);
    EXPECT_EQ(stringOutPages(), c.pages);
    EXPECT_TRUE(processor().downloads.empty());
  }
}

TEST_F(EnclosureFirmwareTest, FailuresGiveTheirCodeAndSendNothing) {
  const std::string good = image("good.bin", enclosureImage(600));
  const std::string empty = image("empty.bin", {});
  const std::string big = image("big.bin", {});
  // Extends the empty file to 16777217 bytes without writing them. In packets of 65536, the first
  // 256 end at offset 0xFFFFFF, and the last byte would need offset 0x1000000, one more than 24
  // bits can hold.
  ASSERT_EQ(0, ::truncate(root_.file("images/big.bin").c_str(), (16 << 20) + 1));
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int type;
    std::string path;
    unsigned long packetSize;
    int apiCode;
  };
  // Returns a callable that rewrites the configuration page when run. It keeps only the pointer,
  // which is fine for the string literals used here.
  auto productIs = [this](const char* product) {
    return [this, product] {
      emp().pages[0x01] = enclosuretest::configurationPage({{0, {{0x0E, 1}, {0x17, 2}, {0x06, 1}}}}, "ACME", product);
    };
  };
  auto noStatusPage = [this] { emp().pages[0x00] = enclosuretest::page(0x00, 0, {0x00, 0x01, 0x02, 0x04, 0x07}); };
  auto nothing = [] {};
  const Case cases[] = {
      {"virtual SGPIO in lower case", productIs("virtual sgpio"), 2, good, 64, 694},
      {"unknown type", nothing, 4, good, 64, 695},
      {"no download status page", noStatusPage, 1, good, 64, 696},
      {"missing file", nothing, 2, "/images/none.bin", 64, 697},
      {"empty file", nothing, 3, empty, 64, 697},
      {"expander packet size 0", nothing, 1, good, 0, 698},
      {"manufacturing image past the 24-bit offset", nothing, 2, big, 65536, 699},
      {"CPLD packet size 0", nothing, 3, good, 0, 707},
      {"CPLD packet past the 16-bit count", nothing, 3, good, 0x10000, 707},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must run before enclosure(), so that the enclosure object is created from the altered pages.
    c.prepare();
    QelSES2EnclosureDevice* e = enclosure();
    processor().downloads.clear();
    emp().sentPages.clear();
    Ret ret = upgrade(e, c.path, c.type, c.packetSize);
    EXPECT_EQ(ret.getReturn(), -5);
    EXPECT_EQ(ret.getAPIReturn(), c.apiCode);
    EXPECT_TRUE(processor().downloads.empty());
    EXPECT_TRUE(stringOutPages().empty());
    // The pages outlive the row, so both are put back; otherwise the SGPIO name or the missing
    // 0x0E would fail later rows for the wrong reason. The second pair of parentheses runs the
    // returned callable at once.
    productIs("JB-4000")();
    emp().pages[0x00] = enclosuretest::page(0x00, 0, {0x00, 0x01, 0x02, 0x04, 0x07, 0x0E});
  }
  const std::string log = errorLog();
  // The text is matched literally, so its spelling has to stay the same as in the logged message.
  EXPECT_NE(log.find("*** REZ API Error: Invalid Upgrade Type specifed. rezStatus=695 ***"), std::string::npos);
  EXPECT_NE(log.find("Upgrade Type = 4"), std::string::npos);
}

TEST_F(EnclosureFirmwareTest, APacketTheProcessorDoesNotTakeWhollyStopsTheTransfer) {
  const std::string path = image("fw.bin", enclosureImage(10000));
  QelSES2EnclosureDevice* e = enclosure();
  // Queued after the enclosure exists, so that the upgrade is what uses them. Both are gone
  // afterwards and no download is recorded, so the 10000-byte image stops at its first packet with
  // 698, the code also given for an expander packet size of 0.
  processor().outcomes.push_back(simRequestStatusOutcome(1));
  processor().outcomes.push_back(simRequestStatusOutcome(0x12));
  Ret ret = upgrade(e, path, 1, 4096);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 698);
  EXPECT_TRUE(processor().outcomes.empty());
  EXPECT_TRUE(processor().downloads.empty());
  EXPECT_NE(errorLog().find("*** REZ API Error: Qualifier  =  rezStatus=0 ***"), std::string::npos);
}

}  // namespace
}  // namespace qeltest
