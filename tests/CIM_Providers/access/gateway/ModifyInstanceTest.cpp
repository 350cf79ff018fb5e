// ModifyInstance of the controller and pool views over a recording library
// on the simulated controller: the calls each request sends in their order,
// the group members taken from the cache, the requests refused whole with
// nothing sent, and what is read back and queued after a handler.
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/ModifyInstance.h"
#include "CIM_Providers/access/instances/CacheProperty.h"
#include "sim/ControllerSimulator.h"
#include "tests/CIM_Providers/access/TypedProperties.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"
#include "tests/CIM_Providers/access/wrappers/TerminateDuringCall.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;
// The logical drive number the tests expect in a recorded call that addresses the controller
// alone; calls on pool "0_1" are expected with 1 instead.
constexpr long kUnset = 0x7fffffff;

// Keeps every call's arguments, not only the last one's.
class ArgumentRecordingLibrary : public RecordingLibrary {
 public:
  // One call as it was sent: a label, the logical drive of its address and its arguments widened
  // to long, so that calls with different parameter types fit in one list and compare as a whole.
  struct Sent {
    std::string operation;
    long logicalDrive;
    std::vector<long> arguments;
    bool operator==(const Sent& o) const {
      return operation == o.operation && logicalDrive == o.logicalDrive && arguments == o.arguments;
    }
  };
  // In order of the calls' return. The tests compare the whole list, so an extra, missing or
  // reordered call among those overridden below fails them; calls not overridden show up in the
  // inherited record alone.
  std::vector<Sent> sent;

  // The base class call is an argument of keep, so it runs first: its own record and the
  // duringCall hook are done before the entry is added to sent. The base's answer is passed on
  // unchanged, so a failure set by a test still reaches the caller, and the failed call is listed
  // too.
  Ret setAutoFailover(const Addr& a, bool e) override { return keep("setAutoFailover", a, {e}, RecordingLibrary::setAutoFailover(a, e)); }
  Ret setCopyBack(const Addr& a, bool e) override { return keep("setCopyBack", a, {e}, RecordingLibrary::setCopyBack(a, e)); }
  Ret setSataNCQ(const Addr& a, bool e) override { return keep("setSataNCQ", a, {e}, RecordingLibrary::setSataNCQ(a, e)); }
  Ret setPMControllerStayAwakePeriod(const Addr& a, unsigned long start, unsigned long stop, unsigned long main,
                                     unsigned char days) override {
    // The casts are needed because a braced list of long does not accept an unsigned long without
    // one; the unsigned char fits as it is.
    return keep("stayAwake", a, {long(start), long(stop), long(main), days},
                RecordingLibrary::setPMControllerStayAwakePeriod(a, start, stop, main, days));
  }
  Ret setPMControllerSpinupLimits(const Addr& a, unsigned long internal, unsigned long external) override {
    return keep("spinUp", a, {long(internal), long(external)},
                RecordingLibrary::setPMControllerSpinupLimits(a, internal, external));
  }
  Ret setLogicalDriveCache(const Addr& a, EnumLogicalDriveCacheMode read, EnumLogicalDriveCacheMode write) override {
    return keep("cache", a, {read, write}, RecordingLibrary::setLogicalDriveCache(a, read, write));
  }
  Ret setVandrellPreferredCache(const Addr& a, EnumVandrellPreferredSetting s) override {
    return keep("ssdPreferred", a, {s}, RecordingLibrary::setVandrellPreferredCache(a, s));
  }
  Ret setPreferredVandrellWriteCache(const Addr& a, EnumVandrellWriteCachePreferredSetting s,
                                     EnumVandrellWriteCachePolicySetting p) override {
    return keep("ssdWrite", a, {s, p}, RecordingLibrary::setPreferredVandrellWriteCache(a, s, p));
  }
  Ret setLogicalDriveName(const Addr& a, const char* name) override {
    // The name goes into the label because the argument list holds numbers alone: renaming to
    // "whole" is recorded as "name whole" with no arguments.
    return keep(std::string("name ") + name, a, {}, RecordingLibrary::setLogicalDriveName(a, name));
  }
  Ret setPMLogicalDriveTimers(const Addr& a, unsigned long s, unsigned long o, unsigned long v) override {
    return keep("timers", a, {long(s), long(o), long(v)}, RecordingLibrary::setPMLogicalDriveTimers(a, s, o, v));
  }

