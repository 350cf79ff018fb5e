/*
 * Answers file, directory and ioctl calls from an in-memory machine that the constructor builds
 * out of a scenario. Path calls are first sorted by owns(), descriptor calls by a lookup in
 * files_; what belongs to neither goes to the real driver. A controller request runs from ioctl
 * through ioctlLocked and controllerIoctl, and a FIB goes on to logAndAnswerFib, which logs it,
 * applies faults and lets the controller model reply in place. Host disks are brought up to date
 * lazily by syncHostDisks, from the calls that open nodes, list directories or handle disks. One
 * recursive mutex guards the model during these calls, and failures come back as -1 with errno
 * set.
 */
#include "sim/ControllerSimulator.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "sim/machine/SimFibRules.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.compare(0, strlen(prefix), prefix) == 0; }

std::string hostDirectory(int host) { return "/sys/class/scsi_host/host" + std::to_string(host); }

}  // namespace

ControllerSimulator::ControllerSimulator(const SimScenario& scenario) : scenario_(scenario) { build(); }

ControllerSimulator::~ControllerSimulator() { uninstall(); }

// The stale mark makes the first request after installation tell the host disks about every
// controller, whatever was changed in the model before.
void ControllerSimulator::install() {
  hostDisksStale_.store(true);
  setOsDriver(this);
  installed_ = true;
}

void ControllerSimulator::uninstall() {
  if (!installed_) return;
  // The process's driver is reset only while it is still this object, so a simulator installed
  // later is not displaced when an earlier one is destroyed.
  if (&osDriver() == this) setOsDriver(nullptr);
  installed_ = false;
}

// Runs once, from the constructor. Controller device nodes are left out on purpose of the initial
// tree: they appear through createDeviceNodes() or a later mknod(), while the major number needed
// for them can already be read from /proc/devices.
void ControllerSimulator::build() {
  fs_.addDirectory("/dev");
  fs_.addDirectory("/sys/class/scsi_host");
  // The sg line must agree with kGenericMajor (21), the major given to the generic nodes below and
  // the one open() recognises.
  fs_.addFile("/proc/devices", "Character devices:\n  1 mem\n  4 tty\n 21 sg\n" + std::to_string(scenario_.major) + " " +
                                   REZ_DRIVER_DEVICE_NAME + "\n\nBlock devices:\n  8 sd\n");
  fs_.addDirectory("/sys/bus/pci/drivers/ahci");
  fs_.addFile("/proc/scsi/scsi", "Attached devices:\n");
  if (scenario_.pciDriverEntry) fs_.addDirectory(std::string("/sys/bus/pci/drivers/") + REZ_DRIVER_NAME);

  std::vector<int> taken;
  for (const auto& other : scenario_.otherHosts) {
    fs_.addFile(hostDirectory(other.first) + "/proc_name", other.second + "\n");
    taken.push_back(other.first);
  }
  // Controllers with a negative host number get the lowest number not yet taken by the other hosts
  // or an earlier controller. With other hosts 0 and 1, two such controllers become hosts 2 and 3;
  // next can stay where it is because the number is added to taken.
  int next = 0;
  for (size_t i = 0; i < scenario_.controllers.size(); ++i) {
    SimControllerSpec& spec = scenario_.controllers[i];
    int host = spec.hostNumber;
    if (host < 0) {
      while (std::find(taken.begin(), taken.end(), next) != taken.end()) ++next;
      host = next;
    }
    taken.push_back(host);
    // hostNumbers_, controllers_ and openCounts_ grow together, so one index serves all three.
    // That index is also the minor number of the controller's device node.
    hostNumbers_.push_back(host);
    controllers_.push_back(std::make_unique<SimController>(static_cast<int>(i), spec));
    openCounts_.emplace_back();

    std::string dir = hostDirectory(host);
    fs_.addFile(dir + "/proc_name", std::string(REZ_DRIVER_NAME) + "\n");
    if (spec.flagsFile) fs_.addFile(dir + "/flags", spec.hostFlags + "\n");
    if (spec.resetFile) fs_.addFile(dir + "/reset_host", "");
    fs_.addFile(dir + "/scan", "");
    // Without the driver's PCI directory, the host flags are also offered under /proc/scsi, in a
    // file named after the host number.
    if (!scenario_.pciDriverEntry) {
      fs_.addFile("/proc/scsi/" + std::string(REZ_DRIVER_NAME) + "/" + std::to_string(host), spec.hostFlags + "\n");
    }
    for (const SimDrive& drive : spec.drives) {
      // A negative sgIndex means the drive has no generic node at all; with sysfsLink off, the
      // node exists but no sysfs entry leads to it.
      if (drive.sgIndex < 0) continue;
      fs_.addCharDevice("/dev/sg" + std::to_string(drive.sgIndex), kGenericMajor, static_cast<unsigned>(drive.sgIndex));
      if (!drive.sysfsLink) continue;
      // The host address is host:bus:target:lun with the bus raised by one. On host 2, a drive at
      // bus 0, target 3, lun 0 is listed as 2:1:3:0.
      std::string address = std::to_string(host) + ":" + std::to_string(drive.bus + 1) + ":" +
                            std::to_string(drive.target) + ":" + std::to_string(drive.lun);
      fs_.addFile("/sys/class/scsi_device/" + address + "/device/generic/dev",
                  std::to_string(kGenericMajor) + ":" + std::to_string(drive.sgIndex) + "\n");
    }
  }
}

