#pragma once
// The simulated firmware's containers: answers the partition-table, slice,
// MBR, container record, list, name, flag, uid and per-container commands
// from the controller's SimContainerSetup and applies the commands that
// change the configuration (each bumps the configuration age). Older
// controllers lack the newest commands; those go unanswered, as on the real
// firmware, so the library falls back.

#include <stdint.h>

#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/containers/SimContainerEngine.h"
#include "sim/containers/SimContainerSetup.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;

class SimContainerModel {
 public:
  explicit SimContainerModel(SimController& controller);
  // Registers the handlers on the controller's engine.
  void install(SimContainerEngine& engine);

  SimContainerSetup& setup();
  SimContainer* container(uint32_t number);
  uint32_t deviceHandleOfSlice(uint32_t slice) const;
  // Bumps the configuration age (every change does).
  void changed();
  // Records member `memberIndex` of a container as dead, or as live again,
  // in the dead-member mask of every partition of the container.
  void setDeadMember(uint32_t container, uint16_t memberIndex, bool dead);

 private:
  void installPartitionCommands(SimContainerEngine& e);
  void installRecordCommands(SimContainerEngine& e);
  void installStateCommands(SimContainerEngine& e);
  void installInfoCommands(SimContainerEngine& e);
  void installDeviceCommands(SimContainerEngine& e);
  // Power management (CT 246) and force online (CT 224; SimContainerControl.cpp).
  void installControlCommands(SimContainerEngine& e);
  // The device records of every drive and undriven slice, or only of the
  // device with the handle onlyHandle points to.
  std::vector<std::vector<uint8_t>> phyDevRecords(const uint32_t* onlyHandle = nullptr) const;
  SimSlice* slice(uint32_t number);
  // The container a command names, if it is configured.
  SimContainer* present(uint32_t number);
  uint32_t uidForSlot(const SimPartition& p, uint32_t slot);
  // The leg container a partition of a two-level container lies on, if any.
  const SimContainer* legUnder(const SimPartition& p) const;
  // The two-level container a leg belongs to, if any.
  const SimContainer* parentOf(const SimContainer& leg) const;
  // The RAID code of an online logical-device record: a stripe over legs
  // reports the two-level level.
  uint32_t onlineRaidCode(const SimContainer& c) const;
  std::vector<uint8_t> containerRecord(const SimContainer* c, bool oldForm) const;
  std::vector<uint8_t> logDevRecord(const SimContainer& c) const;

  SimController& controller_;
  SimContainerEngine* engine_ = nullptr;
};

}  // namespace rezsim
STOR_NAMESPACE_END
