#pragma once
// The tiering library's System: its one child is the tiering adapter, built
// when the tiering driver's device node is there.

#include <functional>

#include "RaidModel/Interface/Tree/System.h"

STOR_NAMESPACE_BEGIN

// What the tiering service's script answered when asked for its status.
enum class PolicyEngineAnswer { Running, Stopped, NotAnswering };

class ZeltSystem : public System {
 public:
  ZeltSystem();
  ZeltSystem(const ZeltSystem& other);
  ZeltSystem& operator=(const ZeltSystem&) = delete;
  ~ZeltSystem() override;

  using System::buildChildren;
  // Adds the tiering adapter when the driver is there; the Ret is left as
  // the caller passed it.
  void buildChildren(StorLib* storLib, Ret& ret) override;
  unsigned long getControllerCount(StorLib* storLib, Ret& ret) override;
  // Whether the tiering service's policy engine runs: its service script
  // answers "status" with exit status 0. A script that has not answered
  // within kServiceScriptBoundMs (the library's clock) is killed with what it
  // started, and the engine counts as not running, as when the script
  // cannot be run.
  virtual bool isPolicyEngineRunning();
  // The same check, telling a script that did not answer within its bound
  // (and was ended) from an engine that is stopped.
  PolicyEngineAnswer policyEngineAnswer();
  // The same check for a caller that may have to stop while the script
  // runs: once `abandon` answers true the script is killed and the answer
  // is false.
  bool isPolicyEngineRunning(const std::function<bool()>& abandon);
};

STOR_NAMESPACE_END