void ControllerSimulator::createDeviceNodes() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  for (size_t i = 0; i < controllers_.size(); ++i) {
    fs_.addCharDevice("/dev/" + std::string(REZ_DRIVER_DEVICE_NAME) + std::to_string(i), scenario_.major,
                      static_cast<unsigned>(i));
  }
}

// The container must be found, be present and lie below the firmware's limit: with a limit of 64,
// number 63 can be known and 64 cannot. A controller index out of range throws from at().
bool ControllerSimulator::driverKnows(int controller, uint32_t container) {
  SimController& c = *controllers_.at(static_cast<size_t>(controller));
  const SimContainer* known = c.containers().container(container);
  return known != nullptr && known->present && container < c.spec().firmware.containerLimit;
}

namespace {

// Strictly ascending numbers prove that there are no duplicates, which the quick path of
// syncHostDisksOf relies on. An empty or one-entry table passes; 0, 2, 5 passes, 0, 2, 2 does not.
bool numbersAscend(const std::vector<SimContainer>& containers) {
  for (size_t k = 1; k < containers.size(); ++k) {
    if (containers[k].number <= containers[k - 1].number) return false;
  }
  return true;
}

}  // namespace

// A cheap fingerprint of what the host disks were last told. It compares the table's address and
// size, not its entries, so an edit in place that leaves the configuration age alone goes
// unnoticed; such changes have to set hostDisksStale_ instead.
ControllerSimulator::HostDiskKey ControllerSimulator::hostDiskKeyOf(size_t controller) const {
  SimController& c = *controllers_[controller];
  const SimControllerSpec& setup = c.spec();
  HostDiskKey key;
  key.configAge = c.engine().configAge;
  key.table = setup.containers.containers.data();
  key.containers = setup.containers.containers.size();
  key.containerLimit = setup.firmware.containerLimit;
  return key;
}

// The flag keeps asked_ free of duplicates, so many requests to one controller between two syncs
// cost one comparison. The flags get their size on first use.
void ControllerSimulator::noteAsked(size_t controller) {
  if (controller >= askedSinceSync_.size()) askedSinceSync_.resize(controllers_.size(), false);
  if (askedSinceSync_[controller]) return;
  askedSinceSync_[controller] = true;
  asked_.push_back(controller);
}

void ControllerSimulator::syncHostDisks() {
  // exchange() reads and clears the mark in one step, so a mark set by an accessor while the sync
  // runs is kept for the next one. The size test covers the first sync, when no keys exist yet.
  if (hostDisksStale_.exchange(false) || hostDiskKeys_.size() != controllers_.size()) {
    hostDiskKeys_.assign(controllers_.size(), HostDiskKey{});
    for (size_t i = 0; i < controllers_.size(); ++i) syncHostDisksOf(i);
  } else {
    for (size_t i : asked_) {
      if (!(hostDiskKeyOf(i) == hostDiskKeys_[i])) syncHostDisksOf(i);
    }
  }
  // Both branches end with the marks cleared; a full sync has covered the asked controllers too.
  for (size_t i : asked_) askedSinceSync_[i] = false;
  asked_.clear();
}

