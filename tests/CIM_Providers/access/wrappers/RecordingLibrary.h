/*
 * Overrides library operations so that tests can script their outcome and inspect what was asked.
 * An override may first keep its arguments in lastArguments or lastName, then hands its address to
 * answerFor, which records the call through note, runs duringCall and turns the chosen answer into
 * a Ret or an exception. A configuration reload bypasses answerFor: it is noted, carried out by
 * the base class and followed by afterReload. Tests set the answer and hooks before a call and
 * read the recorded state afterwards; calls keeps growing until a test clears it. The calling
 * thread must hold storlibGuard throughout.
 */
#pragma once
// A RAID library over the simulated controllers whose logical-drive
// operations are recorded instead of run: each call notes its operation,
// the logical drive it addressed and whether the calling thread held
// storlibGuard (a call without it fails the test), then answers as the test
// scripted (a record with a return code, or an exception). Reloading the
// configuration runs for real and is recorded too; a hook may then change
// the new tree.

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "RaidModel/Interface/Devices/EnumHardDrive.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Tree/System.h"
#include "RaidModel/Interface/Devices/EnumPhysicalDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/EnumSES.h"
#include "RaidLib/Util/EnumAlarmState.h"
#include "RaidLib/Util/EnumHardDriveCacheMode.h"

namespace accesstest {

// The hard drive at the address in the library's tree; null when there is
// none.
inline STORLIB_NS::HardDrive* treeDriveAt(STORLIB_NS::StorLibPlugin& library, const STORLIB_NS::Addr& address) {
  // A library without a loaded system gives null here, which ends as a null drive and not as a
  // crash.
  STORLIB_NS::System* system = library.getSystem();
  STORLIB_NS::RaidObject* found = system == nullptr ? nullptr : system->getObject(address);
  // The type is tested by name before the static cast, because the address may lead to another
  // kind of object. Such an object gives null, just as a missing one does.
  return found != nullptr && found->isInstanceOf("HardDrive") ? static_cast<STORLIB_NS::HardDrive*>(found) : nullptr;
}
// Makes the drive a global spare in the library's tree, as reading the
// controller's spare tables does for one.
inline void markGlobalSpare(STORLIB_NS::StorLibPlugin& library, const STORLIB_NS::Addr& address) {
  // An address without a hard drive is passed over silently, so a test that depends on the mark
  // should check that the drive exists.
  if (STORLIB_NS::HardDrive* drive = treeDriveAt(library, address)) {
    drive->setSpareTypeProperty(STORLIB_NS::EnumSpareType(1));
  }
}

// Operations without an override here keep the behaviour inherited from QelLib. Further libraries
// may derive from this one and add their own entries to calls, as the playback library does.
class RecordingLibrary : public STORLIB_NS::QelLib {
 public:
  // Success returns a record carrying newContainer, Failure returns -2 with failureStatus, and
  // Exception throws a std::runtime_error.
  enum class Answer { Success, Failure, Exception };
  // Controller and logical drive have no default, so whoever adds an entry must supply them.
  // Channel and device may be left out and then read as unset, as in an entry of the form
  // {"playConfig", 0, 0}.
  struct Call {
    std::string operation;
    unsigned long long controller;
    unsigned long long logicalDrive;
    unsigned long long channel = 0x7fffffff;
    unsigned long long device = 0x7fffffff;
  };

  // The setting stays until a test changes it and applies to every operation that goes through
  // answerFor. Reloads ignore it.
  Answer answer = Answer::Success;
  // iunSignedReturnValue of a successful answer (a new container's number).
  unsigned int newContainer = 77;
  // The controller status of a failing answer.
  int failureStatus = 451;
  // Receives this library once the base class has finished reloading, so edits made to the tree
  // are what the caller sees next. It runs on every reload while it is set, and an empty hook is
  // skipped.
  std::function<void(STORLIB_NS::QelLib&)> afterReload;
  // Runs inside each recorded operation, before it answers.
  std::function<void()> duringCall;
  // Entries stand in call order and include reloads, so a test that wants only its own calls must
  // clear the list first.
  std::vector<Call> calls;

