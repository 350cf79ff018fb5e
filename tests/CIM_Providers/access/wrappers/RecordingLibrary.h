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

namespace accesstest {

class RecordingLibrary : public STORLIB_NS::QelLib {
 public:
  enum class Answer { Success, Failure, Exception };
  struct Call {
    std::string operation;
    unsigned long long controller;
    unsigned long long logicalDrive;
  };

  Answer answer = Answer::Success;
  // iunSignedReturnValue of a successful answer (a new container's number).
  unsigned int newContainer = 77;
  std::function<void(STORLIB_NS::QelLib&)> afterReload;
  // Runs inside each recorded operation, before it answers.
  std::function<void()> duringCall;
  std::vector<Call> calls;

  STORLIB_NS::Ret getSystemConfig() override {
    note("getSystemConfig", STORLIB_NS::Addr());
    STORLIB_NS::Ret ret = STORLIB_NS::QelLib::getSystemConfig();
    if (afterReload) afterReload(*this);
    return ret;
  }
  STORLIB_NS::Ret createLogicalDrive(const STORLIB_NS::Addr& a, const STORLIB_NS::LogicalDriveSpec&, bool) override {
    return answerFor("createLogicalDrive", a);
  }
  STORLIB_NS::Ret GetPerfModeParameters(const STORLIB_NS::Addr& a, STORLIB_NS::EnumPerformanceMode,
                                        PERF_MODE_PARAMS&) override {
    return answerFor("GetPerfModeParameters", a);
  }
  STORLIB_NS::Ret setLogicalDriveName(const STORLIB_NS::Addr& a, const char* name) override {
    lastName = name;
    return answerFor("setLogicalDriveName", a);
  }
  STORLIB_NS::Ret setLogicalDriveCache(const STORLIB_NS::Addr& a, STORLIB_NS::EnumLogicalDriveCacheMode,
                                       STORLIB_NS::EnumLogicalDriveCacheMode) override {
    return answerFor("setLogicalDriveCache", a);
  }
  STORLIB_NS::Ret synchronizeLogicalDrive(const STORLIB_NS::Addr& a, bool fix) override {
    lastArguments = {fix ? 1L : 0L};
    return answerFor("synchronizeLogicalDrive", a);
  }
  STORLIB_NS::Ret initializeLogicalDrive(const STORLIB_NS::Addr& a, STORLIB_NS::EnumInitMethod method,
                                         STORLIB_NS::EnumPriorityLevel priority) override {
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

  std::vector<std::string> operations() const {
    std::vector<std::string> names;
    for (const Call& call : calls) names.push_back(call.operation);
    return names;
  }
  std::string lastName;
  // The arguments besides the address of the last initialise, synchronise,
  // state or identify call.
  std::vector<long> lastArguments;

 private:
  void note(const char* operation, const STORLIB_NS::Addr& a) {
    if (!CIM_NS::access::StorlibGuardLock::heldByThisThread()) {
      ADD_FAILURE() << operation << " called without storlibGuard";
    }
    calls.push_back({operation, a.getAdapterID(), a.getLogicalDriveID()});
  }
  STORLIB_NS::Ret answerFor(const char* operation, const STORLIB_NS::Addr& a) {
    note(operation, a);
    if (duringCall) duringCall();
    switch (answer) {
      case Answer::Success: {
        STORLIB_NS::Ret ret;
        ret.setUnsignedReturn(newContainer);
        return ret;
      }
      case Answer::Failure: {
        STORLIB_NS::Ret ret(-2);
        ret.setAPIReturn(451);
        return ret;
      }
      case Answer::Exception:
        throw std::runtime_error("library failure");
    }
    return STORLIB_NS::Ret();
  }
};

}  // namespace accesstest
