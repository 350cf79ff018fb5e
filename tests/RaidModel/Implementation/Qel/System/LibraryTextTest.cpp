// The RAID library object's text hand-over, its newest system and its owner
// object, over the simulated controllers.
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "RaidLib/StorLibSDK.h"
#include "RaidLib/Util/StorLibGlobals.h"
#include "tests/RaidModel/Implementation/Qel/System/LibraryFixture.h"
#include "rezapi/os/trace/RezApiEntryExit.h"

namespace qeltest {
namespace {

using TextCall = Ret (StorLib::*)(char**);

// Pairs a member function pointer with a label, so one loop can put the same checks to several
// text operations. SCOPED_TRACE prints the label, which tells which operation a failed check
// belongs to.
struct TextOperation {
  const char* name;
  TextCall call;
};

// The order matters to the logging test, which runs the whole table on one library: getXmlConfig
// returns -2 while there is no tree, so getSystemConfig has to come before it.
const TextOperation kTextOperations[] = {
    {"getSystemConfig", &StorLib::getSystemConfig},
    {"getUserConfig", &StorLib::getUserConfig},
    {"getXmlConfig", &StorLib::getXmlConfig},
    {"getCachedSystemConfig", &StorLib::getCachedSystemConfig},
};

TEST_F(LibraryTest, ATextOperationWithoutAPlaceToStoreBuildsNothing) {
  for (const TextOperation& op : kTextOperations) {
    SCOPED_TRACE(op.name);
    // A fresh library for each operation, so the null getSystem() below speaks for this operation
    // alone and not for a tree left by an earlier one.
    QelLib lib;
    const std::vector<unsigned> opens = opensDuring([&] {
      Ret ret = (lib.*op.call)(nullptr);
      EXPECT_EQ(ret.getReturn(), -2);
      EXPECT_EQ(ret.getSignedReturn(), 0);
    });
    // One entry per simulated controller, so this also expects exactly two of them.
    EXPECT_EQ(opens, (std::vector<unsigned>{0, 0}));
    EXPECT_EQ(lib.getSystem(), nullptr);
  }
  // Read once after the loop, so it shows that the message was written at least once, not that
  // each operation wrote it.
  EXPECT_NE(errorLog().find("*** Bad Parameter: pXmlOUT==NULL, paramValue=0 ***"), std::string::npos);
}

// The configuration log holds the last text handed out, whole: its three
// header lines, then the text and a line end. The cached text is not logged.
TEST_F(LibraryTest, EachTextHandedOutIsLoggedWholeButTheCachedOne) {
  const std::string logPath = root_.file("var/log/qelconfig.xml");
  QelLib lib;
  char* text = nullptr;
  for (const TextOperation& op : kTextOperations) {
    SCOPED_TRACE(op.name);
    // Without the removal, the log of the previous operation would still be there, and the check
    // that the cached text logs nothing would read that older text.
    std::remove(logPath.c_str());
    ASSERT_EQ((lib.*op.call)(&text).getReturn(), 0);
    const std::string handed = stringOf(text);
    ASSERT_NE(handed.find("<Controller"), std::string::npos);
    if (op.call == &StorLib::getCachedSystemConfig) {
      EXPECT_EQ(fileText(logPath), "");
      continue;
    }
    const std::string log = fileText(logPath);
    size_t body = 0;
    // Each pass moves body just past the next line end. With a log of "a\nb\nc\ntext\n" it goes 2,
    // 4, 6, and the substring from 6 is "text\n", the handed text plus its line end.
    for (int line = 0; line < 3 && body != std::string::npos; ++line) body = log.find('\n', body) + 1;
    EXPECT_EQ(log.substr(body), handed + "\n");
  }
  lib.freeBuffer(text);
}

TEST_F(LibraryTest, TheKeptTreeIsWrittenWithoutAskingTheControllers) {
  QelLib lib;
  char* text = nullptr;
  // No tree yet: nothing to write, the caller's pointer stays.
  Ret ret = lib.getXmlConfig(&text);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_EQ(text, nullptr);
  EXPECT_NE(errorLog().find("*** Bad Parameter: curSystem==NULL, paramValue=0 ***"), std::string::npos);

  ASSERT_EQ(lib.getSystemConfig(&text).getReturn(), 0);
  const std::string built = stringOf(text);
  EXPECT_NE(built.find("<Controller"), std::string::npos);
  // Taken after the build, whose own requests would otherwise count. Unchanged opens and an
  // unchanged log length together show that the second text came from the kept tree.
  const size_t fibs = sim_.fibLog().size();
  const std::vector<unsigned> opens = opensDuring([&] { EXPECT_EQ(lib.getXmlConfig(&text).getReturn(), 0); });
  EXPECT_EQ(opens, (std::vector<unsigned>{0, 0}));
  EXPECT_EQ(sim_.fibLog().size(), fibs);
  EXPECT_EQ(stringOf(text), built);
  lib.freeBuffer(text);
}

TEST_F(LibraryTest, TheCachedTextBuildsOnlyWhenThereIsNoControllerInTheTree) {
  QelLib lib;
  char* text = nullptr;
  std::vector<unsigned> opens = opensDuring([&] { EXPECT_EQ(lib.getCachedSystemConfig(&text).getReturn(), 0); });
  EXPECT_GT(opens[0], 0u);
  ASSERT_EQ(lib.getNumAdapters(), 2u);
  System* tree = lib.getSystem();
  const std::string first = stringOf(text);

  opens = opensDuring([&] { EXPECT_EQ(lib.getCachedSystemConfig(&text).getReturn(), 0); });
  EXPECT_EQ(opens, (std::vector<unsigned>{0, 0}));
  EXPECT_EQ(lib.getSystem(), tree);
  EXPECT_EQ(stringOf(text), first);

  // A current tree without controllers is built again.
  ASSERT_EQ(lib.getSystemConfigForSingleAdapter(5).getReturn(), -2);
  // Index 5 is beyond the two controllers. Unlike a failed build, which keeps the old tree, this
  // call returns -2 and still leaves an empty tree as the current one.
  ASSERT_EQ(lib.getNumAdapters(), 0u);
  EXPECT_EQ(lib.getCachedSystemConfig(&text).getReturn(), 0);
  EXPECT_EQ(lib.getNumAdapters(), 2u);
  lib.freeBuffer(text);
}

TEST_F(LibraryTest, TheUserConfigurationIsTheReducedForm) {
  QelLib lib;
  char* full = nullptr;
  char* user = nullptr;
  ASSERT_EQ(lib.getSystemConfig(&full).getReturn(), 0);
  ASSERT_EQ(lib.getUserConfig(&user).getReturn(), 0);
  EXPECT_NE(stringOf(user).find("<Controller"), std::string::npos);
  // The user form carries no controller-family record values.
  EXPECT_NE(stringOf(full).find(" rez"), std::string::npos);
  // The leading blank limits the match to words that begin with "rez"; the same letters inside a
  // longer word do not count.
  EXPECT_EQ(stringOf(user).find(" rez"), std::string::npos);
  EXPECT_LT(std::strlen(user), std::strlen(full));
  lib.freeBuffer(full);
  lib.freeBuffer(user);
}

// A library whose system maker fails or throws, or whose system's build
// throws, over a library that already holds a tree.
class FaultyLib : public QelLib {
 public:
  enum class Fault { None, NoSystem, MakerThrows, BuildThrows };
  // Starts as None so that a test can first build a good tree and only then switch the fault on.
  Fault fault = Fault::None;