 private:
  // Adds the call to the list and hands back the answer it was given, whatever that is.
  Ret keep(const std::string& operation, const Addr& a, std::vector<long> arguments, Ret answer) {
    sent.push_back({operation, static_cast<long>(a.getLogicalDriveID()), std::move(arguments)});
    return answer;
  }
};

// Lets a failed comparison print the calls in readable form, for instance
// "spinUp@2147483647(3,2,)", instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const ArgumentRecordingLibrary::Sent& s) {
  out << s.operation << "@" << s.logicalDrive << "(";
  for (long a : s.arguments) out << a << ",";
  return out << ")";
}

// A property that is declared boolean but whose value list is empty. A check of the type alone
// would let it through, and reading its first value would then go wrong, so the request has to be
// refused.
CIMProperty noBoolean(const char* name) {
  return CIMProperty(name, CIMValue<bool>(std::vector<bool>{}, false, true), false, PDT_BOOLEAN, false);
}

using Sent = ArgumentRecordingLibrary::Sent;

// Runs requests against the recording library and keeps what each one sent and queued. The key
// helpers default to controller 0 and to its logical drive 1, the objects that most expectations
// name.
class ModifyInstanceTest : public RecordingGatewayTestOf<ArgumentRecordingLibrary> {
 protected:
  // One request as the provider base hands it over, with the refresh
  // requests it queued.
  uint32_t modify(_eQELObjectType type, std::vector<CIMProperty> keys, std::vector<CIMProperty> changes) {
    // All three records start empty, so what a test checks after modify belongs to this one
    // request, even when it calls modify in a loop.
    library_.sent.clear();
    library_.calls.clear();
    refreshes.clear();
    // A manager of its own keeps the request's events apart from those of the gateway's shared
    // one, and nothing takes them off before the loop below does.
    RezIfEventManager manager;
    const uint32_t result = runModification(type, &manager, keys, changes);
    // Drains the queue until popEvent answers other than 0, keeping the flags in order; a request
    // that queues two refreshes would thus be noticed.
    uPollEvent queued;
    while (manager.popEvent(queued) == 0) refreshes.push_back(queued.flags);
    // The handler must have given the library lock back by the time it returns, on refused and
    // failed requests as well, since each request made through this helper is checked.
    EXPECT_FALSE(StorlibGuardLock::heldByThisThread());
    return result;
  }
  static std::vector<CIMProperty> controllerKeys(const char* name = "qelController_0") {
    return {keyOf("CSName", name)};
  }
  static std::vector<CIMProperty> poolKeys(const char* id = "0_1") { return {keyOf("SPInstanceID", id)}; }
  // Reads a property of controller 0 from the cache. If the read fails the test is marked failed
  // but goes on with 0.
  static unsigned short cachedUint16(const char* name) {
    unsigned short value = 0;
    EXPECT_EQ(getCacheProperty(name, 0, value), 0u) << name;
    return value;
  }
  // Reads a timer of controller 0, logical drive 1, the same object that poolKeys names as "0_1".
  // It is widened to long to match the recorded arguments.
  static long cachedPoolTimer(const char* name) {
    unsigned int value = 0;
    EXPECT_EQ(getCacheProperty(name, _vdiskIdf{0, 1}, value), 0u) << name;
    return value;
  }
  std::vector<uint32_t> refreshes;
};

// The stay-awake and spin-up settings each go out in one call that carries the whole group, so
// members missing from the request must be filled with their present values, or the call would
// overwrite them.
TEST_F(ModifyInstanceTest, ImmediatePropertiesRunFirstThenOneStayAwakeAndOneSpinUpCallFilledFromTheCache) {
  unsigned int mainEnabled = 0;
  unsigned char days = 0;
  ASSERT_EQ(getCacheProperty("CSStayAwakeMainEnabled", 0, mainEnabled), 0u);
  ASSERT_EQ(getCacheProperty("CSStayAwakeEnabledDays", 0, days), 0u);
  EXPECT_EQ(modify(QEL_OBJ_CONTROLLER, controllerKeys(),
                   {uint16("CSStayAwakeStart", 120), boolean("CSAutomaticFailOver", true),
                    uint16("CSExtSpinUpLimit", 5)}),
            0u);
  // The stay-awake start stands first in the request, yet the fail-over switch is sent first. Of
  // the stay-awake group only the start, 120, comes from the request; of the spin-up pair only the
  // external limit, 5.
  const std::vector<Sent> expected{
      {"setAutoFailover", kUnset, {1}},
      {"stayAwake", kUnset, {120, cachedUint16("CSStayAwakeStop"), long(mainEnabled), days}},
      {"spinUp", kUnset, {cachedUint16("CSInternalSpinUpLimit"), 5}},
  };
  EXPECT_EQ(library_.sent, expected);
  EXPECT_EQ(refreshes, std::vector<uint32_t>{kRefreshWholeCache});

  // A later member of the group replaces an earlier one; every member given
  // leaves the cache unread.
  EXPECT_EQ(modify(QEL_OBJ_CONTROLLER, controllerKeys(),
                   {uint16("CSInternalSpinUpLimit", 1), uint16("CSExtSpinUpLimit", 2), uint16("CSInternalSpinUpLimit", 3)}),
            0u);
  // The internal limit is given as 1 and then as 3, the external one as 2, so a single call with 3
  // and 2 remains.
  EXPECT_EQ(library_.sent, (std::vector<Sent>{{"spinUp", kUnset, {3, 2}}}));
}

