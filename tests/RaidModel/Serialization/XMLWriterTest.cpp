/*
 * Runs the XML and CSV writers against a caller's char pointer and compares the exact text they
 * produce. Most cases go through written(), which gives a lambda a fresh writer and returns a copy
 * of its text; the growth, failure and CSV cases hold writer and pointer themselves, because they
 * check sizes or state between calls. The pointer given at construction is the shared state: the
 * writer redirects it whenever its block moves and releases the block at its own end, so the text
 * has to be read while the writer lives.
 */
#include "RaidModel/Serialization/XMLWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <functional>
#include <memory>
#include <string>

#include "RaidLib/Util/Addr.h"
#include "RaidModel/Serialization/CSVWriter.h"
#include "tests/support/TestNode.h"

// Lets the allocation-failure case ask for an impossible block and get null.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() { return "allocator_may_return_null=1"; }

using namespace STORLIB_NS;
using testsupport::TestNode;

namespace {

// Returns a copy because the writer releases its text when it goes out of scope here; handing back
// the raw pointer would leave it dangling. A lambda that appends nothing can leave the pointer
// null, which counts as length 0 and comes back as an empty string.
std::string written(const std::function<void(XMLWriter&)>& write) {
  char* text = nullptr;
  XMLWriter w(&text);
  write(w);
  // The text's length is the writer's count: the hand-over copies and logs
  // that many bytes without measuring the text again.
  EXPECT_EQ(text == nullptr ? 0u : std::strlen(text), w.getStrSize());
  return text == nullptr ? std::string() : std::string(text);
}

}  // namespace

// Each row gets its own writer, so the expected text is the whole output, leading space included.
// The 32-bit rows show truncation: (1 << 32) - 7 has the low half 0xfffffff9, which reads as -7
// when signed, while writeU64 keeps 4294967301 in full. A tab passes through writeChar as it is,
// but writeString turns it into DELIM.
TEST(XMLWriter, ValueFormats) {
  // Has to be a writable array, since writeASCIIString edits the caller's text. The byte 0xe9
  // without its top bit is 0x69, the letter i, hence "cafi".
  char ascii[] = "caf\xe9";
  // Where char is signed, 0xff is a negative value; the binary row expects plain "ff", so the byte
  // must not be sign-extended on its way to hex.
  const char bytes[] = {0x0a, static_cast<char>(0xff)};
  struct Case {
    const char* name;
    std::function<void(XMLWriter&)> write;
    const char* expected;
  } cases[] = {
      {"bool", [](XMLWriter& w) { w.writeBool("a", true); w.writeBool("b", false); }, " a=\"true\" b=\"false\""},
      {"int", [](XMLWriter& w) { w.writeInt("v", -42); }, " v=\"-42\""},
      {"uint", [](XMLWriter& w) { w.writeUInt("v", 4294967295u); }, " v=\"4294967295\""},
      {"short", [](XMLWriter& w) { w.writeShort("v", -32768); }, " v=\"-32768\""},
      {"ushort", [](XMLWriter& w) { w.writeUShort("v", 65535); }, " v=\"65535\""},
      {"long keeps low 32 bits", [](XMLWriter& w) { w.writeLong("v", (1L << 32) - 7); }, " v=\"-7\""},
      {"ulong keeps low 32 bits", [](XMLWriter& w) { w.writeULong("v", (1UL << 32) + 5); }, " v=\"5\""},
      {"hex", [](XMLWriter& w) { w.writeUIntHex("v", 255); w.writeUIntHex("z", 0); }, " v=\"0xff\" z=\"0x0\""},
      {"u64", [](XMLWriter& w) { w.writeU64("v", (1ULL << 32) + 5); w.writeU64("m", ULLONG_MAX); },
       " v=\"4294967301\" m=\"18446744073709551615\""},
      {"i64", [](XMLWriter& w) { w.writeI64("v", -1); w.writeI64("m", LLONG_MIN); },
       " v=\"-1\" m=\"-9223372036854775808\""},
      {"blockT", [](XMLWriter& w) { w.writeBlockT("v", 0x7fffffffffffffffULL); }, " v=\"9223372036854775807\""},
      {"float", [](XMLWriter& w) { w.writeFloat("v", 1.5f); }, " v=\"1.500000\""},
      {"double", [](XMLWriter& w) { w.writeDouble("v", -2.25); }, " v=\"-2.250000\""},
      {"three decimals", [](XMLWriter& w) { w.writeDoubleToThreeDecimal("v", 3.14159); }, " v=\"3.142\""},
      {"huge double", [](XMLWriter& w) { w.writeDouble("v", 1e20); }, " v=\"100000000000000000000.000000\""},
      {"chars", [](XMLWriter& w) { w.writeChar("t", '\t'); w.writeChar("l", '<'); w.writeUChar("q", '"'); },
       " t=\"\t\" l=\"&lt;\" q=\"&quot;\""},
      {"NUL char", [](XMLWriter& w) { w.writeChar("z", '\0'); w.writeUChar("y", 0); }, " z=\"\" y=\"\""},
      {"string escapes", [](XMLWriter& w) { w.writeString("s", "a<b&c\"d'e>f\tg\r\n\xe9"); },
       " s=\"a&lt;b&amp;c&quot;d&apos;e&gt;fDELIMgDELIMDELIM\xe9\""},
      // The control range's first and last characters; the space after it is text.
      {"control range bounds", [](XMLWriter& w) { w.writeString("s", "\x01" "a\x1f" " b"); },
       " s=\"DELIMaDELIM b\""},
      {"empty and null strings", [](XMLWriter& w) { w.writeString("e", ""); w.writeString("n", nullptr); },
       " e=\"\" n=\"\""},
      {"ascii string", [&](XMLWriter& w) { w.writeASCIIString("s", ascii); }, " s=\"cafi\""},
      {"binary", [&](XMLWriter& w) { w.writeBinary("b", bytes, 2); w.writeBinary("e", bytes, 0); },
       " b=\"0a ff\" e=\"\""},
      {"raw and tags", [](XMLWriter& w) { w.writeRawString(nullptr); w.writeRawString(""); w.addTag("<x"); w.writeRawString("/>"); },
       "<x/>"},
  };
  // The row's name is added to a failure, as the line number is the same for all rows. The check
  // after the loop depends on the ASCII row having run, because that row's lambda holds the array
  // by reference.
  for (const Case& c : cases) EXPECT_EQ(written(c.write), c.expected) << c.name;
  EXPECT_STREQ(ascii, "cafi");  // the caller's text was changed in place
}

