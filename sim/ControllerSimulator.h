#pragma once
// The controller simulator: an OS driver that answers the controller API's
// kernel requests from a model instead of the machine. It keeps its own /dev,
// /proc and /sys (device nodes, the driver's line in /proc/devices, SCSI
// hosts, host flags and reset attributes, generic SCSI nodes); every other
// path goes to the real system. It answers the FIB ioctls of each
// controller, logs every FIB, and injects faults on request.
//
// A process chooses it by calling install(); paths are taken relative to the
// path seam's root at the time of each call.

#include <stdint.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/os/driver/RealOsDriver.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFaults.h"
#include "sim/machine/SimFibLog.h"
#include "sim/machine/SimFileSystem.h"
#include "sim/machine/SimHostDisks.h"
#include "sim/machine/SimOpenCounts.h"
#include "sim/scenarios/SimScenario.h"
#include "sim/drives/SimScsi.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class ControllerSimulator : public OsDriver {
 public:
  static constexpr int kFirstFd = 1 << 20;
  static constexpr unsigned kGenericMajor = 21;

  explicit ControllerSimulator(const SimScenario& scenario = SimScenario::single());
  ~ControllerSimulator() override;
  ControllerSimulator(const ControllerSimulator&) = delete;
  ControllerSimulator& operator=(const ControllerSimulator&) = delete;

  // Makes this the process's OS driver (and back).
  void install();
  void uninstall();

  // The model. Tests change it between calls of the library.
  SimFileSystem& fileSystem() { return fs_; }
  SimController& controller(int index) {
    hostDisksStale_.store(true);
    return *controllers_.at(static_cast<size_t>(index));
  }
  int controllerCount() const { return static_cast<int>(controllers_.size()); }
  int hostNumberOf(int index) const { return hostNumbers_.at(static_cast<size_t>(index)); }
  const SimScenario& scenario() const { return scenario_; }
  SimScsi& scsi() { return scsi_; }
  // The host's disks of the containers (SimHostDisks.h). Tests change them
  // through locked() once library threads run.
  SimHostDisks& hostDisks() {
    hostDisksStale_.store(true);
    return hostDisks_;
  }
  // Every file-system flush the library asked for.
  unsigned syncs() const { return syncs_; }
  // Creates the device node of every controller (as a previous run would).
  void createDeviceNodes();

  // Hot removal (SimHotPlug.cpp): a removed controller's device node answers
  // ENXIO to an open, so enumeration passes over it, and every request on a
  // descriptor opened before answers ENODEV; closing still works. Restoring
  // gives the same controller, same serial number, back.
  void removeController(int index);
  void restoreController(int index);
  bool isRemoved(int index);

  // A drive failing (SimDriveFailure.cpp): the controller reports it
  // unusable from now on and sends its disk-failure event (notification 5
  // with the drive's handle, grouped under the drive) to every receiver.
  // A spare leaves every set; each live member on it is marked dead as the
  // set-dead command does, and a redundant container with automatic
  // failover on rebuilds it onto a spare.
  void failDrive(int controller, int drive);

  // A drive pulled from its bay and pushed back (SimDriveHotPlug.cpp), by
  // its bus and target. Pulled, it is no device of the controller any more:
  // its slice stays in the firmware's tables under the drive's last
  // address, every live member partition on it is marked dead as the set-dead
  // command marks it (a redundant container then rebuilds onto a spare),
  // its spare roles stay listed but stand by for nothing, and the controller
  // announces a configuration change. Pushed back, the same drive answers at
  // the same address: the partitions it lost to a rebuild are gone from it,
  // one that no rebuild took stays dead, and its spare roles serve again.
  // Each answers false when there is no such drive to pull or push back.
  bool removeDrive(int controller, uint32_t bus, uint32_t target);
  bool returnDrive(int controller, uint32_t bus, uint32_t target);
  // The drive as it was pulled; null while none is out of that bay.
  const SimDrive* pulledDrive(int controller, uint32_t bus, uint32_t target);

  // Faults for the next requests.
  void failIoctl(unsigned long request, int error, int count = 1);
  void failContainerCommand(int ctCode, uint32_t transportStatus, int count = 1);
  void mismatchEcho(int ctCode, int count = 1);
  void shortReply(int fibCommand, uint32_t keptDataBytes, int count = 1);
  void failOpen(const std::string& fixedPath, int error);
  // How long each FIB keeps its caller waiting after the answer, spent
  // without holding the simulator, as a slow controller would: other
  // requests go on meanwhile.
  void setFibLatency(unsigned microseconds) { fibLatencyUs_ = microseconds; }
  // Where each FIB's latency comes from instead, asked once per FIB outside
  // the simulator's lock: for a simulator preloaded into a program that a
  // test cannot reach from inside (null: the value set above).
  void setFibLatencySource(unsigned (*source)()) { fibLatencySource_ = source; }
  SimFaults& faults() { return faults_; }
  void addFault(const SimFault& fault);
  // Runs a change of the model under the simulator's lock, for tests whose
  // library threads (an AIF thread, blink workers) reach the simulator
  // meanwhile.
  void locked(const std::function<void()>& change);

  // AIFs for every registration of a controller's driver, and the state of
  // its registrations (each under the simulator's lock, since an AIF thread
  // polls meanwhile).
  void injectAif(int controller, uint32_t command, uint16_t size, const std::vector<uint8_t>& body);
  void forgetAifRegistrations(int controller);
  size_t aifRegistrations(int controller);
  size_t aifDelivered(int controller);
  // Blocks read from a drive by CT_READ_DATA.
  uint32_t driveReads(int controller, int drive);

  // Every FIB received, in order (logging can be switched off for timing).
  const std::vector<SimFibRecord>& fibLog() const { return fibLog_; }
  void clearFibLog() { fibLog_.clear(); }
  void setFibLogging(bool on) { logging_ = on; }
  // FIBs received since the simulator was made, counted with logging off too.
  uint64_t fibCount() const { return fibCount_; }
  // Opens and closes of each controller's device node (SimOpenCounts.h).
  SimOpenCounts openCounts(int controller);
  // Every mknod and unlink on the simulated tree ("mknod <path> <major>:<minor>", "unlink <path>").
  const std::vector<std::string>& nodeLog() const { return nodeLog_; }

  // OsDriver.
  int open(const char* path, int flags, mode_t mode) override;
  int close(int fd) override;
  int ioctl(int fd, unsigned long request, void* arg) override;
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t write(int fd, const void* buffer, size_t size) override;
  int stat(const char* path, struct stat* st) override;
  int lstat(const char* path, struct stat* st) override;
  int unlink(const char* path) override;
  int mknod(const char* path, mode_t mode, dev_t device) override;
  int mkdir(const char* path, mode_t mode) override;
  int readDirectory(const char* path, std::vector<std::string>& names) override;
  int hostName(char* buffer, size_t size) override;
  void syncFileSystems() override;

 private:
  struct OpenFile {
    std::string path;
    int controller = -1;
    int drive = -1;  // index into the controller's drives
    int disk = -1;   // index into the host disks
    bool readWrite = false;  // a controller node opened under the write lock
    size_t offset = 0;
  };

  void build();
  // The fixed path of a path under the seam's root, when the simulator owns it.
  bool owns(const char* path, std::string& fixed) const;
  // The seam's root without a trailing '/', renewed when the root changes.
  const std::string& root() const;
  int fail(int error);
  int ioctlLocked(int fd, unsigned long request, void* arg);
  int controllerIoctl(int controller, unsigned long request, void* arg);
  int logAndAnswerFib(int controller, unsigned long request, unsigned char* fib);
  // Tells the host disks which containers each driver knows now. It runs
  // before every host request, so it looks only at the controllers asked
  // something since the last sync (their requests and jobs are what change
  // containers between syncs) and passes over one whose containers are as
  // they were (same configuration age, table and limit): a request then
  // costs the same however many controllers the machine has.
  void syncHostDisks();
  // Marks the controller for the next sync (its requests, under mutex_).
  void noteAsked(size_t controller);
  void syncHostDisksOf(size_t controller);
  struct HostDiskKey {
    uint32_t configAge = 0;
    const void* table = nullptr;
    size_t containers = 0;
    uint32_t containerLimit = 0;
    bool operator==(const HostDiskKey& other) const {
      return configAge == other.configAge && table == other.table && containers == other.containers &&
             containerLimit == other.containerLimit;
    }
  };
  HostDiskKey hostDiskKeyOf(size_t controller) const;
  bool driverKnows(int controller, uint32_t container);

  SimScenario scenario_;
  SimFileSystem fs_;
  std::vector<std::unique_ptr<SimController>> controllers_;
  std::vector<int> hostNumbers_;
  SimFaults faults_;
  SimScsi scsi_;
  SimHostDisks hostDisks_{fs_};
  unsigned syncs_ = 0;
  std::vector<HostDiskKey> hostDiskKeys_;  // per controller, at its last sync
  std::vector<bool> askedSinceSync_;        // per controller
  std::vector<size_t> asked_;               // the controllers marked there
  // Set where the model can change outside the requests (the accessors
  // above, locked(), a disk deleted or detached): every controller is synced
  // at the next request.
  std::atomic<bool> hostDisksStale_{true};
  std::vector<SimFibRecord> fibLog_;
  std::vector<std::string> nodeLog_;
  // The root that owns() last saw and its generation (under mutex_).
  mutable std::string root_;
  mutable uint64_t rootGeneration_ = 0;
  bool logging_ = true;
  std::atomic<uint64_t> fibCount_{0};
  std::atomic<unsigned> fibLatencyUs_{0};
  std::atomic<unsigned (*)()> fibLatencySource_{nullptr};
  std::unordered_map<int, OpenFile> files_;
  std::vector<SimOpenCounts> openCounts_;
  std::vector<bool> removed_;  // per controller: taken away (SimHotPlug.cpp)
  // Drives out of their bays (SimDriveHotPlug.cpp), with the place each had
  // in its controller's drive list.
  struct PulledDrive {
    int controller = 0;
    size_t position = 0;
    SimDrive drive;
  };
  std::vector<PulledDrive> pulled_;
  int nextFd_ = kFirstFd;
  bool installed_ = false;
  RealOsDriver real_;
  std::recursive_mutex mutex_;
};

}  // namespace rezsim
STOR_NAMESPACE_END