// With each number once (the usual table) an entry decides for itself and
// avoids driverKnows' search per container; otherwise per number the first
// entry not offline decides, as in driverKnows, and disks are made in the
// order the numbers first appear.
void ControllerSimulator::syncHostDisksOf(size_t i) {
  hostDiskKeys_[i] = hostDiskKeyOf(i);
  const SimControllerSpec& setup = controllers_[i]->spec();
  const std::vector<SimContainer>& containers = setup.containers.containers;
  // The presence and limit tests match driverKnows, so a disk made here belongs to a container
  // that a disk query would also accept.
  auto know = [&](const SimContainer& deciding, uint32_t number) {
    if (deciding.present && number < setup.firmware.containerLimit) {
      hostDisks_.know(static_cast<int>(i), hostNumbers_[i], number);
    }
  };
  if (numbersAscend(containers)) {
    for (const SimContainer& c : containers) {
      if (!c.offline) know(c, c.number);
    }
    return;
  }
  // emplace keeps the first entry for a number and ignores later ones. For the numbers 3, 1, 3,
  // all online, the first 3 decides and the disks are made in the order 3, 1. If the first 3 is
  // offline, the last entry decides, yet 3 still comes first.
  std::map<uint32_t, const SimContainer*> deciding;
  for (const SimContainer& c : containers) {
    if (!c.offline) deciding.emplace(c.number, &c);
  }
  std::set<uint32_t> done;
  for (const SimContainer& c : containers) {
    const auto known = deciding.find(c.number);
    // The insert into done comes first, so each number is handled once; a number whose entries are
    // all offline has no deciding entry and is skipped.
    if (done.insert(c.number).second && known != deciding.end()) know(*known->second, c.number);
  }
}

// Queues an errno for the next count matching requests. For FIB ioctls it is taken in
// logAndAnswerFib after logging, for the others before the request has its effect.
void ControllerSimulator::failIoctl(unsigned long request, int error, int count) {
  SimFault fault;
  fault.kind = SimFault::Kind::Errno;
  fault.request = request;
  fault.value = static_cast<uint32_t>(error);
  fault.remaining = count;
  addFault(fault);
}

void ControllerSimulator::addFault(const SimFault& fault) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  faults_.add(fault);
}

// The mutex is recursive, so change may itself call simulator methods that lock. The stale mark is
// set afterwards because the change may touch containers without altering the key that
// syncHostDisks compares.
void ControllerSimulator::locked(const std::function<void()>& change) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  change();
  hostDisksStale_.store(true);
}

void ControllerSimulator::failContainerCommand(int ctCode, uint32_t transportStatus, int count) {
  SimFault fault;
  fault.kind = SimFault::Kind::TransportStatus;
  fault.ctCode = ctCode;
  fault.value = transportStatus;
  fault.remaining = count;
  addFault(fault);
}

void ControllerSimulator::mismatchEcho(int ctCode, int count) {
  SimFault fault;
  fault.kind = SimFault::Kind::EchoMismatch;
  fault.ctCode = ctCode;
  fault.remaining = count;
  addFault(fault);
}

// The value field carries the number of data bytes to keep here, where the errno and transport
// faults carry an error code.
void ControllerSimulator::shortReply(int fibCommand, uint32_t keptDataBytes, int count) {
  SimFault fault;
  fault.kind = SimFault::Kind::ShortReply;
  fault.fibCommand = fibCommand;
  fault.value = keptDataBytes;
  fault.remaining = count;
  addFault(fault);
}

// The error stays on the node, so every later open of it fails until openErrno is set back to 0.
// The path is the one inside the simulated tree, without the root, and a path with no node is
// ignored.
void ControllerSimulator::failOpen(const std::string& fixedPath, int error) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (SimNode* node = fs_.find(fixedPath)) node->openErrno = error;
}