// An ID of 0x7fffffff counts as not set: the short forms leave it out, while writeAddrAll prints
// it as 2147483647, or as the 64-bit maximum for the chunk. Zero is a real ID and is written.
TEST(XMLWriter, Addresses) {
  const Addr controller(3);
  // The arguments follow the order of the writeAddrAll attributes, after the type: controller 1,
  // no array, logical drive 2, no channel or device, chunk 5, no item or PHY. Only the set ones
  // appear in the element.
  Addr2 typed(STORLIB_QEL, 1, 0x7fffffff, 2, 0x7fffffff, 0x7fffffff, 5, 0x7fffffff, 0x7fffffff);
  Addr2 untyped;
  untyped.adapterID = 0;
  EXPECT_EQ(written([&](XMLWriter& w) { w.writeAddr(controller); }), " controllerID=\"3\"");
  EXPECT_EQ(written([&](XMLWriter& w) { w.writeAddrDefinedIDsOnly(controller); }), " controllerID=\"3\"");
  EXPECT_EQ(written([&](XMLWriter& w) { w.writeAddrAll(controller); }),
            " controllerID=\"3\" arrayID=\"2147483647\" logicalDriveID=\"2147483647\" channelID=\"2147483647\""
            " deviceID=\"2147483647\" chunkID=\"9223372036854775807\" itemID=\"2147483647\" phyID=\"2147483647\"");
  EXPECT_EQ(written([&](XMLWriter& w) { w.writeObject(typed); }),
            "<Addr storlibType=\"9\" controllerID=\"1\" logicalDriveID=\"2\" chunkID=\"5\"/>");
  EXPECT_EQ(written([&](XMLWriter& w) { w.writeObject(untyped); }), "<Addr controllerID=\"0\"/>");
  // The 33 characters are exactly the two attributes compared, 16 for storlibType and 17 for
  // controllerID. A type of 0 is printed here, though writeObject above leaves it out.
  EXPECT_EQ(written([&](XMLWriter& w) { w.writeAddr2All(untyped); }).substr(0, 33), " storlibType=\"0\" controllerID=\"0\"");
  EXPECT_EQ(written([&](XMLWriter& w) { w.writeObject(static_cast<const Addr&>(controller)); }),
            "<Addr controllerID=\"3\"/>");
}

