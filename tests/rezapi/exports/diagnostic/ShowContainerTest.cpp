// The container dump: golden texts of a small configuration and of
// containers above 64, and each container shown once after the headings.

#include <gtest/gtest.h>

#include "tests/rezapi/exports/diagnostic/DiagnosticFixture.h"

namespace diagnostictest {
namespace {

// Checks the container and partition dumps character by character against golden text. A test
// opens a simulated controller, writes partition entries with put and lists the containers that
// refer to them. It then prints through dump, which walks the whole controller, or through
// MSC_ShowContainer, which starts at one container. The printed pieces are gathered in a Printed
// and compared as one string. The expected texts are built from shared strings for the headings,
// the end of a member line and the blank lead of a further member, so a changed column shows up in
// several tests at once.
const std::string kHeadings =
    "               TOTAL        REZ              CHUNK  SCSI       PARTI                                          "
    "               SLICE            USER\n"
    "CONTR TYPE     SIZE   PROT  LOCK SIZE        SIZE  B:T:L SLICE TION  DATE     TIME     SERIAL NUMBER       BN   "
    "A           OFFSET     R5     FLAG\n"
    "----- ------  ------- ----  ---- -----  ---------- ----- ----- ----- -------- -------- ------------------- ---- - "
    "------------------ ---------- -- ----\n";
// The offset 0x80 is 128, the start block given to the members, so this ending fits only members
// that start at block 128.
const std::string kStamp = "    3/14/24 13:45:50 ABCD-1234-0001-0002 0007 1 0x0000000000000080    0000\n";
// Stands in for the container columns on the second and later member lines. After 39 blanks the
// member size takes 12 characters and ends at column 51, the same column as on the container's
// first line.
const std::string kLead39(39, ' ');

TEST_F(DiagnosticTest, ContainersOfASmallConfiguration) {
  openController(0);
  SimContainerSetup& s = setup(0);
  put(s, 1, member(0, 128, kGb, 1, 0, 1, 0));
  put(s, 2, member(1, 128, 2 * kGb, 2, 1, 2, 0));
  put(s, 3, member(2, 128, 2 * kGb, 2, 1, 2, 1));
  s.containers = {container(0, 0x100, 1), container(1, 0x101, 2)};
  s.containers[0].locked = true;
  s.containers[1].blocks = 2 * kGb;
  Printed printed;
  ASSERT_EQ(1u, dump(0, DUMP_CONTAINERS, printed));
  // A blank line follows each container and two more newlines close the dump. The mirror's second
  // member has no container columns of its own, only the blank lead.
  EXPECT_EQ(kHeadings +
                "0     VOLUME  1024MB   RW    YES             1024MB 0:0:0   0     1" + kStamp + "\n" +
                "1     MIRROR     2GB   RO    NO                 2GB 0:1:0   1     2" + kStamp +
                kLead39 + "         2GB 0:2:0   2     3" + kStamp + "\n" + "\n\n",
            printed.text());
}

TEST_F(DiagnosticTest, ContainersAbove64AreEachShown) {
  openController(0);
  SimContainerSetup& s = setup(0);
  SimPartition a = member(0, 128, 3 * kGb, 3, 70, 2, 0);
  SimPartition b = member(1, 128, 3 * kGb, 3, 70, 2, 1);
  // The chunk size is given in blocks: 128 blocks of 512 bytes print as 64KB.
  a.u32(92, 128);
  b.u32(92, 128);
  put(s, 1, a);
  put(s, 2, b);
  // Two blocks above kGb, so the size is no longer a whole number of megabytes: it prints as 1.0GB
  // where kGb alone prints as 1024MB.
  put(s, 3, member(2, 128, kGb + 2, 1, 102, 1, 0));
  // 70 and 102 fell on one bit of the older 96-bit set.
  s.containers = {container(70, 0x170, 3), container(102, 0x1A2, 1)};
  Printed printed;
  ASSERT_EQ(1u, dump(0, DUMP_CONTAINERS, printed));
  // The stripe's 6GB is its two 3GB members together. A three-digit number is one wider than the
  // number column, so the line of container 102 sits one place further right.
  EXPECT_EQ(kHeadings +
                "70    STRIPE     6GB   RW    NO  64KB           3GB 0:0:0   0     1" + kStamp +
                kLead39 + "         3GB 0:1:0   1     2" + kStamp + "\n" +
                "102    VOLUME   1.0GB   RW    NO               1.0GB 0:2:0   2     3" + kStamp + "\n" + "\n\n",
            printed.text());
}

// A controller that announces a count far past the last container number
// gets the same dump, in the time of the numbers that exist.
TEST_F(DiagnosticTest, AnAnnouncedContainerCountPastTheLastNumberEndsAtTheLastNumber) {
  openController(0);
  SimContainerSetup& s = setup(0);
  put(s, 1, member(0, 128, kGb, 1, 0, 1, 0));
  s.containers = {container(0, 0x100, 1)};
  Printed announced;
  ASSERT_EQ(1u, dump(0, DUMP_CONTAINERS, announced));
  // Only the announced count changes between the two dumps, so a difference in the text can come
  // from nothing else.
  sim_.controller(0).spec().firmware.containerCount = 0xFFFFFFFF;
  Printed hostile;
  ASSERT_EQ(1u, dump(0, DUMP_CONTAINERS, hostile));
  EXPECT_EQ(announced.text(), hostile.text());
}

TEST_F(DiagnosticTest, AContainerIsShownOnceAfterTheHeadings) {
  openController(0);
  SimContainerSetup& s = setup(0);
  put(s, 1, member(0, 128, kGb, 1, 5, 1, 0));
  s.containers = {container(5, 0x105, 1)};
  Printed printed;
  EXPECT_EQ(1, MSC_ShowContainer(ctx_, collect, &printed, 5, 1, 0));
  const size_t shown = printed.pieces.size();
  // With 0 in place of the 1 for headings, a container already shown returns 0 and prints nothing,
  // hence the unchanged piece count.
  EXPECT_EQ(0, MSC_ShowContainer(ctx_, collect, &printed, 5, 0, 0));
  EXPECT_EQ(shown, printed.pieces.size());
  EXPECT_EQ(0, MSC_ShowContainer(ctx_, collect, &printed, 6, 0, 0));
  EXPECT_EQ(0, MSC_ShowContainer(ctx_, collect, &printed, 256, 0, 0));
  // Asking for the headings starts afresh: container 5 counts as not yet shown and is printed
  // again.
  EXPECT_EQ(1, MSC_ShowContainer(ctx_, collect, &printed, 5, 1, 0));
  // Not nested: three blanks before the number.
  EXPECT_NE(std::string::npos, printed.text().find("   5  VOLUME  1024MB   RW    NO "));
}

TEST_F(DiagnosticTest, AContainerOfContainersShowsTheContainersBelowIt) {
  openController(0);
  SimContainerSetup& s = setup(0);
  put(s, 1, member(0, 128, 2 * kGb, 1, 1, 1, 0));
  put(s, 2, member(1, 128, 2 * kGb, 1, 2, 1, 0));
  // The stripe's members lie on containers 1 and 2 (start 0, device = container).
  put(s, 3, member(1, 0, 2 * kGb, 3, 3, 2, 0).u32(92, 128));
  put(s, 4, member(2, 0, 2 * kGb, 3, 3, 2, 1).u32(92, 128));
  s.containers = {container(1, 0x101, 1), container(2, 0x102, 1), container(3, 0x103, 3)};
  Printed printed;
  EXPECT_EQ(1, MSC_ShowContainer(ctx_, collect, &printed, 3, 1, 0));
  // One call prints the stripe and then the two volumes it lies on, indented by three. There are
  // no blank lines between or after them, unlike in the full dump.
  EXPECT_EQ(kHeadings + "3     STRIPE     4GB         NO  64KB\n" +
                "   1  VOLUME     2GB   RW    NO                 2GB 0:0:0   0     1" + kStamp +
                "   2  VOLUME     2GB   RW    NO                 2GB 0:1:0   1     2" + kStamp,
            printed.text());
}

TEST_F(DiagnosticTest, SnapshotLine) {
  openController(0);
  // No partition entry is written for this container, so its line stands alone, without member
  // columns.
  setup(0).containers = {container(9, 0x109, 5)};
  Printed printed;
  EXPECT_EQ(1, MSC_ShowContainer(ctx_, collect, &printed, 9, 1, 1));
  EXPECT_EQ(kHeadings + "9       SSRW     0KB       NO              SNAPSHOT(rw:0 ro:0 original:0)\n", printed.text());
}

TEST_F(DiagnosticTest, PartitionTableListsEveryEntryAndTheFreeSpace) {
  openController(0);
  SimContainerSetup& s = setup(0);
  put(s, 1, member(0, 128, kGb, 1, 0, 1, 0).u32(132, 1).u8(118, 0x5A));
  s.containers = {container(0, 0x100, 1)};
  Printed printed;
  ASSERT_EQ(1u, dump(0, DUMP_PARTITIONS, printed));
  const std::string text = printed.text();
  EXPECT_EQ(0u, text.find("Partitions:5\n"));
  EXPECT_NE(std::string::npos,
            text.find(" 1                      128                  2097152   0  CNF:??   1 65535   0   0   0    1  V"
                      "  0 RW      0x00 MEM  3/14/24 13:45:50 ABCD-1234-0001-0002 0007 1\n"));
  // Free space starts where the only member ends: 128 + 2097152 = 2097280. Its length, 14680064,
  // is seven times kGb.
  EXPECT_NE(std::string::npos, text.find("NA                  2097280                 14680064   0 (Free Space)\n"));
  EXPECT_EQ(text.size() - 2, text.rfind("\n\n"));
}

}  // namespace
}  // namespace diagnostictest
