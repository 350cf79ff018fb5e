// The library's process-wide tables (the inquiry failure list, the cache
// counter tables of the statistics, the history dictionary) at the process's
// end, with a thread of the program that the process did not wait for
// still using them: in a traced library call when the process ends, or
// beginning one after the library's end. Each case runs in a child process;
// a read of a freed table fails the child under the sanitizers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/StorLibInit.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logs/QelHistoryDictionary.h"
#include "RaidModel/Implementation/Qel/Stats/QelAdapterStatsFields.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "rezapi/vocabulary/RezAdapterEnumInfo.h"
#include "rezapi/exports/logs_stats/RezControllerStatsBlock.h"
#include "support/ChildOutcome.h"
#include "support/ProgressWait.h"

using namespace STORLIB_NS;

namespace {

enum ChildExit { kClean = 0, kNeverInside = 20, kNeverDone, kTableWrong };

enum class Table { InquiryFailures, CacheCounters, HistoryDictionary };
// Where the thread is when the process ends.
enum class Thread { InATracedCall, BeginsAfterTheEnd };

const char* nameOf(Table table) {
  switch (table) {
    case Table::InquiryFailures:
      return "the inquiry failure list";
    case Table::CacheCounters:
      return "the cache counter tables";
    case Table::HistoryDictionary:
      return "the history dictionary";
  }
  return "?";
}

std::atomic<bool> inChild{false};
std::atomic<bool> inside{false};
std::atomic<bool> letGo{false};
std::atomic<bool> done{false};
std::atomic<bool> tableRead{false};

// Made in the child and never destroyed.
HardDrive* failedDrive = nullptr;
std::vector<char>* statisticsBlock = nullptr;
constexpr uint32_t kModule = 7;

void fillTheTable(Table table) {
  switch (table) {
    case Table::InquiryFailures: {
      _tagREZ_ADAPTER_ENUM_INFO record{};
      auto* adapter = new QelAdapter(&record, nullptr, 3, nullptr, nullptr);
      auto* channel = new Channel(adapter, 0, CHANNEL_TYPE_SCSI, SPEED_UNSET);
      adapter->addChild(channel);
      failedDrive = new HardDrive(adapter, channel, 1, 100, EnumPhysicalDeviceState(0), "V", "M", "S1", "F", false,
                                  EnumHardDriveCacheMode(0), false, false, false, "", false);
      failedDrive->wwn0 = 0x5000C500;
      failedDrive->wwn1 = 0x1;
      QelAdapter::addInquiryFailure(failedDrive);
      break;
    }
    case Table::CacheCounters: {
      statisticsBlock = new std::vector<char>(9904, 0);
      const uint32_t version = REZ_STATS_VERSION_3_0;
      std::memcpy(statisticsBlock->data() + STATS_VERSION, &version, sizeof version);
      break;
    }
    case Table::HistoryDictionary: {
      const StorLibKept<QelHistoryDictionary>::Use dictionary(qelDictionary);
      dictionary.get()->entries.assign(kQelDictionaryEntrySize, 'x');
      dictionary.get()->addModule(kModule, 0, reinterpret_cast<const unsigned char*>("format"), 0);
      break;
    }
  }
}

// One use of the table, as the library's calls use it; whether it read
// what was put there (or, when the library's end freed it first, a table
// made again).
bool useTheTable(Table table) {
  switch (table) {
    case Table::InquiryFailures:
      QelAdapter::hadInquiryFailure(failedDrive);
      return true;
    case Table::CacheCounters: {
      const QelStatsBlock block(statisticsBlock->data(), statisticsBlock->size());
      size_t fields = 0;
      for (const QelStatsCacheGroup& group : qelStatsCacheGroups(block)) {
        for (const QelStatsField& field : group.fields) fields += field.name[0] != '\0' ? 1 : 0;
      }
      return fields == 30;
    }
    case Table::HistoryDictionary: {
      const StorLibKept<QelHistoryDictionary>::Use dictionary(qelDictionary);
      const char* format = nullptr;
      size_t size = 0;
      return dictionary.get() == nullptr || dictionary.get()->modules.empty() ||
             dictionary.get()->find(kModule, 0, &format, &size);
    }
  }
  return false;
}

// Runs in the process's end after every static object of the program and
// its libraries is destroyed (a destructor of the program's image): the
// thread goes on, and must find nothing freed.
__attribute__((destructor)) void letTheThreadGoOn() {
  if (!inChild.load()) return;
  letGo = true;
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the thread's use of the table ended", [] { return done.load(); }, [] { return done.load(); })))
    _exit(kNeverDone);
  if (!tableRead.load()) _exit(kTableWrong);
}

void waitToBeLetGo() {
  inside = true;
  while (!letGo.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

[[noreturn]] void exitWithTheTableInUse(Table table, Thread where) {
  inChild = true;
  StorDebugResetRegistry();
  StorLibInit::isInstance = false;  // this child's own start-up, finished at its end
  static StorLibInit startUp;
  fillTheTable(table);
  std::thread([table, where] {
    if (where == Thread::InATracedCall) {
      StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "LeftInTheLibrary()");
      waitToBeLetGo();
      tableRead = useTheTable(table);
    } else {
      waitToBeLetGo();
      tableRead = useTheTable(table);
    }
    done = true;
  }).detach();
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the thread inside", [] { return inside.load(); }, [] { return inside.load(); })))
    std::exit(kNeverInside);
  std::exit(kClean);
}

// The process ends with a thread of the program in a traced library call
// (or beginning one after the library's end) that then reads one of the
// library's process-wide tables: the table is still there (or made again),
// and the process ends clean under the sanitizers (nothing read after it was
// freed, nothing leaked).
TEST(LibraryTablesAtTheEnd, AThreadLeftInTheLibraryWhileTheProcessEndsFindsEachTable) {
  for (const Table table : {Table::InquiryFailures, Table::CacheCounters, Table::HistoryDictionary}) {
    for (const Thread where : {Thread::InATracedCall, Thread::BeginsAfterTheEnd}) {
      SCOPED_TRACE(std::string(nameOf(table)) +
                   (where == Thread::InATracedCall ? ", in a traced call" : ", begun after the library's end"));
      std::fflush(nullptr);
      const pid_t child = fork();
      if (child == 0) exitWithTheTableInUse(table, where);
      ASSERT_GT(child, 0);
      EXPECT_EQ(testsupport::childOutcome(child), "");
    }
  }
}

}  // namespace