namespace {

// Fills the writer's block to the brim, once per expected size, each time
// with a letter of its own, so that a block holding an older text shows.
void growThrough(XMLWriter& w, char*& text, std::string& expectedText, std::initializer_list<uint64_t> sizes) {
  for (uint64_t size : sizes) {
    // The letter runs from c to v, chosen by the length so far: at 511 characters, 511 % 20 is 11,
    // which gives n.
    const char letter = static_cast<char>('c' + expectedText.size() % 20);
    // Fills the block to its last byte and leaves no room for the terminating NUL, so this append
    // must grow it. With 511 characters in 1024 bytes the piece is 513 long, the text becomes 1024
    // and the block 2048.
    const std::string piece(w.getBuffSize() - w.getStrSize(), letter);
    w.addTag(piece.c_str());
    expectedText += piece;
    EXPECT_EQ(w.getBuffSize(), size);
    // Growth can move the text, so the caller's pointer must match the writer's own after each
    // append.
    EXPECT_EQ(text, w.pBuffer);
    EXPECT_EQ(std::strlen(text), w.getStrSize());
  }
  EXPECT_FALSE(w.failed());
  EXPECT_EQ(std::string(text), expectedText);
}

}  // namespace

TEST(XMLWriter, BufferGrowthKeepsTheCallersPointerCurrent) {
  char* text = nullptr;
  // Held by pointer so that the writer can be destroyed in mid-test, before the second one is
  // tried.
  auto w = std::make_unique<XMLWriter>(&text);
  EXPECT_EQ(w->getBuffSize(), 0u);
  w->addTag(std::string(510, 'a').c_str());
  EXPECT_EQ(w->getBuffSize(), 512u);
  EXPECT_EQ(text, w->pBuffer);
  // With this letter the text and its NUL would fill 512 bytes exactly, yet the block already
  // grows: the writer keeps one byte more than the text needs.
  w->addTag("b");
  EXPECT_EQ(w->getStrSize(), 511u);
  EXPECT_EQ(w->getBuffSize(), 1024u);
  EXPECT_EQ(text, w->pBuffer);
  std::string expectedText = std::string(510, 'a') + "b";
  // The block doubles up to 131072 bytes and from there on grows by 65536 at a time.
  growThrough(*w, text, expectedText, {2048, 4096, 8192, 16384, 32768, 65536, 131072, 196608, 262144});
  w.reset();  // releases the text (ASan reports a leak otherwise)

  // A block the caller held is taken over and released at the first append.
  char* held = new char[8];
  XMLWriter takeOver(&held);
  // The old block must come from new[] and now belongs to the writer; the test may not delete it,
  // and the pointer leads to the writer's block afterwards.
  takeOver.addTag("x");
  EXPECT_STREQ(held, "x");
}

// A large block outlives its writer for the next text on the thread; the
// sizes and the text stay those of a fresh block, whether the next text is
// smaller than the kept block or outgrows it.
TEST(XMLWriter, ALargeReleasedBlockServesTheNextTextUnchanged) {
  // Row order matters: the first row leaves a block of 393216 bytes, the second stays below that,
  // the third goes beyond it to 524288, and the last needs very little. The sizes expected are the
  // same steps in each row, however large the kept block is.
  const std::initializer_list<uint64_t> bySize[] = {
      {1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 196608, 262144, 327680, 393216},
      {1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 196608},
      {1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 196608, 262144, 327680, 393216, 458752, 524288},
      {1024, 2048},
  };
  for (const auto& sizes : bySize) {
    char* text = nullptr;
    XMLWriter w(&text);
    // One letter has to be written first, because an empty writer has size 0 and growThrough would
    // then compute an empty piece. It brings a block of 512, so the first piece is 511 long.
    std::string expectedText = "a";
    w.addTag("a");
    growThrough(w, text, expectedText, sizes);
  }
}

TEST(XMLWriter, AllocationFailureIsRecordedAndLeavesTheText) {
  char* text = nullptr;
  XMLWriter w(&text);
  w.writeInt("a", 1);
  const char byte = 0;
  // Each byte takes two digits and a separator, hence three times 2^40. Only one byte really
  // exists behind the pointer, so the writer must fail before it reads any further.
  w.writeBinary("huge", &byte, 1UL << 40);  // would need 3 TiB
  EXPECT_TRUE(w.failed());
  // The attribute is refused as a whole: not even its name or opening quote is left behind the
  // earlier text.
  EXPECT_STREQ(text, " a=\"1\"");

  char* csvText = nullptr;
  CSVWriter csv(&csvText);
  EXPECT_FALSE(csv.failed());
}

