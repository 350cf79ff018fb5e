// The library object's buffer-returning per-address operations over a
// hand-made tree whose controller records what it is asked and answers as
// the row says: sizes, hand-over and release of the caller's buffers, the
// checks in their order and their log lines.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#if defined(__SANITIZE_ADDRESS__)
// The requested size of a live allocation, from the address sanitizer.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Tree/System.h"
#include "tests/RaidModel/Implementation/Qel/System/LibraryFixture.h"

namespace qeltest {
namespace {

// A controller that answers the log, event and task calls from its fields
// and records what reached it.
class AnsweringAdapter : public Adapter {
 public:
  // Counts the call and notes the offered capacity before rendering, then returns `code` whether
  // or not text was written, so a row can pair a refusal with rendered text.
  Ret getControllerLog(EnumLogTypeRequest, char* buffer, unsigned long& length, bool, unsigned int) override {
    ++calls;
    // Has to be read before render(), which overwrites length: for "LOG TEXT" it would otherwise
    // hold 8 instead of the capacity offered.
    sizeSeen = length;
    render(buffer, length);
    return Ret(code);
  }
  // A null pointer stands for a form the caller does not want and is left unrendered. Only the XML
  // capacity is kept in sizeSeen; the CSV one is not recorded.
  Ret getControllerLog(EnumLogTypeRequest, char* xml, unsigned long& xmlLength, char* csv, unsigned long& csvLength,
                       bool) override {
    ++calls;
    xmlSeen = xml != nullptr;
    csvSeen = csv != nullptr;
    sizeSeen = xmlLength;
    if (xml != nullptr) render(xml, xmlLength);
    if (csv != nullptr) render(csv, csvLength);
    return Ret(code);
  }
  // Assigns the text even when `code` is a failure, which is what the "refused after rendering"
  // row relies on.
  Ret getEvents(unsigned long start, std::string& events) override {
    ++calls;
    startSeen = start;
    events = text;
    return Ret(code);
  }
  // Adds tasks 7 and 9 whatever `code` says, so a refused request still leaves records in the
  // collection, and the task list test can show that they do not reach the caller's text.
  Ret getProgress(ProgressCollection& tasks) override {
    ++calls;
    for (unsigned long id : {7ul, 9ul}) {
      Progress task;
      task.setTaskID(id);
      tasks.add(task);
    }
    return Ret(code);
  }
  // Copies the text with its terminator and sets length without counting it. The buffer must have
  // room for both, as length is not consulted. Empty text leaves buffer and length as they came
  // in, which is how a row says that nothing was rendered.
  void render(char* buffer, unsigned long& length) {
    if (text.empty()) return;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    length = text.size();
  }

  int code = 0;
  std::string text;
  // Reset per row by the one-buffer test, where 0 afterwards proves that a check stopped the
  // request before it reached the controller.
  int calls = 0;
  unsigned long sizeSeen = 0;
  unsigned long startSeen = 0;
  bool xmlSeen = false;
  bool csvSeen = false;
};

// A tree that is never built from controllers; the test fills it by hand.
class HandMadeSystem : public System {
 public:
  HandMadeSystem() : System(STORLIB_QEL) {}
  // Does nothing, so the children added by the fixture stay the whole tree.
  void buildChildren(StorLib*, Ret&) override {}
  unsigned long getControllerCount(StorLib*, Ret&) override { return getChildCount(); }
};

// Puts a ready tree straight into curSystem, so operations can run without reading a configuration
// first; newSystem() has none to offer.
class TreeLib : public StorLibPlugin {
 public:
  TreeLib() : StorLibPlugin(STORLIB_QEL) {}
  System* newSystem() override { return nullptr; }
  // Passing null leaves the library without a tree, the state the "no tree" row needs.
  void use(System* tree) { curSystem.Set(tree); }
};

// Only the adapter ID is set. The ID parts left out read 0x7fffffff, as the Object Not Found line
// expected below shows for adapter 5.
const Addr kController(0);
Addr channelAddress() {
  Addr address(0);
  address.setChannelID(0);
  return address;
}
const Addr kChannel = channelAddress();
// No adapter 5 is put in the tree, so looking this address up fails with -12.
const Addr kNowhere(5);

class BufferOpsTest : public LibraryTest {
 protected:
  // The IDs given to the two objects must match kController and kChannel, or the lookups by those
  // addresses would not find them.
  BufferOpsTest() {
    auto* tree = new HandMadeSystem();
    adapter_ = new AnsweringAdapter();
    adapter_->getAddr2().setAdapterID(0);
    auto* channel = new Channel();
    channel->getAddr2().setAdapterID(0);
    channel->getAddr2().setChannelID(0);
    tree->addChild(adapter_);
    adapter_->addChild(channel);
    tree_.Set(tree);
    lib_.use(tree);
  }
  // A previous buffer of the caller's, which the operation may release.
  static char* previous() {
    // Uses new[] because the rows finish with delete[] on whatever pointer they hold then, be it
    // this one or the library's replacement.
    char* old = new char[8];
    std::strcpy(old, "old");
    return old;
  }
  // Gives 0 when the build has no address sanitizer; callers take that as "unknown" and skip the
  // size check.
  static size_t allocatedSize(const char* buffer) {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_allocated_size(buffer);
#else
    (void)buffer;
    return 0;
#endif
  }