TEST_F(ModifyInstanceTest, KeysAndTheObjectsOtherPropertiesOfAWholeInstanceArePassedOver) {
  // The present value is needed because a read-only property is passed over just when it equals
  // what the cache holds.
  const unsigned short ready = cachedUint16("CSNoOfReadyDrives");
  std::vector<CIMProperty> whole = controllerKeys();
  whole.push_back(uint16("CSNoOfReadyDrives", ready));
  whole.push_back(boolean("CSCopyBack", true));
  // The list holds the key, an unchanged read-only count and one real change, as a client sends it
  // that reads an instance, edits one property and returns the whole. One call comes out of it.
  EXPECT_EQ(modify(QEL_OBJ_CONTROLLER, controllerKeys(), whole), 0u);
  EXPECT_EQ(library_.sent, (std::vector<Sent>{{"setCopyBack", kUnset, {1}}}));
  // A key or a read-only property handed back with another value is a change
  // the object does not take: the whole request is refused, nothing is sent.
  for (const CIMProperty& changed :
       {uint16("CSNoOfReadyDrives", static_cast<unsigned short>(ready + 1)), text("CSName", "qelController_5")}) {
    // The valid change stands before the refused one. Had the handler sent while it was still
    // checking, the copy-back call would show up in the list below.
    EXPECT_EQ(modify(QEL_OBJ_CONTROLLER, controllerKeys(), {boolean("CSCopyBack", true), changed}),
              uint32_t(REZIF_INVALID_PARAM))
        << changed.getName();
    EXPECT_EQ(library_.sent, std::vector<Sent>{}) << changed.getName();
  }
  std::vector<CIMProperty> pool = poolKeys();
  pool.push_back(text("SPElementName", "whole"));
  pool.push_back(text("SPPoolID", "0_1"));
  // The pool's key and its unchanged SPPoolID are passed over in the same way, leaving the new
  // name as the one call.
  EXPECT_EQ(modify(QEL_OBJ_CONCRETE_POOL, poolKeys(), pool), 0u);
  EXPECT_EQ(library_.sent, (std::vector<Sent>{{"name whole", 1, {}}}));
}

TEST_F(ModifyInstanceTest, AFailingCallEndsTheRequestAndWhatRanBeforeStays) {
  library_.duringCall = [this] {
    // The hook runs inside the call, after it was recorded and before its answer is formed, so the
    // copy-back call itself is the first to fail; the fail-over call before it has already
    // succeeded.
    if (library_.calls.back().operation == "setCopyBack") library_.answer = RecordingLibrary::Answer::Failure;
  };
  EXPECT_EQ(modify(QEL_OBJ_CONTROLLER, controllerKeys(),
                   {boolean("CSAutomaticFailOver", true), boolean("CSCopyBack", false), boolean("CSNCQStatus", true),
                    uint16("CSStayAwakeStart", 1)}),
            6u);
  // What the controller took before the failure is read back.
  EXPECT_EQ(library_.operations(), (std::vector<std::string>{"setAutoFailover", "setCopyBack", "getSystemConfig"}));
  // Even though the request answers 6, the fail-over change was taken, so the cache is out of date
  // and the refresh must still be queued.
  EXPECT_EQ(refreshes, std::vector<uint32_t>{kRefreshWholeCache});
}