  // The scripted answer is not consulted, so a caller that reloads before its operation still gets
  // a good tree when that operation is set to fail or throw. The default address is recorded
  // because a reload concerns no single controller or drive.
  STORLIB_NS::Ret getSystemConfig() override {
    note("getSystemConfig", STORLIB_NS::Addr());
    // The base class is named explicitly, since a plain call would dispatch back to this override
    // and recurse without end.
    STORLIB_NS::Ret ret = STORLIB_NS::QelLib::getSystemConfig();
    // The hook must follow the base call, because changes made earlier would go to the tree from
    // before the reload.
    if (afterReload) afterReload(*this);
    return ret;
  }
  // The specification is not kept, and neither is lastArguments reset. The same holds for the
  // other overrides that do not assign it: afterwards it still shows the arguments of an earlier
  // call.
  STORLIB_NS::Ret createLogicalDrive(const STORLIB_NS::Addr& a, const STORLIB_NS::LogicalDriveSpec&, bool) override {
    return answerFor("createLogicalDrive", a);
  }
  STORLIB_NS::Ret GetPerfModeParameters(const STORLIB_NS::Addr& a, STORLIB_NS::EnumPerformanceMode,
                                        PERF_MODE_PARAMS&) override {
    // The caller's parameter structure is left as it was, even on success.
    return answerFor("GetPerfModeParameters", a);
  }
  STORLIB_NS::Ret setLogicalDriveName(const STORLIB_NS::Addr& a, const char* name) override {
    // The text is copied, so it stays readable after the caller's buffer is gone. The pointer must
    // not be null, because a std::string cannot be assigned from null.
    lastName = name;
    return answerFor("setLogicalDriveName", a);
  }
  STORLIB_NS::Ret setLogicalDriveCache(const STORLIB_NS::Addr& a, STORLIB_NS::EnumLogicalDriveCacheMode,
                                       STORLIB_NS::EnumLogicalDriveCacheMode) override {
    return answerFor("setLogicalDriveCache", a);
  }
  STORLIB_NS::Ret synchronizeLogicalDrive(const STORLIB_NS::Addr& a, bool fix) override {
    // The flag is stored as a number, so a call with true leaves {1} and a call with false leaves
    // {0}.
    lastArguments = {fix ? 1L : 0L};
    return answerFor("synchronizeLogicalDrive", a);
  }
  STORLIB_NS::Ret initializeLogicalDrive(const STORLIB_NS::Addr& a, STORLIB_NS::EnumInitMethod method,
                                         STORLIB_NS::EnumPriorityLevel priority) override {
    // The order is method, then priority. A call with method 2 and priority 2 leaves {2, 2}.
    lastArguments = {static_cast<long>(method), static_cast<long>(priority)};
    return answerFor("initializeLogicalDrive", a);
  }
  STORLIB_NS::Ret deleteLogicalDrive(const STORLIB_NS::Addr& a) override { return answerFor("deleteLogicalDrive", a); }
  STORLIB_NS::Ret setStripeSize(const STORLIB_NS::Addr& a, STORLIB_NS::EnumStripeSize) override {
    return answerFor("setStripeSize", a);
  }
  STORLIB_NS::Ret modifyLogicalDrive(const STORLIB_NS::Addr& a, const STORLIB_NS::LogicalDriveSpec&) override {
    return answerFor("modifyLogicalDrive", a);
  }
  STORLIB_NS::Ret setLogicalDriveState(const STORLIB_NS::Addr& a, STORLIB_NS::EnumLogicalDeviceState state,
                                       STORLIB_NS::EnumLogicalDeviceFOCmd command, unsigned long options) override {
    // The order follows the parameters: state 2, command 1 and options 0 leave {2, 1, 0}.
    lastArguments = {static_cast<long>(state), static_cast<long>(command), static_cast<long>(options)};
    return answerFor("setLogicalDriveState", a);
  }
  STORLIB_NS::Ret setPMLogicalDriveEnabled(const STORLIB_NS::Addr& a, bool) override {
    return answerFor("setPMLogicalDriveEnabled", a);
  }
  STORLIB_NS::Ret setPMLogicalDriveTimers(const STORLIB_NS::Addr& a, unsigned long, unsigned long,
                                          unsigned long) override {
    return answerFor("setPMLogicalDriveTimers", a);
  }
  STORLIB_NS::Ret identifyDevice(const STORLIB_NS::Addr& a, STORLIB_NS::EnumIdentifyOption option) override {
    lastArguments = {static_cast<long>(option)};
    return answerFor("identifyDevice", a);
  }
  STORLIB_NS::Ret createSnapshot(const STORLIB_NS::Addr& a, const STORLIB_NS::Addr&, bool) override {
    // Only the first address is recorded; the second one and the flag are dropped.
    return answerFor("createSnapshot", a);
  }
  STORLIB_NS::Ret removeSnapshot(const STORLIB_NS::Addr& a) override { return answerFor("removeSnapshot", a); }
  STORLIB_NS::Ret setVandrellPreferredCache(const STORLIB_NS::Addr& a,
                                            STORLIB_NS::EnumVandrellPreferredSetting) override {
    return answerFor("setVandrellPreferredCache", a);
  }
  STORLIB_NS::Ret setPreferredVandrellWriteCache(const STORLIB_NS::Addr& a,
                                                 STORLIB_NS::EnumVandrellWriteCachePreferredSetting,
                                                 STORLIB_NS::EnumVandrellWriteCachePolicySetting) override {
    return answerFor("setPreferredVandrellWriteCache", a);
  }

