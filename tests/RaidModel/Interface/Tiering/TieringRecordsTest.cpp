// The tiering library's value records: addresses by driver index, result
// texts and codes, chunks linking providers to consumers, event records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/StorEventCollection.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Tiering/LogicalDevice.h"
#include "RaidModel/Interface/Tiering/VirtualPool.h"
#include "RaidModel/Interface/Tiering/VirtualVolume.h"

namespace {

using namespace zelt;

template <typename Printable>
std::string debugText(const Printable& printable) {
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  printable.debug(stream);
  // The text and size are only certain to be complete once the stream is closed, so this has to
  // come before the string is built. The buffer is allocated by the stream and has to be freed by
  // the caller.
  fclose(stream);
  std::string result(text, size);
  free(text);
  return result;
}

// A writable array, because a test below changes its first letter in place.
char kLdName[] = "ld7";
char kEmpty[] = "";

// An index takes precedence over a name, so 3 with ld7 is a device. The value 0x7fffffff means no
// index, while 0 is a real one. A name counts only without an index, and an empty name counts as
// none.
TEST(TieringAddr, KindFollowsIndexAndName) {
  struct Case {
    const char* what;
    Addr addr;
    unsigned char type;
  } cases[] = {
      {"no index, no name", Addr(), ADDR_TYPE_ADAPTER},
      {"index 5", Addr(5), ADDR_TYPE_JOV_DEV},
      {"index 0", Addr(0), ADDR_TYPE_JOV_DEV},
      {"name only", Addr(address{0x7fffffff, kLdName}), ADDR_TYPE_JOV_LOGICALDRIVE},
      {"index and name", Addr(address{3, kLdName}), ADDR_TYPE_JOV_DEV},
      {"empty name text", Addr(address{0x7fffffff, kEmpty}), ADDR_TYPE_ADAPTER},
      {"index and name arguments are not used", Addr(5, kLdName), ADDR_TYPE_ADAPTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.addr.getType(), c.type);
    EXPECT_TRUE(c.addr.isValid());
  }
}

TEST(TieringAddr, RecordIndexIsSignExtendedAndCopiesKeepTheName) {
  // The index is widened with its sign, so -1 becomes 64 one bits and stays distinct from the
  // unset value 0x7fffffff. A null name reads back as an empty text.
  Addr negative(address{-1, nullptr});
  EXPECT_EQ(negative.getJovIndex(), 0xffffffffffffffffUL);
  EXPECT_STREQ(negative.getLogicalDriveName(), "");

  Addr named(address{2, kLdName});
  kLdName[0] = 'X';  // the address owns its copy of the text
  Addr copy(named);
  Addr assigned;
  assigned = named;
  // Other tests share this array and expect ld7, so the letter is put back.
  kLdName[0] = 'l';
  for (const Addr* a : {&named, &copy, &assigned}) {
    EXPECT_EQ(a->getJovIndex(), 2u);
    EXPECT_STREQ(a->getLogicalDriveName(), "ld7");
  }

  // Equality looks at the index only.
  EXPECT_TRUE(Addr(2) == named);
  EXPECT_FALSE(Addr(3) == named);
  named.clear();
  EXPECT_EQ(named.getType(), ADDR_TYPE_ADAPTER);
  EXPECT_STREQ(named.getLogicalDriveName(), "");
}

// An Addr2 adds a library type to the index and name. Without a type it is invalid; setting one
// turns the empty address into an adapter address.
TEST(TieringAddr2, TypeDecidesValidityAndAssignmentKeepsTheTargetType) {
  Addr2 none;
  EXPECT_EQ(none.getType(), ADDR_TYPE_INVALID);
  EXPECT_FALSE(none.isValid());
  none.setStorLibType(STORLIB_ZELT);
  EXPECT_EQ(none.getType(), ADDR_TYPE_ADAPTER);

  Addr2 source(STORLIB_ZELT, address{4, kLdName});
  Addr2 target(STORLIB_VESK, 9);
  target = source;
  // The target keeps its own type, and since equality of two Addr2 values includes the type, an
  // assigned address can compare unequal to its source.
  EXPECT_EQ(target.getStorLibType(), STORLIB_VESK);
  EXPECT_EQ(target.getJovIndex(), 4u);
  EXPECT_STREQ(target.getLogicalDriveName(), "ld7");

  // From a plain address only the index is taken.
  Addr2 indexOnly(STORLIB_ZELT, address{8, kEmpty});
  // The cast selects the assignment from a plain address, which takes index 4 and leaves the name
  // empty, whereas the assignment between two Addr2 values above carries the name along.
  indexOnly = static_cast<const Addr&>(source);
  EXPECT_EQ(indexOnly.getJovIndex(), 4u);
  EXPECT_STREQ(indexOnly.getLogicalDriveName(), "");

  EXPECT_TRUE(Addr2(STORLIB_ZELT, 4) == source);
  EXPECT_FALSE(Addr2(STORLIB_QEL, 4) == source);
  // Seen as a plain address the source has no library type, so only the index 4 counts. The line
  // before compares the same values as Addr2 and finds them unequal.
  EXPECT_TRUE(Addr2(STORLIB_QEL, 4) == static_cast<const Addr&>(source));
  EXPECT_EQ(Addr2(STORLIB_ZELT, 1, kLdName).getType(), ADDR_TYPE_ADAPTER);

  Addr2 copy(source);
  EXPECT_EQ(copy.getStorLibType(), STORLIB_ZELT);
  EXPECT_STREQ(copy.getLogicalDriveName(), "ld7");
  copy.clear();
  EXPECT_EQ(copy.getType(), ADDR_TYPE_INVALID);
}

TEST(TieringAddr, DebugPrintouts) {
  // The device and logical-drive texts end without a line break while the adapter text has one.
  // That is why the first label of the Addr2 printout below follows directly after JOV_DEV.
  EXPECT_EQ(debugText(Addr(5)), "-------------------------------------------------\nType\t\t\t= JOV_DEV");
  EXPECT_EQ(debugText(Addr(address{0x7fffffff, kLdName})),
            "-------------------------------------------------\nType\t= JOV_LOGICALDRIVE");
  EXPECT_EQ(debugText(Addr()), "-------------------------------------------------\nType                =ADAPTER\n");

  // The index -2 is printed as an unsigned 32-bit number, 4294967296 - 2 = 4294967294, although
  // getJovIndex returns the wider value.
  EXPECT_EQ(debugText(Addr2(STORLIB_ZELT, address{-2, kLdName})),
            "-------------------------------------------------\n"
            "Type\t\t\t= JOV_DEV"
            "getStorLibType()     =14\n"
            "getJovIndex()      = 4294967294\n"
            "getJovLogicalDriveName = ld7\n"
            "-------------------------------------------------\n");
  // The separator line takes 50 characters including its line break, so the type text starts at
  // offset 50 and is 29 characters long.
  EXPECT_EQ(debugText(Addr2()).substr(50, 29), "Type                =INVALID\n");
}

// Only the text for -1 includes the ioctl status, in hexadecimal. The codes expected to give
// untouched have no text and leave the buffer as it was, so a caller has to initialise it before
// the call.
TEST(TieringRet, DriverStatusTexts) {
  struct Case {
    int code;
    int ioctlStatus;
    const char* text;
  } cases[] = {
      {-1, 0x2a, "IOCTL failure occurred (0x2a)"},
      {1, 0, "The requested action failed to execute from driver"},
      {2, 0, "Unsupported Control code"},
      {3, 0, "The paramters passed for the control code is invalid"},
      {4, 0, "The requested action is still pending with the driver"},
      {5, 0, "The device passed for the requested action is Invalid"},
      {6, 0, "Unsupported Error (busy failure)"},
      {0, 0, "untouched"},
      {7, 0, "untouched"},
      {-2, 0, "untouched"},
      {-13, 0, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Ret ret(c.code);
    ret.setIOCTLReturn(c.ioctlStatus);
    char buffer[Ret::kErrorMessageSize] = "untouched";
    EXPECT_EQ(ret.getErrorMessage(buffer), buffer);
    EXPECT_STREQ(buffer, c.text);
  }
  // A small buffer gets a cut, terminated text.
  char small[8];
  // Eight bytes hold seven characters and the terminator.
  Ret(1).getErrorMessage(small, sizeof small);
  EXPECT_STREQ(small, "The req");
}

// The three setters give the same code 1, so getReturn cannot tell them apart; after setBadParam
// the -7 is still available from getSignedReturn. Busy has its own code, -6.
TEST(TieringRet, ShortageBadArgumentAndExceptionReadAsDriverFailure) {
  Ret resource, badParam, exception;
  resource.setResource();
  badParam.setBadParam(-7);
  exception.setException();
  EXPECT_EQ(resource.getReturn(), 1);
  EXPECT_EQ(badParam.getReturn(), 1);
  EXPECT_EQ(badParam.getSignedReturn(), -7);
  EXPECT_EQ(exception.getReturn(), 1);
  Ret busy;
  busy.setBusy();
  EXPECT_EQ(busy.getReturn(), -6);
}

// The general provider is stored whatever its kind, and an object of a known kind is also filed in
// the slot for that kind. A plain RaidObject fills no such slot, so a caller that asks only for
// the specific kinds would miss it.
TEST(TieringChunk, ProviderIsFiledByKind) {
  LogicalDevice device;
  VirtualPool pool;
  VirtualVolume volume;
  RaidObject other;

  Chunk fromVolume;
  fromVolume.setProvider(&volume);
  EXPECT_EQ(fromVolume.getProvider(), &volume);
  EXPECT_EQ(fromVolume.getProviderVirtualVolume(), &volume);
  EXPECT_EQ(fromVolume.getProviderVirtualPool(), nullptr);
  EXPECT_EQ(fromVolume.getProviderLogical(), nullptr);

  Chunk fromPool;
  fromPool.setProvider(&pool);
  EXPECT_EQ(fromPool.getProviderVirtualPool(), &pool);
  EXPECT_EQ(fromPool.getProviderLogical(), nullptr);

  Chunk fromDevice;
  fromDevice.setProvider(&device);
  EXPECT_EQ(fromDevice.getProviderLogical(), &device);
  EXPECT_EQ(fromDevice.getProviderVirtualPool(), nullptr);

  Chunk fromOther;
  fromOther.setProvider(&other);
  EXPECT_EQ(fromOther.getProvider(), &other);
  EXPECT_EQ(fromOther.getProviderVirtualPool(), nullptr);
  EXPECT_EQ(fromOther.getProviderLogical(), nullptr);
  EXPECT_EQ(fromOther.getProviderVirtualVolume(), nullptr);

  // Null empties the pool slot together with the general provider, so no stale pool remains.
  fromPool.setProvider(nullptr);
  EXPECT_EQ(fromPool.getProvider(), nullptr);
  EXPECT_EQ(fromPool.getProviderVirtualPool(), nullptr);

  EXPECT_TRUE(fromDevice.isInstanceOf("Chunk"));
  EXPECT_TRUE(fromDevice.isInstanceOf("RaidObject"));
  EXPECT_FALSE(fromDevice.isInstanceOf("VirtualPool"));
  EXPECT_STREQ(fromDevice.typeName(), "Chunk");
  EXPECT_STREQ(fromDevice.serializedName(), "Chunk");
}

// Chunks with different providers are equal as long as both start at 100, and moving one start to
// 101 makes them unequal. Equality therefore says nothing about the other fields, and the copies
// are checked field by field.
TEST(TieringChunk, EqualityIsTheStartRangeAndCopiesTakeEveryField) {
  LogicalDevice device;
  VirtualPool pool;
  Chunk a, b;
  a.setProvider(&device);
  b.setProvider(&pool);
  a.setStartRange(100);
  b.setStartRange(100);
  EXPECT_TRUE(a == b);
  b.setStartRange(101);
  EXPECT_TRUE(a != b);

  a.setEndRange(200);
  a.setMaxAllowedChunks(7);
  a.setUsedSizeFromPool(4096);
  a.setConsumerVirtualPool(&pool);
  Chunk copy(a);
  Chunk assigned;
  assigned = a;
  for (const Chunk* c : {&copy, &assigned}) {
    EXPECT_EQ(c->getProviderLogical(), &device);
    EXPECT_EQ(c->getConsumerVirtualPool(), &pool);
    EXPECT_EQ(c->getConsumerVirtualVolume(), nullptr);
    EXPECT_EQ(c->getStartRange(), 100u);
    EXPECT_EQ(c->getEndRange(), 200u);
    EXPECT_EQ(c->getMaxAllowedChunks(), 7u);
    EXPECT_EQ(c->getUsedSizeFromPool(), 4096u);
    EXPECT_EQ(c->getNumValidLDExtensions(), 0u);
  }
}

TEST(TieringEvents, RecordsAreStoredByValueAndGrow) {
  // Adding a member such as std::string to StorEvent would stop the build here.
  static_assert(std::is_trivially_copyable<StorEvent>::value, "events move as bytes");
  StorEvent fresh;
  EXPECT_EQ(fresh.eventTime, 0u);
  EXPECT_EQ(fresh.eventCode, 0u);
  EXPECT_EQ(fresh.eventID, 0u);
  EXPECT_EQ(fresh.actionID, 0u);
  EXPECT_EQ(fresh.eventValue, 0u);

  StorEventCollection collection(1, 1, 0);
  for (uint32_t i = 0; i < 5; ++i) {
    // Each event lives for one pass of the loop only, so the entries read afterwards have to be
    // copies, and the earlier ones must have survived the growth of the storage.
    StorEvent event;
    event.eventCode = 100 + i;
    event.eventType = kTieringEventType;
    std::snprintf(event.description, sizeof event.description, "event %u", i);
    ASSERT_TRUE(collection.events.InsertBack(event));
  }
  ASSERT_EQ(collection.events.NumEntries(), 5u);
  EXPECT_EQ(collection.events[4].eventCode, 104u);
  EXPECT_STREQ(collection.events[4].description, "event 4");
  EXPECT_STREQ(collection.events[0].description, "event 0");
}

}  // namespace