TEST(XMLWriter, Trees) {
  // The root lives on the stack and its descendants on the heap, so the children are deleted
  // through the root before the test ends.
  TestNode root("TestRoot", "Root");
  auto* child = new TestNode("TestChild", "Child");
  auto* connector = new TestNode("SASConnector", "SASConnector");
  auto* below = new TestNode("TestChild", "Child");
  child->addr2.storlibType = STORLIB_QEL;
  child->addr2.adapterID = 0;
  // Puts a plain node below the connector, to show whether a tree form drops the connector alone
  // or everything under it.
  connector->addChild(below);
  root.addChild(child);
  root.addChild(connector);

  EXPECT_EQ(written([&](XMLWriter& w) { w.writeTree(root); }),
            "<Root typeName=\"TestRoot\" attachmentType=\"none\">\n"
            "    <Child typeName=\"TestChild\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\"/>\n"
            "    <SASConnector typeName=\"SASConnector\" attachmentType=\"none\">\n"
            "        <Child typeName=\"TestChild\" attachmentType=\"none\"/>\n"
            "    </SASConnector>\n"
            "</Root>\n");
  // This form leaves out attachmentType and also the connector together with its subtree, so the
  // second Child is missing.
  EXPECT_EQ(written([&](XMLWriter& w) { w.writeUserConfigTree(&root); }),
            "<Root typeName=\"TestRoot\">\n"
            "    <Child typeName=\"TestChild\" storlibType=\"9\" controllerID=\"0\"/>\n"
            "</Root>\n");
  EXPECT_EQ(written([&](XMLWriter& w) { w.writeObject(root); }),
            "<Root typeName=\"TestRoot\" attachmentType=\"none\"/>");
  root.deleteAllChildren();
}

TEST(XMLWriter, IndentationStopsAtTheScratchWidth) {
  TestNode root;
  RaidObject* parent = &root;
  // Builds a single chain, each node the only child of the one before, with the root as level 0
  // and a leaf at level 17.
  for (int level = 1; level <= 17; ++level) {
    auto* node = new TestNode;
    parent->addChild(node);
    parent = node;
  }
  const std::string text = written([&](XMLWriter& w) {
    w.writeTree(root);
    // Checked inside the lambda, while the writer exists: the indent must be back at zero once the
    // tree is closed.
    EXPECT_EQ(w.indent, 0u);
  });
  // Left without its ending, since inner nodes close with > and the leaf with />.
  const std::string node = "<Node typeName=\"TestNode\" attachmentType=\"none\"";
  // Four spaces a level give 60 here; level 16 would need 64 but stops at 62. The newline in front
  // makes the count exact, as 60 spaces would also be found inside 62.
  EXPECT_NE(text.find("\n" + std::string(60, ' ') + node + ">\n"), std::string::npos);     // level 15
  EXPECT_NE(text.find("\n" + std::string(62, ' ') + node + ">\n"), std::string::npos);     // level 16
  EXPECT_NE(text.find("\n" + std::string(62, ' ') + node + "/>\n"), std::string::npos);    // level 17
  EXPECT_NE(text.find("\n" + std::string(61, ' ') + "</Node>\n"), std::string::npos);      // level 16
  EXPECT_EQ(text.find(std::string(63, ' ')), std::string::npos);
  root.deleteAllChildren();
}

// Each number ends in a comma, while raw strings go out as they are and a null one adds nothing.
// As in the XML writer, writeULong keeps the low 32 bits, so 2^32 + 5 becomes 5, and writeU64
// keeps them all.
TEST(CSVWriter, CommaTerminatedValues) {
  char* text = nullptr;
  CSVWriter w(&text);
  w.writeInt(-3);
  w.writeUInt(1);
  w.writeUInt(2);
  w.writeULong((1UL << 32) + 5);
  w.writeU64((1ULL << 32) + 5);
  w.writeRawString(nullptr);
  w.writeRawString("\n");
  EXPECT_STREQ(text, "-3,1,2,5,4294967301,\n");
  EXPECT_EQ(w.getBuffSize(), 512u);
}