// The controller answers a change without its new value; the refresh queued
// after the change shows the setting as the controller now holds it, not as
// the library's tree read it before.
TEST_F(ModifyInstanceTest, TheRefreshAfterAControllerChangeShowsWhatTheControllerTook) {
  // The change asks for the opposite of the present value. A fixed value might equal the old one,
  // and the test would then pass on a stale cache.
  bool before = false;
  ASSERT_EQ(getCacheProperty("CSCopyBack", 0, before), 0u);
  // The recorded call stands for the command; the simulated controller takes
  // the change as it would.
  rezsim::ControllerSimulator& simulator = controllers_.simulator();
  // The simulated settings are changed under the simulator's own lock and while the call is
  // running, so that a read the handler makes afterwards finds the new value.
  library_.duringCall = [&] {
    simulator.locked([&] { simulator.controller(0).spec().firmware.settings.copyback = !before; });
  };
  ASSERT_EQ(modify(QEL_OBJ_CONTROLLER, controllerKeys(), {boolean("CSCopyBack", !before)}), 0u);
  ASSERT_EQ(refresh(false), 0u);
  // Starts from the old value, so a read that leaves it untouched cannot pass for the change.
  bool after = before;
  EXPECT_EQ(getCacheProperty("CSCopyBack", 0, after), 0u);
  EXPECT_EQ(after, !before);
}

// What a change sent is read back before the answer: a change that its
// controller's light read shows, and a change of one logical drive (its
// container record read again), read no tree and queue no refresh; a
// controller change the light read does not show reads the whole tree and
// queues the whole refresh, the rest of the cache being older than the tree.
TEST_F(ModifyInstanceTest, AChangeIsReadBackAloneWhereTheControllersLightReadShowsIt) {
  // wholeTree says which way the change is read back: true expects a last call of getSystemConfig
  // and one whole refresh, false expects neither.
  const struct {
    const char* what;
    _eQELObjectType type;
    std::vector<CIMProperty> keys;
    std::vector<CIMProperty> changes;
    bool wholeTree;
  } cases[] = {
      {"copy-back", QEL_OBJ_CONTROLLER, controllerKeys(), {boolean("CSCopyBack", true)}, false},
      {"spin-up limits", QEL_OBJ_CONTROLLER, controllerKeys(), {uint16("CSExtSpinUpLimit", 4)}, false},
      {"DDR cache preservation", QEL_OBJ_CONTROLLER, controllerKeys(),
       {boolean("CSNCQStatus", true), boolean("CSDDRPreservedCacheStatus", true)}, true},
      {"stay-awake window", QEL_OBJ_CONTROLLER, controllerKeys(), {uint16("CSStayAwakeStart", 60)}, true},
      {"logical drive name", QEL_OBJ_CONCRETE_POOL, poolKeys(), {text("SPElementName", "renamed")}, false},
      {"logical drive timers", QEL_OBJ_CONCRETE_POOL, poolKeys(), {uint32("SPPowerOfftimer", 30)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(modify(c.type, c.keys, c.changes), 0u);
    const std::vector<std::string> operations = library_.operations();
    // Stops here on an empty list, because back() on an empty vector is undefined.
    ASSERT_FALSE(operations.empty());
    // The last call is the one to look at, since reading back comes after everything the request
    // sent.
    EXPECT_EQ(operations.back() == "getSystemConfig", c.wholeTree);
    EXPECT_EQ(refreshes, c.wholeTree ? std::vector<uint32_t>{kRefreshWholeCache} : std::vector<uint32_t>{});
  }
}

// Checks come before sending: in several rows a valid change precedes the bad one, and still no
// call may reach the library. A refused request queues the whole refresh all the same.
TEST_F(ModifyInstanceTest, ARefusedRequestSendsNothing) {
  struct Case {
    const char* what;
    std::vector<CIMProperty> keys;
    std::vector<CIMProperty> changes;
    uint32_t result;
  };
  // The expected results tell the causes apart: 4 for a property or key value that is not
  // acceptable, 13 for a controller that is not named or not cached, 10 for a pool that is not
  // cached. Controller 65537 would become 1 if cut to 16 bits, so it must be refused and not reach
  // another controller. A write preference of 2 needs a policy of the right type beside it,
  // whereas 0 and 1 are accepted alone in the pool test below.
  const Case cases[] = {
      {"unknown property", controllerKeys(), {boolean("CSAutomaticFailOver", true), boolean("CSNoSuchThing", true)}, 4},
      {"wrong type", controllerKeys(), {boolean("CSAutomaticFailOver", true), uint16("CSCopyBack", 1)}, 4},
      {"empty value list", controllerKeys(), {noBoolean("CSCopyBack")}, 4},
      {"group member of the wrong type", controllerKeys(), {uint8("CSStayAwakeStart", 1)}, 4},
      {"no controller key", {}, {boolean("CSCopyBack", true)}, 13},
      {"controller above 16 bits", controllerKeys("qelController_65537"), {boolean("CSCopyBack", true)}, 4},
      {"controller not cached", controllerKeys("qelController_9"), {boolean("CSCopyBack", true)}, 13},
      {"pool not cached", poolKeys("0_99"), {text("SPElementName", "x")}, 10},
      {"unknown pool property", poolKeys(), {text("SPElementName", "x"), uint16("SPNoSuchThing", 1)}, 4},
      {"write preference without policy", poolKeys(),
       {text("SPElementName", "x"), uint16("SPPreferredVandrellWriteCacheSetting", 2)}, 4},
      {"policy of the wrong type", poolKeys(),
       {uint16("SPPreferredVandrellWriteCacheSetting", 2), uint32("SPVandrellWriteCachePolicySetting", 1)}, 4},
      {"timer of the wrong type", poolKeys(), {uint16("SPPowerOfftimer", 3)}, 4},
  };
  for (const Case& c : cases) {
    // The row's key decides which handler is asked. The row without keys goes to the controller,
    // as its missing key is the controller's.
    const _eQELObjectType type = c.keys.empty() || c.keys[0].getName() == "CSName" ? QEL_OBJ_CONTROLLER
                                                                                   : QEL_OBJ_CONCRETE_POOL;
    EXPECT_EQ(modify(type, c.keys, c.changes), c.result) << c.what;
    // Looks at the inherited record of all calls, so a read sent on behalf of a refused request
    // would fail here too.
    EXPECT_TRUE(library_.calls.empty()) << c.what;
    EXPECT_EQ(refreshes, std::vector<uint32_t>{kRefreshWholeCache}) << c.what;
  }
}

// Types 0 and 2 answer success and 7, -1 and 5 answer 4, though the keys and the change would be
// valid for a controller. Unlike a refused controller or pool request, none of them queues a
// refresh.
TEST_F(ModifyInstanceTest, OtherObjectTypesAreAnsweredWithoutWorkOrRefresh) {
  struct Case {
    int type;
    uint32_t result;
  };
  for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{7, 4}, Case{-1, 4}, Case{5, 4}}) {
    EXPECT_EQ(modify(_eQELObjectType(c.type), controllerKeys(), {boolean("CSCopyBack", true)}), c.result) << c.type;
    EXPECT_TRUE(library_.calls.empty());
    EXPECT_TRUE(refreshes.empty()) << c.type;
  }
}