  System* newSystem() override {
    switch (fault) {
      case Fault::None:
        return QelLib::newSystem();
      case Fault::NoSystem:
        return nullptr;
      case Fault::MakerThrows:
        throw std::bad_alloc();
      case Fault::BuildThrows:
        return new ThrowingSystem();
    }
    return nullptr;
  }

 private:
  class ThrowingSystem : public QelSystem {
   public:
    // Throws after the system object has been made, so the library fails at a later step than with
    // a failing maker, and the test expects -13 instead of -3.
    void buildChildren(StorLib*, Ret&) override { throw std::runtime_error("build"); }
  };
};

TEST_F(LibraryTest, AFailedBuildLeavesThePreviousTreeAndTheCallersText) {
  struct Case {
    FaultyLib::Fault fault;
    int code;
  };
  for (const Case c : {Case{FaultyLib::Fault::NoSystem, -3}, Case{FaultyLib::Fault::MakerThrows, -3},
                       Case{FaultyLib::Fault::BuildThrows, -13}}) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    FaultyLib lib;
    char* text = nullptr;
    ASSERT_EQ(lib.getSystemConfig(&text).getReturn(), 0);
    // Keeps the address, not a copy of the text, so the later comparison shows that a failed call
    // did not replace the caller's pointer.
    char* const earlier = text;
    System* tree = lib.getSystem();
    lib.fault = c.fault;
    EXPECT_EQ(lib.getSystemConfig(&text).getReturn(), c.code);
    EXPECT_EQ(text, earlier);
    EXPECT_EQ(lib.getSystem(), tree);
    // The overload without a text pointer must fail with the same code and keep the same tree.
    EXPECT_EQ(lib.getSystemConfig().getReturn(), c.code);
    EXPECT_EQ(lib.getSystem(), tree);
    lib.freeBuffer(text);
  }
  EXPECT_NE(errorLog().find("*** Resource Error: pNewSystem = newSystem() ***"), std::string::npos);
}

TEST_F(LibraryTest, TheNewestSystemIsAlwaysOneThatIsStillHeld) {
  QelLib lib;
  EXPECT_EQ(lib.getNumQelAdapters(), 0u);
  EXPECT_EQ(lib.getQelAdapter(0), nullptr);
  EXPECT_EQ(lib.getNumAdapters(), 0u);
  EXPECT_EQ(lib.getAdapter(0), nullptr);

  ASSERT_EQ(lib.getSystemConfig().getReturn(), 0);
  EXPECT_EQ(lib.newestSystem, lib.getSystem());
  ASSERT_EQ(lib.getNumQelAdapters(), 2u);
  EXPECT_EQ(lib.getQelAdapter(1), lib.getAdapter(1));
  // Two controllers have indexes 0 and 1, so index 2 is the first one out of range and gives null
  // from both getters.
  EXPECT_EQ(lib.getQelAdapter(2), nullptr);
  EXPECT_EQ(lib.getAdapter(2), nullptr);

  // The system that switches the logs off never becomes current; it is the
  // newest (without controllers) until the next system is made.
  EXPECT_EQ(lib.disableDebugLogs().getReturn(), 0);
  EXPECT_TRUE(disableDebugLog);
  EXPECT_NE(lib.newestSystem, lib.getSystem());
  // The two counts now differ: getNumQelAdapters follows the newest system, which has no
  // controllers, while getNumAdapters still reads the current tree with its two.
  EXPECT_EQ(lib.getNumQelAdapters(), 0u);
  EXPECT_EQ(lib.getNumAdapters(), 2u);
  ASSERT_EQ(lib.getSystemConfig().getReturn(), 0);
  EXPECT_EQ(lib.newestSystem, lib.getSystem());
  EXPECT_EQ(lib.getNumQelAdapters(), 2u);
  // Both switches are global and outlive the library object, so they are put back for the tests
  // that run later in the same process.
  disableDebugLog = false;
  rezDisableDebugLog.store(0);
}

TEST_F(LibraryTest, TheTimeStampIsTwentySixCharactersEndingInTwoBlanks) {
  QelLib lib;
  // Room for 26 characters and the terminating zero; the zero fill keeps strlen within the array
  // if fewer are written.
  char stamp[27] = {};
  EXPECT_EQ(lib.getTime(stamp), stamp);
  EXPECT_EQ(std::strlen(stamp), 26u);
  EXPECT_EQ(stamp[24], ' ');
  EXPECT_EQ(stamp[25], ' ');
  // Index 23 must not be blank, so the stamp ends in exactly two blanks and not more.
  EXPECT_NE(stamp[23], ' ');
  EXPECT_EQ(lib.freeBuffer(nullptr).getReturn(), 0);
}

TEST_F(LibraryTest, TheOwnerObjectMakesAndDeletesARaidLibrary) {
  qelSDK::StorLibSDK owner;
  ASSERT_NE(owner.getLibHandle(), nullptr);
  EXPECT_EQ(owner.getLibHandle()->getStorLibType(), STORLIB_QEL);
  // Checks the real class of the object, which the type value alone does not prove. The pointer is
  // only borrowed from the owner, so the test deletes nothing.
  ASSERT_NE(dynamic_cast<QelLib*>(owner.getLibHandle()), nullptr);
  EXPECT_EQ(owner.getLibHandle()->getSystemConfig().getReturn(), 0);
  EXPECT_EQ(owner.getLibHandle()->getNumAdapters(), 2u);
}

}  // namespace
}  // namespace qeltest
