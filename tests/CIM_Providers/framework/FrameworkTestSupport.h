/*
 * Runs the plug-in framework against fakes, so that tests can steer each start-up step and check
 * which calls followed. FrameworkTest holds a log capture and the storage doubles; a test sets
 * factories and flags first, then calls startFacade, because initialize reads them. Calls to the
 * fakes and plug-in destructors turn into strings in the journal, while log text is read back from
 * a file. The journal, the installed doubles, the factories and the subscription flag are
 * process-wide, so two fixtures cannot be alive at once, and TearDown resets what a test changed.
 */
#pragma once
// Fixtures of the plug-in framework tests: a module log in a temporary root
// that the tests read back, test doubles of the storage side with one shared
// journal of calls, and small test plug-ins.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/CIM_Providers/framework/TestClock.h"
#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/Subscription.h"
#include "CIM_Providers/framework/values/CIMException.h"

namespace fwtest {

using namespace CIM_NS::fwf;

// Calls seen by the doubles and test plug-ins, in order, from any thread.
class Journal {
 public:
  // A local static in an inline member gives one journal to all source files that include this
  // header, and C++ makes its first use thread-safe.
  static Journal& get() {
    static Journal journal;
    return journal;
  }
  void add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(entry);
  }
  // Returns a copy made under the lock, so a caller can compare it while other threads go on
  // adding entries.
  std::vector<std::string> entries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

inline void note(const std::string& entry) { Journal::get().add(entry); }

// The module log, switched on in a temporary root for one test.
class LogCapture {
 public:
  LogCapture() {
    // mkdir creates one level at a time, so /var has to come before /var/log.
    mkdir(root_.file("/var").c_str(), 0700);
    mkdir(root_.file("/var/log").c_str(), 0700);
    path_ = root_.file("/var/log/") + kModuleLogName + ".txt";
    // Creates the file empty before the log is initialised, so lines() can open it even when
    // nothing has been logged yet.
    std::ofstream(path_).flush();
    KyvLogUninit();
    KyvLogInit(kModuleLogName);
  }
  // The destructor body runs before root_ is destroyed, so the log is shut down while its
  // directory still exists.
  ~LogCapture() { KyvLogUninit(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Reads the file afresh on each call and so sees what has been written up to now. A file that
  // cannot be opened yields an empty list, not an error.
  std::vector<std::string> lines() const {
    std::ifstream in(path_);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Lines that end with the level's tag and the text.
  size_t count(const std::string& tagged) const {
    size_t n = 0;
    for (const std::string& line : lines()) {
      // Compares the end of the line, so whatever the log writes before the tag does not matter,
      // but the message must be complete up to its last character. The size check comes first
      // because the unsigned subtraction would wrap around on a shorter line.
      if (line.size() >= tagged.size() && line.compare(line.size() - tagged.size(), tagged.size(), tagged) == 0) ++n;
    }
    return n;
  }
  bool has(const std::string& tagged) const { return count(tagged) > 0; }
  // Empties the file so that a test reads only what follows.
  void reset() const { std::ofstream(path_, std::ios::trunc).flush(); }

  static std::string fatal(const std::string& text) { return ":LOG_FATAL::" + text; }
  static std::string error(const std::string& text) { return ":LOG_ERROR::" + text; }
  static std::string debug(const std::string& text) { return ":LOG_DEBUG::" + text; }
  static std::string info(const std::string& text) { return ":LOG_INFO::" + text; }
  // Trace lines carry the INFO word with spaces around the colons, so text built by info() does
  // not match a trace line, nor the other way round.
  static std::string trace(const std::string& text) { return ":LOG_INFO :: " + text; }

 private:
  cimtest::TempRoot root_;
  std::string path_;
};

// A string key binding as the instance bases make them.
inline CIMProperty keyOf(const std::string& name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, false);
}
// The two flags matter to FakeCache: a keysOnly query with a prefix keeps view keys, and one
// without a prefix keeps ordinary keys.
inline CIMProperty stringOf(const std::string& name, const std::string& value, bool isKey = false,
                            bool isViewKey = false) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), isKey, PDT_STRING, isViewKey);
}
// Gives the first value, or an empty string when there is none, so a caller cannot tell a missing
// value from an empty one.
inline std::string stringValue(const CIMProperty& property) {
  std::vector<std::string> values;
  property.getStringValue().getStringData(values);
  return values.empty() ? std::string() : values.front();
}

// --- storage side doubles -------------------------------------------------

