/*
 * Checks two byte containers for what happens to content and ownership when they are resized,
 * copied or pointed at other memory. Buffer holds its own copy of the bytes and can dump them as
 * text. DynamicBuffer either owns its block or is attached to one of the caller's, and its
 * preserving calls carry a given number of leading bytes over to the new block. A refused request
 * throws and must leave the old block in place.
 */
#include "RaidLib/Util/Buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RaidLib/Util/DynamicBuffer.h"

using namespace STORLIB_NS;

namespace {

// The member pointer lets both dump methods share this capture. The text is read only after fclose
// has completed it.
std::string captured(void (Buffer::*print)(FILE*) const, const Buffer& buffer) {
  char* text = nullptr;
  size_t length = 0;
  FILE* stream = open_memstream(&text, &length);
  (buffer.*print)(stream);
  std::fclose(stream);
  std::string result(text, length);
  std::free(text);
  return result;
}

// The vector dies on return, so this relies on Buffer copying the bytes.
Buffer bytes(std::vector<unsigned char> v) { return Buffer(v.size(), v.data()); }

}  // namespace

// Bytes 41 42 43 44 form the word 44434241, and the text column follows the same order, "DCBA". A
// short last word shows dashes for its missing bytes, unprintable bytes show as spaces, and an
// empty buffer still prints one line.
TEST(Buffer, DumpsAsLittleEndianWordsAndRawHex) {
  struct Case {
    std::vector<unsigned char> bytes;
    const char* print;
    const char* raw;
  } cases[] = {
      {{}, "0000: -------- :     \n", ""},
      {{0x41, 0x42, 0x43, 0x44, 0x45}, "0000: 44434241 : DCBA\n0004: ------45 :    E\n", "41 42 43 44 45 "},
      {{0x00, 0x7f, 0x20, 0x7e}, "0000: 7e207f00 : ~   \n", "00 7f 20 7e "},
  };
  for (const Case& c : cases) {
    Buffer b = bytes(c.bytes);
    EXPECT_EQ(captured(&Buffer::Print, b), c.print);
    EXPECT_EQ(captured(&Buffer::RawHexPrint, b), c.raw);
  }
}

TEST(Buffer, ConstructionCopyAndEquality) {
  unsigned char src[] = {1, 2, 3, 4};
  // A size without a source, or a source without a size, gives an empty buffer; a size alone gives
  // zeroed bytes.
  EXPECT_EQ(Buffer(4, nullptr).Size(), 0u);
  EXPECT_EQ(Buffer(0, src).Ptr(), nullptr);
  EXPECT_EQ(Buffer(3).getByte(2), 0);

  Buffer a(4, src);
  src[0] = 9;  // the buffer holds its own copy
  EXPECT_EQ(a.getByte(0), 1);
  EXPECT_EQ(a.getByte(3), 4);
  // Index 4 is one past the end and reads as 0.
  EXPECT_EQ(a.getByte(4), 0);

  Buffer copy(a);
  EXPECT_NE(copy.Ptr(), a.Ptr());
  EXPECT_TRUE(copy == a);
  copy.Ptr()[1] = 7;
  EXPECT_TRUE(copy != a);
  EXPECT_TRUE(Buffer() == Buffer(0));

  // src now begins with 9, so the two differ until the assignment.
  Buffer same(4, src);
  unsigned char* block = same.Ptr();
  same = a;  // equal sizes reuse the block
  EXPECT_EQ(same.Ptr(), block);
  EXPECT_TRUE(same == a);
  same = same;
  EXPECT_TRUE(same == a);

  Buffer other(9);
  other = a;
  EXPECT_EQ(other.Size(), 4u);
  EXPECT_TRUE(other == a);
  other = Buffer();
  EXPECT_EQ(other.Size(), 0u);
  EXPECT_EQ(other.Ptr(), nullptr);
}

TEST(Buffer, AllocPreservesTheLeadingBytes) {
  Buffer b = bytes({1, 2, 3, 4});
  ASSERT_NE(b.Alloc(8, true), nullptr);
  // Growing fills the new bytes with zeros; shrinking to 2 keeps just the first two.
  EXPECT_TRUE(b == bytes({1, 2, 3, 4, 0, 0, 0, 0}));
  b.Alloc(2, true);
  EXPECT_TRUE(b == bytes({1, 2}));
  b.Clear();
  EXPECT_TRUE(b == bytes({0, 0}));
  EXPECT_EQ(b.Alloc(0, true), nullptr);
  EXPECT_EQ(b.Size(), 0u);
  b.Clear();  // nothing to clear
  unsigned char* fresh = b.Alloc(3, false);
  EXPECT_EQ(fresh, b.Ptr());
  EXPECT_EQ(b.Size(), 3u);
}