  RefSystem tree_;  // keeps the tree when a row takes it from the library
  TreeLib lib_;
  AnsweringAdapter* adapter_;
};

const EnumLogTypeRequest kLogType = static_cast<EnumLogTypeRequest>(1);

// `answer` is what the controller returns and `expected` what the library returns; they differ
// when a check fails before the controller is asked. A handedOver of "old" means that the caller's
// previous buffer must still be there.
struct OneBufferRow {
  const char* name;
  bool tree;
  Addr address;
  bool withBuffer;
  bool withSize;
  int answer;
  const char* rendered;
  int expected;
  const char* handedOver;  // null: the caller gets null and 0
  const char* logLine;     // null: nothing logged
};

// Some rows break two rules at once to fix the order of the checks: "lookup before pointers" has
// an unknown address and a null size pointer, and -12 shows that the lookup comes first. The two
// refused rows differ only in the rendered text, so the text and not the code decides whether a
// buffer is handed over.
TEST_F(BufferOpsTest, OneBufferLogChecksInOrderAndHandsOverWhatWasRendered) {
  const OneBufferRow rows[] = {
      {"filled", true, kController, true, true, 0, "LOG TEXT", 0, "LOG TEXT", nullptr},
      {"refused empty", true, kController, true, true, -5, "", -5, nullptr, nullptr},
      {"refused rendered", true, kController, true, true, -5, "PART", -5, "PART", nullptr},
      {"no buffer pointer", true, kController, false, true, 0, "", -2, "old",
       "*** Bad Parameter: pBufferOUT==NULL, paramValue=0 ***"},
      {"no size pointer", true, kController, true, false, 0, "", -2, "old",
       "*** Bad Parameter: buffSizeOUT==NULL, paramValue=0 ***"},
      {"lookup before pointers", true, kNowhere, true, false, 0, "", -12, "old",
       "*** Object Not Found (adapterID=0x00000005, channelID=0x7fffffff, deviceID=0x7fffffff, "
       "logicalDriveID=0x7fffffff, arrayID=0x7fffffff) ***"},
      {"channel", true, kChannel, true, true, 0, "", -2, "old",
       "*** Bad Parameter: addrIN identified invalid object type, paramValue=0 ***"},
      {"no tree", false, kController, true, true, 0, "", -2, "old", "*** Bad Parameter: curSystem==NULL ***"},
  };
  for (const OneBufferRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Nothing puts the tree back afterwards, so the row without a tree has to stay last.
    if (!row.tree) lib_.use(nullptr);
    adapter_->code = row.answer;
    adapter_->text = row.rendered;
    adapter_->calls = 0;
    // The log keeps growing over the rows, so only what this row appends is compared.
    const std::string logBefore = errorLog();
    char* buffer = previous();
    // A start value that no row expects back, so a 0 or a text length found later must have been
    // written by the call.
    unsigned long size = 99;
    Ret ret = lib_.getControllerLog(row.address, kLogType, row.withBuffer ? &buffer : nullptr,
                                    row.withSize ? &size : nullptr, false);
    EXPECT_EQ(row.expected, ret.getReturn());
    if (row.handedOver == nullptr) {
      EXPECT_EQ(nullptr, buffer);
      EXPECT_EQ(0u, size);
    } else {
      ASSERT_NE(nullptr, buffer);
      EXPECT_STREQ(row.handedOver, buffer);
    }
    // 0 and -5 are the codes that come from the controller itself; the other expected codes come
    // from checks made before it. The capacity offered is 0x200200, that is 2 MiB plus 512 bytes.
    if (row.expected == 0 || row.expected == -5) {
      EXPECT_EQ(1, adapter_->calls);
      EXPECT_EQ(0x200200u, adapter_->sizeSeen);
      if (row.handedOver != nullptr) { EXPECT_EQ(std::strlen(row.handedOver), size); }
    } else {
      EXPECT_EQ(0, adapter_->calls);
    }
    const std::string logged = errorLog().substr(logBefore.size());
    if (row.logLine != nullptr) {
      EXPECT_NE(std::string::npos, logged.find(row.logLine)) << logged;
    } else {
      EXPECT_EQ("", logged);
    }
    // Also right for the "refused empty" row, since delete[] on null does nothing.
    delete[] buffer;
  }
}

TEST_F(BufferOpsTest, TwoBufferLogFillsTheWantedFormsOnly) {
  struct Row {
    const char* name;
    bool xml;
    bool csv;
    int answer;
    const char* rendered;
  } rows[] = {
      {"both forms", true, true, 0, "ROWS"},
      {"csv only", false, true, 0, "ROWS"},
      {"xml only", true, false, 0, "ROWS"},
      {"refused", true, true, -5, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    adapter_->code = row.answer;
    adapter_->text = row.rendered;
    char* xml = previous();
    char* csv = previous();
    unsigned long xmlSize = 99;
    unsigned long csvSize = 99;
    Ret ret = lib_.getControllerLog(kController, kLogType, row.xml ? &xml : nullptr, &xmlSize,
                                    row.csv ? &csv : nullptr, &csvSize, false);
    EXPECT_EQ(row.answer, ret.getReturn());
    EXPECT_EQ(row.xml, adapter_->xmlSeen);
    EXPECT_EQ(row.csv, adapter_->csvSeen);
    // Holds for the "csv only" row too: the XML capacity of 0x300200 is passed on even when the
    // XML pointer is null.
    EXPECT_EQ(0x300200u, adapter_->sizeSeen);
    // The tuples copy pointers and sizes after the call, so both forms go through the same three
    // cases: not wanted, refused with nothing rendered, and filled.
    for (auto form : {std::make_tuple(row.xml, xml, xmlSize), std::make_tuple(row.csv, csv, csvSize)}) {
      const char* text = std::get<1>(form);
      if (!std::get<0>(form)) {
        EXPECT_STREQ("old", text);  // not wanted: untouched
        EXPECT_EQ(99u, std::get<2>(form));
      } else if (row.answer != 0) {
        EXPECT_EQ(nullptr, text);
        EXPECT_EQ(0u, std::get<2>(form));
      } else {
        EXPECT_STREQ(row.rendered, text);
        EXPECT_EQ(std::strlen(row.rendered), std::get<2>(form));
      }
    }
    delete[] xml;
    delete[] csv;
  }
  char* untouched = previous();
  // A channel address is refused while the caller's buffer is still untouched, even with null size
  // pointers beside it.
  EXPECT_EQ(-2, lib_.getControllerLog(kChannel, kLogType, &untouched, nullptr, nullptr, nullptr, false).getReturn());
  EXPECT_STREQ("old", untouched);
  delete[] untouched;
}

// Success with no events hands over an empty string, while a refusal with no text keeps "old". The
// old buffer therefore survives only when the code is a failure and the text is empty.
TEST_F(BufferOpsTest, EventListKeepsTheCallersBufferOnlyWhenNothingWasRendered) {
  struct Row {
    const char* name;
    int answer;
    const char* rendered;
    const char* expectedText;
  } rows[] = {
      {"events", 0, "<ControllerEvents>x</ControllerEvents>", "<ControllerEvents>x</ControllerEvents>"},
      {"no events", 0, "", ""},
      {"refused", -5, "", "old"},
      {"refused after rendering", -5, "<Event/>", "<Event/>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    adapter_->code = row.answer;
    adapter_->text = row.rendered;
    char* buffer = previous();
    Ret ret = lib_.getEvents(kController, 42, &buffer);
    EXPECT_EQ(row.answer, ret.getReturn());
    EXPECT_EQ(42u, adapter_->startSeen);
    ASSERT_NE(nullptr, buffer);
    EXPECT_STREQ(row.expectedText, buffer);
    // A handed-over buffer is four bytes longer than its text: "<Event/>" has 8 characters and
    // takes 12 bytes, and an empty list takes 4. The caller's own 8-byte buffer is left out of
    // this check.
    if (std::strcmp(row.expectedText, "old") != 0 && allocatedSize(buffer) != 0) {
      EXPECT_EQ(std::strlen(row.rendered) + 4, allocatedSize(buffer));
    }
    delete[] buffer;
  }
  // The kind is tested before the pointer.
  const std::string logBefore = errorLog();
  EXPECT_EQ(-2, lib_.getEvents(kChannel, 0, nullptr).getReturn());
  EXPECT_EQ(-2, lib_.getEvents(kController, 0, nullptr).getReturn());
  const std::string logged = errorLog().substr(logBefore.size());
  const size_t kind = logged.find("addrIN identified invalid object type");
  const size_t pointer = logged.find("*** Bad Parameter: xmlINOUT == NULL, paramValue=0 ***");
  EXPECT_NE(std::string::npos, kind);
  EXPECT_NE(std::string::npos, pointer);
  // The first call is wrong in both ways, so a pointer check made first would have put its line
  // ahead of the kind line.
  EXPECT_LT(kind, pointer);
}

TEST_F(BufferOpsTest, TaskListFramesTheTasksAndIsHandedOverWithAFailingCode) {
  const std::string open = "<ProgressCollection>\n";
  const std::string close = "\n</ProgressCollection>";
  ProgressCollection expectedTasks;
  // Asks the fake directly, so the expected text comes from the same two records that the library
  // will receive.
  adapter_->getProgress(expectedTasks);
  std::string tasksText;
  for (const Progress& task : expectedTasks.records) tasksText += task.toXML();

  struct Row {
    const char* name;
    Addr address;
    int answer;
    int expected;
    std::string text;
  } rows[] = {
      {"controller", kController, 0, 0, open + tasksText + close},
      {"controller refuses", kController, -5, -5, open + close},
      {"channel", kChannel, 0, -2, open + close},
      {"nothing there", kNowhere, 0, -12, open + close},
  };
  // Unlike the log and event calls, a failure here still replaces the old buffer, with an empty
  // frame whose two line breaks stand next to each other.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    adapter_->code = row.answer;
    char* buffer = previous();
    Ret ret = lib_.getTasks(row.address, &buffer);
    EXPECT_EQ(row.expected, ret.getReturn());
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(row.text, buffer);
    delete[] buffer;
  }
  const std::string logBefore = errorLog();
  EXPECT_EQ(-2, lib_.getTasks(kController, static_cast<char**>(nullptr)).getReturn());
  EXPECT_NE(std::string::npos,
            errorLog().substr(logBefore.size()).find("*** Bad Parameter: pXmlOUT==NULL, paramValue=0 ***"));
}

// A sample on the live tree of the simulated controllers.
using BufferOpsOnSimulatorTest = LibraryTest;

TEST_F(BufferOpsOnSimulatorTest, TaskAndEventTextsOfTheLiveTree) {
  QelLib lib;
  // Must come first, because the later calls look their addresses up in the tree that it reads.
  ASSERT_EQ(0, lib.getSystemConfig().getReturn());
  // Null at first, so there is no earlier buffer; each later call is given the text of the one
  // before, and one release at the end is enough.
  char* tasks = nullptr;
  EXPECT_EQ(-2, lib.getTasks(kChannel, &tasks).getReturn());
  EXPECT_STREQ("<ProgressCollection>\n\n</ProgressCollection>", tasks);
  // The controller lists its running tasks: none on these controllers.
  EXPECT_EQ(0, lib.getTasks(kController, &tasks).getReturn());
  EXPECT_STREQ("<ProgressCollection>\n\n</ProgressCollection>", tasks);
  Addr drive = kChannel;
  drive.setDeviceID(0);
  EXPECT_EQ(0, lib.getTasks(drive, &tasks).getReturn());
  EXPECT_EQ(0u, std::string(tasks).find("<ProgressCollection>\n"));
  char* events = nullptr;
  EXPECT_EQ(0, lib.getEvents(kController, 0, &events).getReturn());
  ASSERT_NE(nullptr, events);
  lib.freeBuffer(tasks);
  lib.freeBuffer(events);
}

}  // namespace
}  // namespace qeltest