class FakeGateway : public StorageGateway {
 public:
  FakeGateway() : guard_(KyvMutexInit()) {}
  ~FakeGateway() { KyvMutexDelete(&guard_); }
  // Hands out the handle without locking it. The fake keeps ownership and deletes the mutex in its
  // destructor, so a caller must not delete it.
  KyvMutexHandle getStorlibGuard() override {
    note("gateway.guard");
    return guard_;
  }
  uint32_t initialize(bool a, bool b, bool c, bool d) override {
    // Each bool is written as 1 or 0, so the arguments true, true, false, false appear as
    // "gateway.initialize(1100)".
    note("gateway.initialize(" + std::to_string(a) + std::to_string(b) + std::to_string(c) + std::to_string(d) + ")");
    return initializeStatus;
  }
  uint32_t terminate() override {
    note("gateway.terminate");
    return 0;
  }
  uint32_t modifyInstance(_eQELObjectType type, std::vector<CIMProperty>& keys,
                          std::vector<CIMProperty>& changes) override {
    note("gateway.modify(" + std::to_string(type) + ")");
    // Copies are kept so that a test can look at them after the caller's vectors are gone; a
    // second call overwrites the first.
    modifiedKeys = keys;
    modifiedChanges = changes;
    return modifyResult;
  }

  // Records the routine and answers executeResult (1, an unknown name, as a
  // gateway without a routine table does), or raises when told to.
  uint32_t execute(const CIMObjectPath&, const std::string& routine, const CIMMethodParam&, CIMMethodParam&) override {
    // Recorded before the throw, so a routine that fails is still listed. These names are kept
    // here and not in the journal, so clearing the journal leaves them.
    executed.push_back(routine);
    if (raiseInExecute) throw CIMException(CIM_ERR_FAILED, "routine failed");
    return executeResult;
  }

  uint32_t initializeStatus = 0;
  uint32_t modifyResult = 0;
  uint32_t executeResult = 1;
  bool raiseInExecute = false;
  std::vector<std::string> executed;
  std::vector<CIMProperty> modifiedKeys;
  std::vector<CIMProperty> modifiedChanges;

 private:
  KyvMutexHandle guard_;
};

class FakeMonitor : public RaidMonitorService {
 public:
  void start() override { note("monitor.start"); }
};

class FakeEvents : public EventManagerService {
 public:
  bool initEventListener() override {
    // Noted before the answer is returned, so a refused start appears in the journal too.
    note("events.listener");
    return listenerStarts;
  }
  bool initEventProcessThread() override {
    note("events.processor");
    return processorStarts;
  }
  void setQelEventBuffer(bool enabled) override { buffer = enabled; }

  bool listenerStarts = true;
  bool processorStarts = true;
  bool buffer = true;
};

// Cached instances per object type, answered as the instance cache does:
// keys looked up under prefix + name, instances reduced to the prefixed
// properties with the prefix cut off.
class FakeCache : public InstanceCacheService {
 public:
  struct Query {
    _eQELObjectType type;
    std::string prefix;
    std::vector<CIMProperty> keys;
    bool keysOnly;
  };

  uint32_t getRepositoryObject(_eQELObjectType type, std::string prefix, std::vector<CIMProperty> keys,
                               bool keysOnly, std::vector<CIMInstance>& out) override {
    // Stored before the search, so a query that finds nothing is recorded as well.
    queries.push_back({type, prefix, keys, keysOnly});
    // 1 stands for nothing found and turns to 0 with the first match. A type without entries also
    // gives 1, as the map lookup below creates an empty list for it.
    uint32_t result = 1;
    for (CIMInstance& cached : objects[type]) {
      // Starts out true, so a query without keys matches every cached instance of the type.
      bool matches = true;
      for (const CIMProperty& key : keys) {
        // With prefix DD, a key named Tag is looked up as DDTag. A missing property counts as a
        // mismatch, just like a different value.
        CIMProperty* found = cached.getPropertyByName(prefix + key.getName());
        if (found == nullptr || !found->subclassEqualsViewclass(key)) matches = false;
      }
      if (!matches) continue;
      CIMInstance reduced(cached.getClassName());
      // The loop variable is a copy, so the renaming below does not change the name in the cached
      // instance.
      for (CIMProperty property : cached.getPropertyList()) {
        const std::string name = property.getName();
        if (!prefix.empty()) {
          // With prefix DD, DDTag is kept and renamed to Tag, while a name such as PSTag is
          // dropped. A name shorter than the prefix compares as unequal and is dropped too.
          if (name.compare(0, prefix.size(), prefix) != 0) continue;
          if (keysOnly && !property.m_isViewKey) continue;
          property.setName(name.substr(prefix.size()));
        } else if (keysOnly && !property.m_isKey) {
          continue;
        }
        reduced.addProperty(property);
      }
      // Results are appended and out is not cleared, so entries that the caller already had stay
      // in front.
      out.push_back(reduced);
      result = 0;
    }
    return result;
  }

  std::map<uint32_t, std::vector<CIMInstance>> objects;
  std::vector<Query> queries;
};