// Trailing slashes are removed so that the rest of an owned path begins with its own slash:
// "/tmp/sim/" becomes "/tmp/sim", and "/" becomes empty, which leaves paths as they are. The
// generation saves fetching the root again on every call.
const std::string& ControllerSimulator::root() const {
  const uint64_t generation = systemRootGeneration();
  if (generation != rootGeneration_) {
    root_ = systemRoot();
    while (!root_.empty() && root_.back() == '/') root_.pop_back();
    rootGeneration_ = generation;
  }
  return root_;
}

// With root "/tmp/sim", "/tmp/sim/dev/sg0" gives "/dev/sg0", while "/tmp/simx/dev" leaves "x/dev"
// and is refused by the slash test. fixed may have been written even when the answer is false, so
// callers use it only after true.
bool ControllerSimulator::owns(const char* path, std::string& fixed) const {
  if (path == nullptr) return false;
  const std::string& root = this->root();
  // Every probe of a device node or a sysfs entry comes through here: the
  // fixed path is cut from the caller's text without intermediate copies.
  if (!root.empty() && strncmp(path, root.c_str(), root.size()) != 0) return false;
  const char* rest = path + root.size();
  if (rest[0] != '/') return false;
  fixed.assign(rest);
  // These three trees are owned whether or not the node exists, so a missing device gives ENOENT
  // instead of reaching the machine's own. Elsewhere a path is owned only once the model has a
  // node for it.
  if (fixed == "/dev" || fixed == "/proc" || fixed == "/sys") return true;
  if (startsWith(fixed, "/dev/") || startsWith(fixed, "/proc/") || startsWith(fixed, "/sys/")) return true;
  return fs_.find(fixed) != nullptr;
}

int ControllerSimulator::fail(int error) {
  errno = error;
  return -1;
}

int ControllerSimulator::open(const char* path, int flags, mode_t mode) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  std::string fixed;
  if (!owns(path, fixed)) return real_.open(path, flags, mode);
  // The sync comes before the lookup, so the path is searched in a tree that reflects the
  // containers as they are now.
  syncHostDisks();
  SimNode* node = fs_.find(fixed);
  if (node == nullptr && (flags & O_CREAT) != 0) node = &fs_.addFile(fixed, "");
  if (node == nullptr) return fail(ENOENT);
  // An injected error wins over the checks on the node's kind, but not over a missing node.
  if (node->openErrno != 0) return fail(node->openErrno);
  if (node->kind == SimNode::Kind::Directory) return fail(EISDIR);

  OpenFile file;
  file.path = fixed;
  if (node->kind == SimNode::Kind::CharDevice) {
    if (node->major == scenario_.major && node->minor < controllers_.size()) {
      if (isRemoved(static_cast<int>(node->minor))) return fail(ENXIO);
      file.controller = static_cast<int>(node->minor);
      // Read-write here means that the process holds the write lock named after the node's last
      // path part, not that flags asked for it. The result is kept in the open file so that
      // close() counts on the same side.
      file.readWrite = processHoldsControllerWriteLock(fixed.substr(fixed.rfind('/') + 1));
      SimOpenCounts& counts = openCounts_.at(node->minor);
      ++(file.readWrite ? counts.readWriteOpens : counts.readOnlyOpens);
    } else if (node->major == kGenericMajor) {
      // A generic node is matched to a drive by its minor number at the time of the open. The
      // outer condition ends the search once the inner loop has found a drive.
      for (size_t c = 0; c < controllers_.size() && file.drive < 0; ++c) {
        const auto& drives = controllers_[c]->spec().drives;
        for (size_t d = 0; d < drives.size(); ++d) {
          if (drives[d].sgIndex == static_cast<int>(node->minor)) {
            file.controller = static_cast<int>(c);
            file.drive = static_cast<int>(d);
            break;
          }
        }
      }
      if (file.drive < 0) return fail(ENXIO);
    } else {
      return fail(ENXIO);
    }
  } else if (node->kind == SimNode::Kind::BlockDevice) {
    file.disk = hostDisks_.diskOfNode(fixed);
    if (file.disk < 0) return fail(ENXIO);
  } else if ((flags & O_TRUNC) != 0) {
    node->content.clear();
  }
  // Simulated descriptors count up from kFirstFd (1048576), well above usual system descriptors,
  // so a number that is not in files_ can still be told apart as simulated or real.
  int fd = nextFd_++;
  files_.emplace(fd, std::move(file));
  return fd;
}

