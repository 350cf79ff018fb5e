/*
 * Pins down how controller addresses are classified, copied, compared, collected and printed. An
 * address is a set of identifiers, each either set or holding an unset value, and its type follows
 * from which of them are set. Addr2 adds a library type that has to be known before the address is
 * valid. Copy construction and assignment treat the chunk and phy identifiers differently, and the
 * collections and the test tables here depend on that difference.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "RaidLib/Util/Addr.h"

using namespace STORLIB_NS;

namespace {

// Short names for the long argument lists. The order is adapter, array, logical drive, channel,
// device, chunk, item, phy; only the chunk, in sixth place, takes the wider UC.
const STORID_T U = STORID_UNSET;
const BLOCK_T UC = BLOCK_UNSET;

// The stream's text and size are complete only once it is closed, so fclose comes before the
// string is built. The block was allocated by open_memstream and must be released with free.
std::string debugText(const Addr& a) {
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  a.debug(stream);
  fclose(stream);
  std::string out(text, size);
  free(text);
  return out;
}

// A separate overload, so that Addr2's own debug is called, which also prints the library type.
std::string debugText(const Addr2& a) {
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  a.debug(stream);
  fclose(stream);
  std::string out(text, size);
  free(text);
  return out;
}

}  // namespace

// Expected codes: 0 controller, 1 array, 2 logical drive, 3 device, 4 channel, 5 chunk, 6 item, 7
// phy, 20 invalid. With a channel but no device, the chunk, item and phy are ignored and the
// result is 4. On a device a phy wins over an item, while a chunk next to either is invalid.
TEST(Addr, ClassifiesByWhichIdentifiersAreSet) {
  struct Case {
    const char* what;
    Addr addr;
    unsigned char type;
  } cases[] = {
      {"nothing set", Addr(), 20},
      {"controller 0", Addr(0), 0},
      {"controller, array", Addr(0, 1, U, U, U, UC, U, U), 1},
      {"controller, array, chunk", Addr(0, 1, U, U, U, 0, U, U), 20},
      {"controller, array, logical", Addr(0, 1, 2, U, U, UC, U, U), 20},
      {"controller, logical", Addr(0, U, 2, U, U, UC, U, U), 2},
      {"controller, logical, chunk", Addr(0, U, 2, U, U, 7, U, U), 5},
      {"controller, logical, channel", Addr(0, U, 2, 1, U, UC, U, U), 20},
      {"controller, logical, phy", Addr(0, U, 2, U, U, UC, U, 3), 20},
      {"controller, phy", Addr(0, U, U, U, U, UC, U, 3), 7},
      {"controller, device without channel", Addr(0, U, U, U, 2, UC, U, U), 20},
      {"controller, chunk without channel", Addr(0, U, U, U, U, 0, U, U), 20},
      {"controller, item without channel", Addr(0, U, U, U, U, UC, 4, U), 20},
      {"channel", Addr(0, U, U, 1, U, UC, U, U), 4},
      {"channel with item, no device", Addr(0, U, U, 1, U, UC, 4, U), 4},
      {"channel with chunk and phy, no device", Addr(0, U, U, 1, U, 9, 4, 3), 4},
      {"device", Addr(0, U, U, 1, 2, UC, U, U), 3},
      {"device item", Addr(0, U, U, 1, 2, UC, 5, U), 6},
      {"device item and phy", Addr(0, U, U, 1, 2, UC, 5, 3), 7},
      {"device phy", Addr(0, U, U, 1, 2, UC, U, 3), 7},
      {"device chunk 0", Addr(0, U, U, 1, 2, 0, U, U), 5},
      {"device chunk with item", Addr(0, U, U, 1, 2, 0, 5, U), 20},
      {"device chunk with phy", Addr(0, U, U, 1, 2, 0, U, 3), 20},
      {"chunk unset value 0x7fffffff is a set chunk", Addr(0, U, U, 1, 2, 0x7fffffff, U, U), 5},
  };
  // Iterate by reference: copying a Case would copy-construct its Addr, which drops the chunk, and
  // the chunk rows would no longer give 5.
  for (const Case& c : cases) {
    EXPECT_EQ(c.addr.getType(), c.type) << c.what;
    EXPECT_EQ(c.addr.isValid(), c.type != 20) << c.what;
  }
}

TEST(Addr, UnsetValuesAndConstructors) {
  Addr none;
  EXPECT_EQ(none.getAdapterID(), 0x7fffffffUL);
  EXPECT_EQ(none.getSASPhyID(), 0x7fffffffUL);
  EXPECT_EQ(none.getChunkID(), 0x7fffffffffffffffULL);

  Addr controller(3);
  EXPECT_EQ(controller.getAdapterID(), 3UL);
  EXPECT_EQ(controller.getArrayID(), U);
  EXPECT_EQ(controller.getChunkID(), UC);

  // The old structure lists adapter, array, logical drive, channel and device. Its -1 does not
  // become the unset value: it widens to all ones, which differs from 0x7fffffff, so the array
  // counts as set and the whole address is invalid.
  address old = {1, -1, 2, 3, 4};
  Addr fromOld(old);
  EXPECT_EQ(fromOld.getAdapterID(), 1UL);
  EXPECT_EQ(fromOld.getArrayID(), 0xffffffffffffffffUL);  // widened with its sign, and set
  EXPECT_EQ(fromOld.getLogicalDriveID(), 2UL);
  EXPECT_EQ(fromOld.getChannelID(), 3UL);
  EXPECT_EQ(fromOld.getDeviceID(), 4UL);
  EXPECT_EQ(fromOld.getChunkID(), UC);
  EXPECT_EQ(fromOld.getItemID(), U);
  EXPECT_EQ(fromOld.getSASPhyID(), U);
  EXPECT_EQ(fromOld.getType(), 20);

  Addr full(1, 2, 3, 4, 5, 6, 7, 8);
  full.clear();
  EXPECT_EQ(full, Addr());

  // Several setters share one field. The SES element and SAF-TE item are the same identifier, so
  // the later 5 replaces the 4; logical device and logical drive, and phy and SAS phy, are paired
  // in the same way.
  Addr named;
  named.setLogicalDeviceID(9);
  named.setSESElementID(4);
  named.setSafteID(5);
  EXPECT_EQ(named.getLogicalDriveID(), 9UL);
  EXPECT_EQ(named.getSafteItemID(), 5UL);
  EXPECT_EQ(named.getSESElementID(), 5UL);
  named.setSASPhyID(6);
  EXPECT_EQ(named.getPhyID(), 6UL);
}

TEST(Addr, CopyConstructionDropsTheChunkAssignmentKeepsIt) {
  Addr chunk(0, U, U, 1, 2, 40, U, U);
  ASSERT_EQ(chunk.getType(), 5);

  // Without chunk 40 the copy names the whole device, so its type changes from 5 to 3. Passing an
  // Addr by value from a named object has the same effect.
  Addr copied(chunk);
  EXPECT_EQ(copied.getChunkID(), UC);
  EXPECT_EQ(copied.getType(), 3);
  EXPECT_NE(copied, chunk);

  Addr assigned;
  assigned = chunk;
  EXPECT_EQ(assigned.getChunkID(), 40ULL);
  EXPECT_EQ(assigned.getType(), 5);
  EXPECT_TRUE(assigned.IsEqual(chunk));
}

TEST(Addr2, TypeNeedsALibraryType) {
  // Adapter 0, channel 1, device 2 would be a device, but the unknown library type makes it
  // invalid until one is set.
  Addr2 device(STORLIB_UNKNOWN, 0, U, U, 1, 2, UC, U, U);
  EXPECT_EQ(device.getType(), 20);
  EXPECT_FALSE(device.isValid());

  device.setStorLibType(STORLIB_QEL);
  EXPECT_EQ(device.getType(), 3);

  // A library type with no identifiers is a valid address of its own, type 10, for the library as
  // a whole.
  Addr2 onlyType;
  onlyType.setStorLibType(STORLIB_QEL);
  EXPECT_EQ(onlyType.getType(), 10);
  EXPECT_TRUE(onlyType.isValid());

  Addr2 none;
  EXPECT_EQ(none.getStorLibType(), STORLIB_UNKNOWN);
  EXPECT_EQ(none.getType(), 20);

  address old = {2, -1, 5, -1, -1};
  Addr2 fromOld(STORLIB_ZELT, old);
  EXPECT_EQ(fromOld.getStorLibType(), STORLIB_ZELT);
  EXPECT_EQ(fromOld.getLogicalDriveID(), 5UL);

  device.clear();
  EXPECT_EQ(device.getStorLibType(), STORLIB_UNKNOWN);
  EXPECT_EQ(device.getAdapterID(), U);
}

TEST(Addr2, CopyAndAssignmentRules) {
  Addr2 source(STORLIB_QEL, 1, U, U, 2, 3, 50, 4, 6);
  // The target holds nines everywhere, so each field shows whether the assignment overwrote it or
  // kept it.
  Addr2 target(STORLIB_ZELT, 9, 9, 9, 9, 9, 90, 9, 99);

  // The copy constructor drops only the chunk and takes the phy, 6; the assignment below leaves
  // both as they were in the target.
  Addr2 copied(source);
  EXPECT_EQ(copied.getStorLibType(), STORLIB_QEL);
  EXPECT_EQ(copied.getChunkID(), UC);
  EXPECT_EQ(copied.getSASPhyID(), 6UL);

  target = source;
  EXPECT_EQ(target.getStorLibType(), STORLIB_QEL);
  EXPECT_EQ(target.getAdapterID(), 1UL);
  EXPECT_EQ(target.getArrayID(), U);
  EXPECT_EQ(target.getDeviceID(), 3UL);
  EXPECT_EQ(target.getItemID(), 4UL);
  EXPECT_EQ(target.getChunkID(), 90ULL);  // kept
  EXPECT_EQ(target.getSASPhyID(), 99UL);  // kept

  Addr2 fromAddr(STORLIB_ZELT, 9, 9, 9, 9, 9, 90, 9, 99);
  // A plain Addr carries no library type, so the target keeps its own, along with its chunk and
  // phy.
  fromAddr = Addr(7, U, U, 1, 2, 3, 4, 5);
  EXPECT_EQ(fromAddr.getStorLibType(), STORLIB_ZELT);
  EXPECT_EQ(fromAddr.getAdapterID(), 7UL);
  EXPECT_EQ(fromAddr.getItemID(), 4UL);
  EXPECT_EQ(fromAddr.getChunkID(), 90ULL);
  EXPECT_EQ(fromAddr.getSASPhyID(), 99UL);
}

TEST(Addr2, EqualityIncludesTheLibraryType) {
  Addr2 a(STORLIB_QEL, 0, U, U, 1, 2, UC, U, U);
  Addr2 b(STORLIB_ZELT, 0, U, U, 1, 2, UC, U, U);
  EXPECT_FALSE(a.IsEqual2(b));
  EXPECT_FALSE(a == b);
  // IsEqual compares the identifiers alone; IsEqual2 and the operators also compare the library
  // type.
  EXPECT_TRUE(a.IsEqual(b));
  b.setStorLibType(STORLIB_QEL);
  EXPECT_TRUE(a == b);
  b.setSASPhyID(1);
  EXPECT_TRUE(a != b);
}

TEST(AddrCollection, StoresCopiesAndComparesInOrder) {
  Addr chunk(0, U, U, 1, 2, 40, U, U);
  Addr other(0, U, U, 1, 3, UC, U, U);
  AddrCollection first;
  first.addAddr(chunk);
  first.addAddr(other);
  ASSERT_EQ(first.getAddrCount(), 2UL);
  // Storing goes by the copy rule: chunk 40 is gone and the entry equals the plain device address.
  EXPECT_EQ(first.getAddr(0), Addr(0, U, U, 1, 2, UC, U, U));  // the device, no chunk
  EXPECT_EQ(first.getAddr(0).getType(), 3);

  AddrCollection reversed;
  reversed.addAddr(other);
  reversed.addAddr(chunk);
  // The same two addresses in the other order make an unequal collection.
  EXPECT_TRUE(first != reversed);

  AddrCollection copy(first);
  EXPECT_TRUE(copy == first);
  AddrCollection assigned;
  assigned.addAddr(other);
  assigned = reversed;
  EXPECT_TRUE(assigned == reversed);

  first.clear();
  EXPECT_EQ(first.getAddrCount(), 0UL);
  EXPECT_TRUE(first == AddrCollection());
}

TEST(Addr2Collection, HandsOutTheStoredAddress) {
  Addr2Collection list;
  Addr2 a(STORLIB_QEL, 0, U, U, 1, 2, 40, U, U);
  list.addAddr(a);
  EXPECT_EQ(list.getAddr(0).getChunkID(), UC);
  // getAddr gives access to the stored entry itself, so a chunk set here stays in the list. The
  // additions that follow must not lose it, although copy construction would.
  list.getAddr(0).setChunkID(41);
  for (int i = 0; i < 100; ++i) list.addAddr(a);  // growth keeps stored values
  EXPECT_EQ(list.getAddr(0).getChunkID(), 41ULL);

  Addr2Collection other;
  Addr2 differentType(STORLIB_ZELT, 0, U, U, 1, 2, UC, U, U);
  other.addAddr(differentType);
  Addr2Collection one;
  one.addAddr(a);
  // Both stored entries have no chunk, so the library type is the only difference.
  EXPECT_TRUE(one != other);
  Addr2Collection copy(one);
  EXPECT_TRUE(copy == one);
}

TEST(Addr, DebugPrintout) {
  const std::string dashes = "-------------------------------------------------\n";
  // Unset identifiers print as 2147483647, which is 0x7fffffff. The unset chunk prints as
  // 4294967295, the low 32 bits of 0x7fffffffffffffff.
  EXPECT_EQ(debugText(Addr(0, U, U, 1, 2, UC, U, U)),
            dashes +
                "Type                =DEVICE\n"
                "getAdapterID()      =0\n"
                "getArrayID()        =2147483647\n"
                "getLogicalDriveID() =2147483647\n"
                "getChannelID()      =1\n"
                "getDeviceID()       =2\n"
                "getChunkID()        =4294967295\n"
                "getItemID()         =2147483647\n"
                "getSASPhyID()       =2147483647\n" +
                dashes);

  Addr2 onlyType;
  onlyType.setStorLibType(STORLIB_QEL);
  const std::string typeLines =
      "Type                =STORLIB\n"
      "getStorLibType()     =9\n"
      "getAdapterID()      =2147483647\n";
  EXPECT_EQ(debugText(onlyType).substr(dashes.size(), typeLines.size()), typeLines);

  struct Case {
    Addr addr;
    const char* line;
  } cases[] = {
      {Addr(0), "Type                =ADAPTER\n"},
      {Addr(0, 1, U, U, U, UC, U, U), "Type                =???\n"},
      {Addr(0, U, 2, U, U, UC, U, U), "Type                =LOGICAL\n"},
      {Addr(0, U, U, 1, U, UC, U, U), "Type                =CHANNEL\n"},
      {Addr(0, U, 2, U, U, 5, U, U), "Type                =CHUNK\n"},
      {Addr(0, U, U, 1, 2, UC, 5, U), "Type                =ITEM (SAFTE or SESElement)\n"},
      {Addr(0, U, U, U, U, UC, U, 1), "Type                =SAS PHY\n"},
      {Addr(), "Type                =INVALID\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(debugText(c.addr).substr(dashes.size(), std::string(c.line).size()), c.line);
  }
}
