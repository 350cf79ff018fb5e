#pragma once
// One simulated controller behind its device node: answers the FIBs (identity
// FIBs 703, 706, 906; container commands through its engine; large transfers)
// and the driver's revision, PCI and version questions. FIB commands of later
// parts of the model are added with addFibHandler.

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimAifQueue.h"
#include "sim/containers/SimJobs.h"
#include "sim/containers/SimContainerEngine.h"
#include "sim/containers/SimContainerModel.h"
#include "sim/machine/SimFaults.h"
#include "sim/machine/SimLargeTransfer.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController {
 public:
  // Called with the FIB (reply in place) and its size.
  using FibHandler = std::function<void(unsigned char* fib, uint32_t fibSize)>;

  SimController(int index, const SimControllerSpec& spec);

  int index() const { return index_; }
  SimControllerSpec& spec() { return spec_; }
  SimContainerEngine& engine() { return engine_; }
  SimLargeTransfer& largeTransfer() { return largeTransfer_; }
  SimAifQueue& aif() { return aif_; }
  SimJobs& jobs() { return jobs_; }
  SimContainerModel& containers() { return containers_; }
  // Whether device handles use the large layout (supplement feature bit 21).
  bool largeDeviceHandles() const;
  // The drive that a device handle names, or null.
  SimDrive* driveOfHandle(uint32_t handle);
  uint32_t handleOf(const SimDrive& drive) const;
  void addFibHandler(uint16_t command, FibHandler handler) { fibHandlers_[command] = std::move(handler); }
  // Every request refused for breaking the rules (SimFibRules.h), one line each.
  const std::vector<std::string>& refusals() const { return refusals_; }
  void refuse(const std::string& why) { refusals_.push_back(why); }

  // Answers a FIB in place, with the faults that apply (transport status,
  // echo, short reply).
  void answerFib(unsigned char* fib, uint32_t fibSize, SimFaults& faults);
  // A handler's FIB that the firmware does not complete: the driver fails
  // the request with the errno, taken (once) after the answer.
  void failFib(int error) { fibErrno_ = error; }
  int takeFibErrno() {
    const int error = fibErrno_;
    fibErrno_ = 0;
    return error;
  }
  void answerRevisionCheck(unsigned char* record) const;
  void answerPciInfo(unsigned char* record) const;
  void answerVersionMatch(unsigned char* record) const;

 private:
  void answerContainerCommand(unsigned char* fib, uint32_t fibSize, SimFaults& faults);
  void answerAdapterInfo(unsigned char* data) const;
  void answerSupplement(unsigned char* data) const;
  void answerMfgSerial(unsigned char* data) const;
  // FIBs 701, 704, 707, 708, 803 and 916 (SimIdentityFibs.cpp); false for others.
  bool answerIdentityFib(uint16_t command, unsigned char* data, size_t dataSize);
  // The container commands of the open (SimAdapterCommands.cpp).
  void installAdapterCommands();
  // VM_Ioctl device sub-commands in FIB 500 (SimDeviceIoctl.cpp).
  void answerDeviceIoctl(unsigned char* fib, uint32_t fibSize);
  // The property, SPM and error-tunable blocks of FIB 500 (VM 25, 26, 28,
  // 29, 31-33; SimSettingsBlocks.cpp); false for other classes.
  bool answerSettingsBlock(unsigned char* fib, uint32_t fibSize);
  // Pause and release, preserved cache, device cache policy, copy-back and
  // alarm container commands, and FIB 704 (SimMaintenanceCommands.cpp).
  void installMaintenanceCommands();
  // FIBs 915, 919, 914, 916, 913 and 800 (SimServiceFibs.cpp).
  void installServiceFibs();
  // Statistics (244), SMART history (263), the event log (FIBs 900, 901), the
  // VM 21 drive logs and the internal logs (FIBs 911, 912; SimLogCommands.cpp).
  void installLogCommands();
  // Background verification: on and off (173, 175), whose on runs a job of
  // type 400, and its priority or period (205, 206) (SimVerify.cpp).
  void installVerifyCommands();
  // Container cache settings (111), cache statistics (112) and the toss of
  // one container's buffers (132) (SimCacheCommands.cpp).
  void installCacheCommands();
  // A drive's write-cache policy (203, 204) and software sector (208, 209)
  // (SimDriveCommands.cpp).
  void installDriveCommands();
  // Battery device sub-commands (SimBattery.cpp), which the controller takes
  // only with SCSI method 3; false for other sub-commands.
  bool answerBatteryIoctl(uint32_t subCommand, uint32_t method, unsigned char* payload, uint32_t& status);
  // FlashNewCode (device sub-command 82) and FIB 300 (SimFlashCommands.cpp);
  // false for other sub-commands.
  bool answerFlashIoctl(uint32_t subCommand, const unsigned char* fib, unsigned char* payload, uint32_t& status);
  void installFlashFibs();
  // Container sub-commands 57, 189, 231 and 232 (SimHistoryLogs.cpp).
  void installHistoryLogs();
  // The ATA pass-through of large-transfer sub-command 908 (SimAtaPassThrough.cpp).
  void installAtaPassThrough();
  // The enclosure service's VM 12 requests (SimEnclosureCommands.cpp).
  void answerEnclosureCommand(unsigned char* fib, uint32_t fibSize);
  // SAS FIBs 910 and 612 (SimSasFibs.cpp).
  void installSasFibs();
  // Mirrors, splits, snapshots, promotion and scrubs, which change the
  // containers or start jobs (SimContainerChanges.cpp).
  void installContainerChangeCommands();
  // ReadModePage of the SMART page and GetDeviceStatus (device sub-commands
  // 17 and 67; SimDriveSmart.cpp); false for other sub-commands.
  bool answerSmartIoctl(uint32_t subCommand, uint32_t handle, unsigned char* payload, size_t room, uint32_t& status);

  int index_;
  SimControllerSpec spec_;
  SimContainerEngine engine_;
  SimLargeTransfer largeTransfer_;
  SimAifQueue aif_;
  SimJobs jobs_;
  SimContainerModel containers_{*this};
  std::map<uint16_t, FibHandler> fibHandlers_;
  std::vector<std::string> refusals_;
  int fibErrno_ = 0;
};

}  // namespace rezsim
STOR_NAMESPACE_END