SimOpenCounts ControllerSimulator::openCounts(int controller) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return openCounts_.at(static_cast<size_t>(controller));
}

int ControllerSimulator::close(int fd) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  auto it = files_.find(fd);
  if (it != files_.end()) {
    const OpenFile& file = it->second;
    // A generic node also has its controller set, so the drive test is needed to count only closes
    // of the controller's own node. There is no removal check: descriptors of a removed controller
    // can still be closed.
    if (file.controller >= 0 && file.drive < 0) {
      SimOpenCounts& counts = openCounts_.at(static_cast<size_t>(file.controller));
      ++(file.readWrite ? counts.readWriteCloses : counts.readOnlyCloses);
    }
    files_.erase(it);
    return 0;
  }
  // A simulated number that is not open, such as one closed twice, ends here with EBADF instead of
  // being handed to the real system.
  if (fd >= kFirstFd) return fail(EBADF);
  return real_.close(fd);
}

// The inner block releases the mutex before the wait, so a slow FIB delays only its own caller. A
// latency source, when set, replaces the fixed value even if it returns 0, and is not called for
// other requests.
int ControllerSimulator::ioctl(int fd, unsigned long request, void* arg) {
  int rc = 0;
  unsigned latency = 0;
  bool fib = false;
  {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    rc = ioctlLocked(fd, request, arg);
    fib = request == REZCTL_SENDFIB || request == REZCTL_SEND_LARGE_FIB;
    if (fib) latency = fibLatencyUs_;
  }
  // The caller reads errno after rc: the wait leaves it as the answer set it.
  const int error = errno;
  unsigned (*source)() = fibLatencySource_.load();
  if (fib && source != nullptr) latency = source();
  if (latency != 0) usleep(latency);
  errno = error;
  return rc;
}

// Expects mutex_ to be held. The disk and drive tests must precede the controller test, because an
// open generic node has both drive and controller set and would otherwise be treated as a
// controller. The models return 0 or a positive errno, which fail() turns into -1.
int ControllerSimulator::ioctlLocked(int fd, unsigned long request, void* arg) {
  auto it = files_.find(fd);
  if (it == files_.end()) {
    if (fd >= kFirstFd || fd < 0) return fail(EBADF);
    return real_.ioctl(fd, request, arg);
  }
  const OpenFile& file = it->second;
  if (file.disk >= 0) {
    uint32_t error = 0;
    if (faults_.take(SimFault::Kind::Errno, request, -1, -1, error)) return fail(static_cast<int>(error));
    int rc = hostDisks_.diskIoctl(file.disk, request, arg);
    return rc == 0 ? 0 : fail(rc);
  }
  if (file.drive >= 0) {
    uint32_t error = 0;
    if (faults_.take(SimFault::Kind::Errno, request, -1, -1, error)) return fail(static_cast<int>(error));
    SimController& controller = *controllers_[static_cast<size_t>(file.controller)];
    int rc = scsi_.genericIoctl(controller.spec().drives[static_cast<size_t>(file.drive)],
                                hostNumbers_[static_cast<size_t>(file.controller)], request, arg);
    return rc == 0 ? 0 : fail(rc);
  }
  if (file.controller >= 0) {
    // Removal is checked before the faults, so a request to a removed controller does not use up
    // an injected one.
    if (isRemoved(file.controller)) return fail(ENODEV);
    return controllerIoctl(file.controller, request, arg);
  }
  return fail(ENOTTY);
}

void ControllerSimulator::injectAif(int controller, uint32_t command, uint16_t size, const std::vector<uint8_t>& body) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  controllers_.at(static_cast<size_t>(controller))->aif().injectCommand(command, size, body);
}