TEST_F(ModifyInstanceTest, PoolPropertiesReachTheLogicalDriveWithTheirValuesMapped) {
  struct Case {
    std::vector<CIMProperty> changes;
    std::vector<Sent> sent;
  };
  // Read before the first request is made, so the expected timer calls are built from the cache as
  // it stood at the start.
  const long standby = cachedPoolTimer("SPReduceRPMtimer");
  const long verify = cachedPoolTimer("SPVerifytimer");
  // Each cache call carries the read mode and then the write mode, with 4 for the one not being
  // changed, so a request for both makes two calls: read 0 gives {2, 4}, then write 2 gives {4,
  // 1}. Unknown modes such as read 9 also become 4, and an unknown preference or policy of 7
  // becomes 0. The write policy counts just with preferences 2 and 3; preference 0 is sent with 9.
  // Timers go out after the name, as one call of reduce-RPM, power-off and verify, where members
  // not given, and a reduce-RPM of 0, keep the cached value.
  const Case cases[] = {
      {{uint16("SPWriteCacheMode", 0)}, {{"cache", 1, {4, 2}}}},
      {{uint16("SPWriteCacheMode", 1)}, {{"cache", 1, {4, 3}}}},
      {{uint16("SPWriteCacheMode", 2)}, {{"cache", 1, {4, 1}}}},
      {{uint16("SPWriteCacheMode", 5)}, {{"cache", 1, {4, 4}}}},
      {{uint16("SPReadCacheMode", 0), uint16("SPWriteCacheMode", 2)}, {{"cache", 1, {2, 4}}, {"cache", 1, {4, 1}}}},
      {{uint16("SPReadCacheMode", 1)}, {{"cache", 1, {1, 4}}}},
      {{uint16("SPReadCacheMode", 9)}, {{"cache", 1, {4, 4}}}},
      {{uint16("SPPreferredVandrellSetting", 1)}, {{"ssdPreferred", 1, {1}}}},
      {{uint16("SPPreferredVandrellSetting", 2)}, {{"ssdPreferred", 1, {2}}}},
      {{uint16("SPPreferredVandrellSetting", 7)}, {{"ssdPreferred", 1, {0}}}},
      {{uint16("SPPreferredVandrellWriteCacheSetting", 1)}, {{"ssdWrite", 1, {1, 0}}}},
      {{uint16("SPVandrellWriteCachePolicySetting", 3), uint16("SPPreferredVandrellWriteCacheSetting", 2)},
       {{"ssdWrite", 1, {2, 3}}}},
      {{uint16("SPPreferredVandrellWriteCacheSetting", 3), uint16("SPVandrellWriteCachePolicySetting", 7)},
       {{"ssdWrite", 1, {3, 0}}}},
      {{uint16("SPPreferredVandrellWriteCacheSetting", 0)}, {{"ssdWrite", 1, {0, 9}}}},
      {{text("SPElementName", "renamed")}, {{"name renamed", 1, {}}}},
      {{uint32("SPPowerOfftimer", 30), text("SPElementName", "later")},
       {{"name later", 1, {}}, {"timers", 1, {standby, 30, verify}}}},
      {{uint32("SPReduceRPMtimer", 0), uint32("SPVerifytimer", 2)}, {{"timers", 1, {standby, cachedPoolTimer("SPPowerOfftimer"), 2}}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // The last row has no changes at all: it succeeds and sends nothing.
    EXPECT_EQ(modify(QEL_OBJ_CONCRETE_POOL, poolKeys(), c.changes), 0u) << c.sent.size();
    EXPECT_EQ(library_.sent, c.sent);
    // The logical drive is read back alone; a request that sent nothing
    // queues the refresh.
    EXPECT_EQ(refreshes, c.sent.empty() ? std::vector<uint32_t>{kRefreshWholeCache} : std::vector<uint32_t>{});
  }
}

TEST_F(ModifyInstanceTest, OnAThirdGenerationSsdCacheOnlyTheWritePreferenceAddressesTheController) {
  std::vector<CIMProperty> keys = poolKeys();
  std::vector<CIMProperty> flag{boolean("SPIsAVandrell3", true)};
  // Marks the pool in the cache alone, leaving the simulated drive as it is, so the handler must
  // take its choice of address from the cached flag. The same preference without the flag goes to
  // logical drive 1 in the test above.
  ASSERT_EQ(QelCacheManager::getInstance(true)->modifyObjectInstance(QEL_OBJ_CONCRETE_POOL, keys, flag), 0u);
  EXPECT_EQ(modify(QEL_OBJ_CONCRETE_POOL, keys,
                   {uint16("SPPreferredVandrellWriteCacheSetting", 1), text("SPElementName", "after")}),
            0u);
  // The first call carries the controller's address and the second logical drive 1 again, so the
  // wider address must not carry over to the calls that follow.
  EXPECT_EQ(library_.sent, (std::vector<Sent>{{"ssdWrite", kUnset, {1, 0}}, {"name after", 1, {}}}));
  // Every logical drive of the controller may have changed: the whole tree
  // is read and the whole refresh queued.
  EXPECT_EQ(library_.operations().back(), "getSystemConfig");
  EXPECT_EQ(refreshes, std::vector<uint32_t>{kRefreshWholeCache});
}

// One modification inside the library while another thread gives the
// library up: terminate waits for it, and the next modification finds no
// library (also under ThreadSanitizer).
TEST_F(ModifyInstanceTest, TerminateWaitsForAModificationInsideTheLibrary) {
  // A start value that differs from the expected 0, so the check below also proves that the
  // modification ran to its end.
  uint32_t result = 99;
  // False means terminate had not finished while the call was still inside the library. The
  // request uses a manager of its own and not the fixture's modify, which would clear the
  // library's records.
  EXPECT_FALSE(terminatedDuringCall(library_, gateway(), [&] {
    RezIfEventManager manager;
    result = runModification(QEL_OBJ_CONCRETE_POOL, &manager, poolKeys(), {text("SPElementName", "inside")});
  }));
  EXPECT_EQ(result, 0u);
  // With the library given up the same kind of request answers 21, and it still queues the whole
  // refresh.
  EXPECT_EQ(modify(QEL_OBJ_CONCRETE_POOL, poolKeys(), {text("SPElementName", "after")}), 21u);
  EXPECT_EQ(refreshes, std::vector<uint32_t>{kRefreshWholeCache});
}

}  // namespace
}  // namespace accesstest