// Installs the doubles as the storage side; each can be made to answer null.
class StorageDoubles {
 public:
  StorageDoubles() {
    // Set before the accessors are installed, because they capture nothing and find the fakes
    // through this pointer. The has flags are read on each call, so a test can change them after
    // construction.
    current() = this;
    StorageSide::Accessors accessors;
    accessors.gateway = [] { return current()->hasGateway ? static_cast<StorageGateway*>(&current()->gateway) : nullptr; };
    accessors.raidMonitor = [] {
      return current()->hasMonitor ? static_cast<RaidMonitorService*>(&current()->monitor) : nullptr;
    };
    accessors.eventManager = [] {
      return current()->hasEvents ? static_cast<EventManagerService*>(&current()->events) : nullptr;
    };
    accessors.cacheManager = [](bool) {
      return current()->hasCache ? static_cast<InstanceCacheService*>(&current()->cache) : nullptr;
    };
    StorageSide::install(accessors);
  }
  ~StorageDoubles() {
    // The accessors are replaced before the pointer is cleared; in the opposite order an accessor
    // called in between would dereference null.
    StorageSide::install(StorageSide::Accessors());
    current() = nullptr;
  }
  StorageDoubles(const StorageDoubles&) = delete;
  StorageDoubles& operator=(const StorageDoubles&) = delete;

  FakeGateway gateway;
  FakeMonitor monitor;
  FakeEvents events;
  FakeCache cache;
  bool hasGateway = true;
  bool hasMonitor = true;
  bool hasEvents = true;
  bool hasCache = true;

 private:
  // Returns a reference to the pointer, so the constructor and destructor can assign through it.
  static StorageDoubles*& current() {
    static StorageDoubles* doubles = nullptr;
    return doubles;
  }
};

// --- test plug-ins --------------------------------------------------------

struct TestInstancePlugin : AbstractInstanceProviderPlugin {
  ~TestInstancePlugin() override { note("delete instance"); }
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}
};

struct TestCachedPlugin : AbstractCachedInstanceProviderPlugin {
  ~TestCachedPlugin() override { note("delete cached"); }
  _eQELObjectType getViewClass() override { return QEL_OBJ_PHYSICAL_DEVICE; }
  // Together with the object type above, this makes FakeCache search the physical devices and keep
  // the properties whose names start with DD.
  std::string getClassPrefix() override { return "DD"; }
};

struct TestAssociationPlugin : AbstractAssociationProviderPlugin {
  ~TestAssociationPlugin() override { note("delete association"); }
  // No pair ever matches, so this plug-in serves for lookups and end names but associates nothing.
  bool MatchInstances(CIMInstance&, CIMInstance&, std::vector<CIMProperty>&) override { return false; }
  std::string getAntecedent() override { return "QEL_Antecedent"; }
  std::string getDependent() override { return "QEL_Dependent"; }
  std::string getAntecedentPropertyName() override { return "Antecedent"; }
  std::string getDependentPropertyName() override { return "Dependent"; }
};

// The framework with its doubles, log and a clean registry per test; the
// facade is torn down after each test.
class FrameworkTest : public ::testing::Test {
 protected:
  // Runs while log and doubles still exist, so the facade's teardown reaches the fake gateway.
  // getInstance makes a new facade if the test has already deleted its own, so the delete works in
  // both cases. The journal is cleared last because the deletion adds entries to it.
  void TearDown() override {
    FrameworkFacade::deRegisterForEvent();
    m_subscription = false;
    delete FrameworkFacade::getInstance();
    PluginRegistrationTable::clearFactories();
    Journal::get().clear();
  }

  // Gives every row of the table a test plug-in of its kind.
  static void registerEveryRow() {
    for (size_t i = 0; i < PluginRegistrationTable::kRowCount; ++i) {
      const PluginRegistrationRow& row = PluginRegistrationTable::row(i);
      // There is no default branch, so rows of a newly added kind would get no factory until a
      // case is written for them.
      switch (row.kind) {
        case PluginKind::Instance:
          PluginRegistrationTable::setFactory(row.key, createPlugin<TestInstancePlugin>);
          break;
        case PluginKind::CachedInstance:
          PluginRegistrationTable::setFactory(row.key, createPlugin<TestCachedPlugin>);
          break;
        case PluginKind::Association:
          PluginRegistrationTable::setFactory(row.key, createPlugin<TestAssociationPlugin>);
          break;
      }
    }
  }

  // Returns a started facade with an empty journal and log, so a test sees just its own effects.
  // Factories must be set before the call. A status other than 0 leads to the reduced set of
  // plug-ins, but initialize still succeeds.
  FrameworkFacade& startFacade(uint32_t firstFillStatus = 0) {
    doubles.gateway.initializeStatus = firstFillStatus;
    FrameworkFacade* facade = FrameworkFacade::getInstance();
    EXPECT_NE(facade, nullptr);
    EXPECT_TRUE(facade->initialize());
    Journal::get().clear();
    log.reset();
    return *facade;
  }

  // Declared before the doubles, so it is destroyed after them and the log outlives the fakes.
  LogCapture log;
  StorageDoubles doubles;
};

}  // namespace fwtest