void ControllerSimulator::forgetAifRegistrations(int controller) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  controllers_.at(static_cast<size_t>(controller))->aif().forgetAll();
}

size_t ControllerSimulator::aifRegistrations(int controller) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return controllers_.at(static_cast<size_t>(controller))->aif().registrations();
}

size_t ControllerSimulator::aifDelivered(int controller) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return controllers_.at(static_cast<size_t>(controller))->aif().delivered();
}

uint32_t ControllerSimulator::driveReads(int controller, int drive) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return controllers_.at(static_cast<size_t>(controller))->spec().drives.at(static_cast<size_t>(drive)).reads;
}

int ControllerSimulator::controllerIoctl(int controller, unsigned long request, void* arg) {
  // The controller's jobs go on with the clock between the host's requests.
  SimController& c = *controllers_[static_cast<size_t>(controller)];
  // Marked before the jobs advance and the request is handled, since either may change containers;
  // a sync later in this same call then already includes this controller.
  noteAsked(static_cast<size_t>(controller));
  c.jobs().advance(clockMonotonicMs(), c.aif());
  // These requests go to the AIF model before the null check below, with arg passed on as it came,
  // null included.
  if (request == REZCTL_OPEN_GET_ADAPTER_FIB || request == REZCTL_GET_NEXT_ADAPTER_FIB ||
      request == REZCTL_CLOSE_GET_ADAPTER_FIB) {
    uint32_t error = 0;
    if (faults_.take(SimFault::Kind::Errno, request, -1, -1, error)) return fail(static_cast<int>(error));
    int rc = c.aif().ioctl(request, arg);
    return rc == 0 ? 0 : fail(rc);
  }
  if (arg == nullptr) return fail(EFAULT);
  if (request == REZCTL_SENDFIB || request == REZCTL_SEND_LARGE_FIB) {
    return logAndAnswerFib(controller, request, static_cast<unsigned char*>(arg));
  }
  uint32_t error = 0;
  if (faults_.take(SimFault::Kind::Errno, request, -1, -1, error)) return fail(static_cast<int>(error));
  auto* record = static_cast<unsigned char*>(arg);
  switch (request) {
    case REZCTL_MINIPORT_REV_CHECK:
      c.answerRevisionCheck(record);
      return 0;
    case REZCTL_GET_PCI_INFO:
      c.answerPciInfo(record);
      return 0;
    case REZCTL_VERSION_MATCH:
      c.answerVersionMatch(record);
      return 0;
    case REZCTL_QUERY_DISK: {
      // The sync must precede the query, so that both the host disks and driverKnows answer from
      // the current containers.
      syncHostDisks();
      const uint32_t container = recordU32(record, QUERY_DISK_OFFSET_CONTAINER);
      int rc = hostDisks_.query(controller, driverKnows(controller, container), record);
      return rc == 0 ? 0 : fail(rc);
    }
    case REZCTL_DELETE_DISK: {
      syncHostDisks();
      int rc = hostDisks_.deleteDisk(controller, record);
      // Deleting a disk leaves the container key unchanged, so only the stale mark makes the next
      // sync tell the host disks about the container again. It is set even when the deletion
      // fails.
      hostDisksStale_.store(true);
      return rc == 0 ? 0 : fail(rc);
    }
    case REZCTL_SEND_RAW_SRB: {
      int rc = scsi_.rawRequest(c.spec().raw, c.spec().drives, c.spec().firmware.enclosures.list, record);
      return rc == 0 ? 0 : fail(rc);
    }
    default:
      return fail(ENOTTY);
  }
}