  // Controller, drive and enclosure operations: recorded with their
  // arguments (a collection as its members' device ids).
#define RECORDED(op, params, ...)          \
  STORLIB_NS::Ret op params override {     \
    lastArguments = {__VA_ARGS__};         \
    return answerFor(#op, address);        \
  }
  // In each RECORDED line the address parameter must be called address, because the macro body
  // uses that name. The parameter list stands in parentheses so that its commas do not split the
  // macro's arguments. What follows it becomes lastArguments, and with nothing there the list is
  // emptied. Braces forbid narrowing, hence the casts of unsigned long to long. Some operations
  // keep only part of their input: deleting several logical drives stores how many IDs were given,
  // and the assigned hot spare calls store just the first logical drive's ID, so their collection
  // must not be empty.
  RECORDED(setGlobalMaxSASPhyLinkRate, (const STORLIB_NS::Addr& address, STORLIB_NS::EnumGlobalMaxSASPhyLinkRate r), r)
  RECORDED(setDirtyPageThresholdValue, (const STORLIB_NS::Addr& address, unsigned long v), static_cast<long>(v))
  RECORDED(startVandrellCoherencyCheck, (const STORLIB_NS::Addr& address))
  RECORDED(setVandrellRWFactor, (const STORLIB_NS::Addr& address, unsigned long r, unsigned long w),
           static_cast<long>(r), static_cast<long>(w))
  RECORDED(enableVandrellCoherencyCheck, (const STORLIB_NS::Addr& address, bool e), e)
  RECORDED(setVandrellWrite, (const STORLIB_NS::Addr& address, bool e), e)
  RECORDED(isVandrellHasDirtyData, (const STORLIB_NS::Addr& address))
  RECORDED(clearVandrellPool, (const STORLIB_NS::Addr& address))
  RECORDED(startBatteryCalibration, (const STORLIB_NS::Addr& address))
  RECORDED(abortTask, (const STORLIB_NS::Addr& address, unsigned long t), static_cast<long>(t))
  RECORDED(setTaskPriority, (const STORLIB_NS::Addr& address, unsigned long t, STORLIB_NS::EnumPriorityLevel p),
           static_cast<long>(t), p)
  RECORDED(setDefaultLDTaskPriority, (const STORLIB_NS::Addr& address, STORLIB_NS::EnumPriorityLevel p, bool all), p,
           all)
  RECORDED(testAllSpares, (const STORLIB_NS::Addr& address))
  RECORDED(upgradeControllerFirmware, (const STORLIB_NS::Addr& address, const char*, bool f, bool w), f, w)
  RECORDED(resetStatisticsCounters, (const STORLIB_NS::Addr& address))
  RECORDED(setStatisticDataCollectionMode, (const STORLIB_NS::Addr& address, bool e), e)
  RECORDED(setVandrellFlushAndFetchRate, (const STORLIB_NS::Addr& address, unsigned long r), static_cast<long>(r))
  RECORDED(setControllerPhysicalDriveCache,
           (const STORLIB_NS::Addr& address, STORLIB_NS::EnumHardDriveCacheMode a1, STORLIB_NS::EnumHardDriveCacheMode a2),
           a1, a2)
  RECORDED(asyncRescan, (const STORLIB_NS::Addr& address))
  RECORDED(syncRescan, (const STORLIB_NS::Addr& address))
  RECORDED(setAlarmState, (const STORLIB_NS::Addr& address, STORLIB_NS::EnumAlarmState st), st)
  RECORDED(setGlobalPhysicalDevicesWriteCachePolicy,
           (const STORLIB_NS::Addr& address, STORLIB_NS::EnumGlobalPhysicalDevicesWriteCachePolicy p), p)
  RECORDED(setConnectorFunctionalMode, (const STORLIB_NS::Addr& address, unsigned int m), static_cast<long>(m))
  RECORDED(setFunctionalMode, (const STORLIB_NS::Addr& address, STORLIB_NS::EnumFunctionalMode m), m)
  RECORDED(setPMControllerSpinupLimits, (const STORLIB_NS::Addr& address, unsigned long i, unsigned long e),
           static_cast<long>(i), static_cast<long>(e))
  RECORDED(setPMControllerStayAwakePeriod,
           (const STORLIB_NS::Addr& address, unsigned long a1, unsigned long b, unsigned long c, unsigned char d),
           static_cast<long>(a1), static_cast<long>(b), static_cast<long>(c), d)
  RECORDED(setDataScrubRate, (const STORLIB_NS::Addr& address, unsigned long r), static_cast<long>(r))
  RECORDED(setDataScrubActive, (const STORLIB_NS::Addr& address, bool e), e)
  RECORDED(setDDRCachePreservation, (const STORLIB_NS::Addr& address, bool e), e)
  RECORDED(setSataNCQ, (const STORLIB_NS::Addr& address, bool e), e)
  RECORDED(setPerformanceMode, (const STORLIB_NS::Addr& address, STORLIB_NS::EnumPerformanceMode m), m)
  RECORDED(setCopyBack, (const STORLIB_NS::Addr& address, bool e), e)
  RECORDED(setAutoFailover, (const STORLIB_NS::Addr& address, bool e), e)
  RECORDED(deleteMultipleLogicalDrives,
           (const STORLIB_NS::Addr& address, std::vector<unsigned int>& ids, STORLIB_NS::EnumDeleteAllLDForceOption f,
            bool w),
           static_cast<long>(ids.size()), f, w)
  RECORDED(upgradeSASDriveMicrocode, (const STORLIB_NS::Addr& address, const char*, unsigned long p, unsigned char m),
           static_cast<long>(p), m)
  RECORDED(upgradeSATADriveMicrocode, (const STORLIB_NS::Addr& address, const char*, unsigned long p, unsigned char m),
           static_cast<long>(p), m)
  RECORDED(upgradeSES2EnclosureFirmware,
           (const STORLIB_NS::Addr& address, const char*, STORLIB_NS::EnumSES2EnclosureUpgradeType t, unsigned long p,
            unsigned char m),
           t, static_cast<long>(p), m)
  RECORDED(setPhysicalDriveCache, (const STORLIB_NS::Addr& address, STORLIB_NS::EnumHardDriveCacheMode m), m)
  RECORDED(startTask, (const STORLIB_NS::Addr& address, STORLIB_NS::EnumTaskType t, char*), t)
  RECORDED(downHardDrive, (const STORLIB_NS::Addr& address, bool f), f)
  RECORDED(startHardDriveTask, (const STORLIB_NS::Addr& address, STORLIB_NS::EnumHardDriveTask t), t)
  RECORDED(createJBOD, (const STORLIB_NS::Addr& address))
  RECORDED(deleteJBOD, (const STORLIB_NS::Addr& address))
  RECORDED(setDeviceState, (const STORLIB_NS::Addr& address, STORLIB_NS::EnumPhysicalDeviceState st), st)
  RECORDED(deleteHotSpare, (const STORLIB_NS::Addr& address))
  RECORDED(createGlobalHotSpare, (const STORLIB_NS::Addr& address))
  RECORDED(createAssignedHotSpare, (const STORLIB_NS::Addr& address, const STORLIB_NS::AddrCollection& lds),
           static_cast<long>(lds.getAddr(0).getLogicalDriveID()))
  RECORDED(deleteAssignedHotSpare, (const STORLIB_NS::Addr& address, const STORLIB_NS::AddrCollection& lds),
           static_cast<long>(lds.getAddr(0).getLogicalDriveID()))
  RECORDED(initializeHardDriveSet, (const STORLIB_NS::Addr& address, STORLIB_NS::AddrCollection& d, bool w),
           membersOf(d), w)
  RECORDED(protectHardDriveSet, (const STORLIB_NS::Addr& address, STORLIB_NS::AddrCollection& d, bool p, bool w),
           membersOf(d), p, w)
  RECORDED(addDriveToVandrellPool, (const STORLIB_NS::Addr& address, STORLIB_NS::AddrCollection& d), membersOf(d))
  RECORDED(removeDriveFromVandrellPool, (const STORLIB_NS::Addr& address, STORLIB_NS::AddrCollection& d),
           membersOf(d))
  RECORDED(uninitializeHardDriveSet, (const STORLIB_NS::Addr& address, STORLIB_NS::AddrCollection& d), membersOf(d))
#undef RECORDED
  // A collection's device ids as one number, a decimal digit each.
  static long membersOf(const STORLIB_NS::AddrCollection& drives) {
    // An empty collection leaves this at 0, the same number as a collection holding only device 0.
    long digits = 0;
    // Each step moves the digits left and appends the next ID, so devices 1, 2 and 3 give 1, then
    // 12, then 123. The order of the collection therefore shows in the result. IDs have to be
    // below 10 to keep one digit each, and a leading device 0 does not show: 0 and 3 give 3.
    for (unsigned i = 0; i < drives.getAddrCount(); ++i) digits = digits * 10 + static_cast<long>(drives.getAddr(i).getDeviceID());
    return digits;
  }

  // Returns the names alone, as a copy in call order, so a test can compare a whole sequence at
  // once, for example a reload followed by a delete. Later calls do not change a list already
  // returned.
  std::vector<std::string> operations() const {
    std::vector<std::string> names;
    for (const Call& call : calls) names.push_back(call.operation);
    return names;
  }
  // Written by setLogicalDriveName alone and empty until then. Clearing calls does not reset it,
  // so it can still be read after many other operations.
  std::string lastName;
  // The arguments besides the address of the last initialise, synchronise,
  // state or identify call.
  std::vector<long> lastArguments;

 private:
  void note(const char* operation, const STORLIB_NS::Addr& a) {
    // Ownership is asked for the current thread, so a guard held by another thread does not count.
    if (!CIM_NS::access::StorlibGuardLock::heldByThisThread()) {
      // The failure is not fatal: the call is still recorded and answered, and the test goes on to
      // its own checks.
      ADD_FAILURE() << operation << " called without storlibGuard";
    }
    // The address parts are stored as reported, so an address that names only a controller shows
    // 0x7fffffff as its logical drive.
    calls.push_back({operation, a.getAdapterID(), a.getLogicalDriveID(), a.getChannelID(), a.getDeviceID()});
  }
  STORLIB_NS::Ret answerFor(const char* operation, const STORLIB_NS::Addr& a) {
    // Recording comes before the answer, so operations that fail or throw appear in calls too.
    note(operation, a);
    // The hook already finds this operation at the end of calls, and it runs inside the caller's
    // guard. An exception thrown by the hook leaves at once, before the scripted answer is looked
    // at.
    if (duringCall) duringCall();
    switch (answer) {
      case Answer::Success: {
        STORLIB_NS::Ret ret;
        // The number is set for every successful operation, not just for creating a drive; the
        // create wrapper is where the tests read it back as the new container.
        ret.setUnsignedReturn(newContainer);
        return ret;
      }
      case Answer::Failure: {
        // Two values travel together: -2 is the library's own return, which the wrappers copy into
        // the caller's record, and the status is carried separately beside it.
        STORLIB_NS::Ret ret(-2);
        ret.setAPIReturn(failureStatus);
        return ret;
      }
      case Answer::Exception:
        // Thrown through the library call into its caller, which lets tests check that a wrapper
        // turns it into a code and does not let it escape.
        throw std::runtime_error("library failure");
    }
    // Reached only if answer holds a value outside the three enumerators; it gives the function a
    // return on that path as well.
    return STORLIB_NS::Ret();
  }
};

}  // namespace accesstest