TEST(DynamicBuffer, GrowsKeepingThePrefixAndRefusesWhatDoesNotFit) {
  DynamicBuffer d(8);
  EXPECT_TRUE(d.isOwned());
  for (int i = 0; i < 8; ++i) d.data[i] = static_cast<unsigned char>(i + 1);

  // Growing keeps the whole content.
  d.AllocAndPreserve(64, 0xFFFFFFFF);
  ASSERT_EQ(d.size, 64u);
  // The request to keep 0xFFFFFFFF bytes is cut to the 8 that exist, so it fits in 64 and is not
  // refused.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d.data[i], i + 1);

  // A kept prefix larger than the new block: code 2, nothing changed.
  unsigned char* before = d.data;
  // Keeping 8 bytes in a block of 4, or 1 in a block of 0, cannot fit.
  struct Refused {
    unsigned long size;
    unsigned long keep;
  } refused[] = {{4, 8}, {0, 1}};
  for (const Refused& r : refused) {
    try {
      d.AllocAndPreserve(r.size, r.keep);
      ADD_FAILURE() << "no exception for " << r.size << "/" << r.keep;
    } catch (const DynamicBufferException& e) {
      EXPECT_EQ(e.code, 2);
    }
    EXPECT_EQ(d.data, before);
    EXPECT_EQ(d.size, 64u);
    EXPECT_EQ(d.data[7], 8);
  }

  // Shrinking with a prefix that fits.
  d.AllocAndPreserve(3, 3);
  EXPECT_EQ(d.size, 3u);
  EXPECT_EQ(d.data[2], 3);
  d.AllocAndPreserve(0, 0);
  EXPECT_TRUE(d.isEmpty());
  EXPECT_EQ(d.size, 0u);
  EXPECT_FALSE(d.isOwned());
}

TEST(DynamicBuffer, AttachedBlocksAreNeverFreed) {
  unsigned char caller[16] = {};
  {
    DynamicBuffer d(caller, sizeof caller);
    EXPECT_EQ(d.data, caller);
    EXPECT_FALSE(d.isOwned());
    d.data[0] = 'x';
  }  // the destructor leaves the caller's block alone (ASan would object otherwise)
  EXPECT_EQ(caller[0], 'x');

  // A null block counts as empty whatever size is given with it.
  DynamicBuffer empty(nullptr, 10);
  EXPECT_TRUE(empty.isEmpty());

  DynamicBuffer owning(4);
  owning.Attach(nullptr, 10);  // frees the owned block
  EXPECT_TRUE(owning.isEmpty());

  // Growing an attached block copies it into an owned one.
  DynamicBuffer d(caller, 4);
  d.AllocAndPreserve(32, 4);
  EXPECT_TRUE(d.isOwned());
  EXPECT_NE(d.data, caller);
  EXPECT_EQ(d.data[0], 'x');
}

TEST(DynamicBuffer, AttachAndPreserveMovesTheKeptBytes) {
  DynamicBuffer d(6);
  std::memcpy(d.data, "abcdef", 6);
  unsigned char target[8] = {};
  EXPECT_EQ(d.AttachAndPreserve(target, sizeof target, 4), nullptr);
  EXPECT_EQ(d.data, target);
  EXPECT_FALSE(d.isOwned());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 4), "abcd");

  // Four bytes do not fit in two, so the call throws and the buffer stays attached to target.
  unsigned char small[2] = {};
  EXPECT_THROW(d.AttachAndPreserve(small, sizeof small, 4), DynamicBufferException);
  EXPECT_EQ(d.data, target);
  EXPECT_THROW(d.AttachAndPreserve(nullptr, 0, 1), DynamicBufferException);
  // With nothing to keep this does not throw, but it does not detach either, unlike Attach with a
  // null block.
  EXPECT_EQ(d.AttachAndPreserve(nullptr, 0, 0), nullptr);
  EXPECT_EQ(d.data, target);

  // Overlapping move within the same memory.
  unsigned char block[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
  // Source bytes 2 to 7 and destination bytes 0 to 5 share memory, so the move has to allow for
  // overlap to give "345678".
  DynamicBuffer over(block + 2, 6);
  over.AttachAndPreserve(block, 8, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 6), "345678");
}

// Attaching normally frees the owned block. When the new pointer is that same block, it must be
// kept and stay owned, or the buffer would point at freed memory.
TEST(DynamicBuffer, ReattachingTheOwnedBlockKeepsIt) {
  DynamicBuffer d(16);
  d.data[0] = 5;
  d.Attach(d.data, 8);
  EXPECT_TRUE(d.isOwned());
  EXPECT_EQ(d.data[0], 5);
  d.AttachAndPreserve(d.data, 8, 8);
  EXPECT_TRUE(d.isOwned());
  EXPECT_EQ(d.data[0], 5);
}