int ControllerSimulator::logAndAnswerFib(int controller, unsigned long request, unsigned char* fib) {
  // The size follows from the request, not from the header's own size field. The caller's buffer
  // must hold that many bytes, because the log copy and the reply work on the full length.
  uint32_t fibSize = request == REZCTL_SENDFIB ? FIB_SMALL_SIZE : FIB_LARGE_SIZE;
  uint16_t command = recordU16(fib, 4);
  // Only command 500 carries a container command code, at byte 36; for other commands -1 is handed
  // to the fault lookup.
  int ctCode = command == 500 ? static_cast<int>(recordU32(fib, 36)) : -1;
  ++fibCount_;
  // Logging comes before faults and header checks, so refused FIBs are recorded too. It also has
  // to come before the answer, which overwrites the request in the same buffer.
  if (logging_) {
    SimFibRecord record;
    record.controller = controller;
    record.request = request;
    record.stateFlags = recordU32(fib, 0);
    record.command = command;
    record.structType = recordU8(fib, 6);
    record.size = recordU16(fib, 8);
    record.fibSize = recordU16(fib, 10);
    record.hostWord = recordU32(fib, 20);
    if (command == 500) {
      record.vmClass = recordU32(fib, 32);
      record.ctCode = recordU32(fib, 36);
      // The four parameters lie at bytes 40, 44, 48 and 52, just before the packet word at 56 and
      // the reply size at 60.
      for (size_t i = 0; i < 4; ++i) record.p[i] = recordU32(fib, 40 + 4 * i);
      record.packet = recordU32(fib, 56);
      record.replySize = recordU32(fib, 60);
    }
    record.bytes.assign(fib, fib + fibSize);
    fibLog_.push_back(std::move(record));
  }
  uint32_t error = 0;
  // An injected errno returns before the header is checked and before the controller sees the FIB,
  // leaving the caller's buffer as it was.
  if (faults_.take(SimFault::Kind::Errno, request, command, ctCode, error)) return fail(static_cast<int>(error));
  SimController& target = *controllers_[static_cast<size_t>(controller)];
  std::string fault = simFibHeaderFault(fib, fibSize);
  if (!fault.empty()) {
    target.refuse(fault);
    return fail(EINVAL);
  }
  if (command == 701) {
    fault = simRevisionFault(fib);
    if (!fault.empty()) {
      // Not accepted: the first reply word is 0.
      target.refuse(fault);
      // The 32 header bytes are kept and the rest is cleared. The ioctl itself succeeds, so the
      // caller learns of the refusal from the reply word alone.
      memset(fib + 32, 0, fibSize - 32);
      return 0;
    }
  }
  target.answerFib(fib, fibSize, faults_);
  // answerFib returns nothing; an errno that the controller kept while answering is collected here
  // and fails the ioctl.
  if (const int failed = target.takeFibErrno()) return fail(failed);
  return 0;
}

ssize_t ControllerSimulator::read(int fd, void* buffer, size_t size) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  auto it = files_.find(fd);
  if (it == files_.end()) {
    if (fd >= kFirstFd || fd < 0) return fail(EBADF);
    return real_.read(fd, buffer, size);
  }
  if (it->second.disk >= 0) return hostDisks_.diskRead(it->second.disk, buffer, size);
  // The node is looked up by path on each read, so a file unlinked while open reads as end of
  // file, and content changed meanwhile is seen from the current offset on. Device nodes read as
  // empty too.
  SimNode* node = fs_.find(it->second.path);
  if (node == nullptr || node->kind != SimNode::Kind::File) return 0;
  size_t offset = it->second.offset;
  if (offset >= node->content.size()) return 0;
  size_t n = std::min(size, node->content.size() - offset);
  memcpy(buffer, node->content.data() + offset, n);
  it->second.offset += n;
  return static_cast<ssize_t>(n);
}

ssize_t ControllerSimulator::write(int fd, const void* buffer, size_t size) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  auto it = files_.find(fd);
  if (it == files_.end()) {
    if (fd >= kFirstFd || fd < 0) return fail(EBADF);
    return real_.write(fd, buffer, size);
  }
  SimNode* node = fs_.find(it->second.path);
  if (node == nullptr || node->kind != SimNode::Kind::File) return fail(EINVAL);
  // A write is appended to the node's list as one entry; the content that read() returns and the
  // file offset stay untouched. Tests can thus see each write separately.
  node->writes.emplace_back(static_cast<const char*>(buffer), size);
  if (SimHostDisks::isHostControlFile(it->second.path)) {
    // The host disks act on the text just recorded, against containers synced beforehand. The
    // stale mark follows even on failure, since the write may have changed disks in a way the
    // container keys do not show.
    syncHostDisks();
    int rc = hostDisks_.hostWrite(it->second.path, node->writes.back());
    hostDisksStale_.store(true);
    if (rc != 0) return fail(rc);
  }
  return static_cast<ssize_t>(size);
}

int ControllerSimulator::stat(const char* path, struct stat* st) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  std::string fixed;
  if (!owns(path, fixed)) return real_.stat(path, st);
  const SimNode* node = fs_.find(fixed);
  if (node == nullptr) return fail(ENOENT);
  // Only the type, permissions, file size and device number are filled in; every other field reads
  // 0.
  memset(st, 0, sizeof *st);
  switch (node->kind) {
    case SimNode::Kind::Directory:
      st->st_mode = S_IFDIR | 0755;
      break;
    case SimNode::Kind::File:
      st->st_mode = S_IFREG | 0644;
      st->st_size = static_cast<off_t>(node->content.size());
      break;
    case SimNode::Kind::CharDevice:
      st->st_mode = S_IFCHR | 0600;
      st->st_rdev = makedev(node->major, node->minor);
      break;
    case SimNode::Kind::BlockDevice:
      st->st_mode = S_IFBLK | 0660;
      st->st_rdev = makedev(node->major, node->minor);
      break;
  }
  return 0;
}

// For an owned path the answer is the same as stat's, which takes the lock and resolves the path
// again.
int ControllerSimulator::lstat(const char* path, struct stat* st) {
  std::string fixed;
  {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (!owns(path, fixed)) return real_.lstat(path, st);
  }
  return stat(path, st);
}

int ControllerSimulator::unlink(const char* path) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  std::string fixed;
  if (!owns(path, fixed)) return real_.unlink(path);
  const SimNode* node = fs_.find(fixed);
  if (node == nullptr) return fail(ENOENT);
  if (node->kind == SimNode::Kind::Directory) return fail(EISDIR);
  // Descriptors already open on the path stay in files_ and can still be closed; only the node
  // goes.
  fs_.remove(fixed);
  nodeLog_.push_back("unlink " + fixed);
  return 0;
}

int ControllerSimulator::mknod(const char* path, mode_t mode, dev_t device) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  std::string fixed;
  if (!owns(path, fixed)) return real_.mknod(path, mode, device);
  if (fs_.find(fixed) != nullptr) return fail(EEXIST);
  // Only character devices can be made. The permission bits of mode are not kept: stat() reports
  // 0600 for each of them.
  if (!S_ISCHR(mode)) return fail(EINVAL);
  fs_.addCharDevice(fixed, ::major(device), ::minor(device));
  nodeLog_.push_back("mknod " + fixed + " " + std::to_string(::major(device)) + ":" + std::to_string(::minor(device)));
  return 0;
}

int ControllerSimulator::mkdir(const char* path, mode_t mode) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  std::string fixed;
  if (!owns(path, fixed)) return real_.mkdir(path, mode);
  if (fs_.find(fixed) != nullptr) return fail(EEXIST);
  // The mode is not stored; stat() reports 0755 for every simulated directory.
  fs_.addDirectory(fixed);
  return 0;
}

int ControllerSimulator::readDirectory(const char* path, std::vector<std::string>& names) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  std::string fixed;
  if (!owns(path, fixed)) return real_.readDirectory(path, names);
  // Synced first so that the listing reflects the current containers. On success names is
  // replaced, not extended; on failure it is left alone.
  syncHostDisks();
  if (!fs_.isDirectory(fixed)) return fail(fs_.find(fixed) == nullptr ? ENOENT : ENOTDIR);
  names = fs_.children(fixed);
  return 0;
}

// Nothing is flushed, on the real system either; the call is only counted.
void ControllerSimulator::syncFileSystems() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  ++syncs_;
}

int ControllerSimulator::hostName(char* buffer, size_t size) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (buffer == nullptr || size == 0) return fail(EINVAL);
  // A name longer than the buffer is cut and still terminated: with size 4, "server" becomes
  // "ser", and the call succeeds.
  snprintf(buffer, size, "%s", scenario_.hostName.c_str());
  return 0;
}

}  // namespace rezsim
STOR_NAMESPACE_END
