#pragma once
// The FIBs of one library call, recorded and sent again on their own: the
// CPU that the call's own round trips to the controller cost, with no
// library work around them.
//
// While a FibRecorder is installed it stands in front of the process's OS
// driver (the simulator): every call passes through unchanged, and each FIB
// ioctl is kept with the device node it went to, its request bytes and the
// reply the driver wrote over them. FibReplay then opens those nodes itself
// and sends exactly the recorded requests again, in their order, through the
// same driver door the library uses; `cpuMicroseconds` is the calling
// thread's CPU for the ioctls alone (the requests are copied before the
// clock starts), and each replay checks that every reply equals the recorded
// one, so that the figure is known to be of the same answers.

#include <fcntl.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/Figures.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/vocabulary/KernelDriver.h"

namespace benchsupport {

struct RecordedFib {
  std::string node;  // the device node, as opened
  unsigned long request = 0;
  int result = 0;  // what the ioctl answered
  std::vector<uint8_t> sent, reply;
};

class FibRecorder : public STORLIB_NS::OsDriver {
 public:
  FibRecorder() : inner_(STORLIB_NS::osDriver()) { STORLIB_NS::setOsDriver(this); }
  ~FibRecorder() override { STORLIB_NS::setOsDriver(&inner_); }
  FibRecorder(const FibRecorder&) = delete;
  FibRecorder& operator=(const FibRecorder&) = delete;

  const std::vector<RecordedFib>& fibs() const { return fibs_; }

  int open(const char* path, int flags, mode_t mode) override {
    const int fd = inner_.open(path, flags, mode);
    if (fd >= 0) nodes_[fd] = path;
    return fd;
  }
  int close(int fd) override {
    nodes_.erase(fd);
    return inner_.close(fd);
  }
  int ioctl(int fd, unsigned long request, void* arg) override {
    const size_t size = fibSize(request);
    if (size == 0) return inner_.ioctl(fd, request, arg);
    RecordedFib fib;
    fib.node = nodes_[fd];
    fib.request = request;
    const auto* bytes = static_cast<const uint8_t*>(arg);
    fib.sent.assign(bytes, bytes + size);
    const int rc = inner_.ioctl(fd, request, arg);
    fib.result = rc;
    fib.reply.assign(bytes, bytes + size);
    fibs_.push_back(std::move(fib));
    return rc;
  }
  ssize_t read(int fd, void* buffer, size_t size) override { return inner_.read(fd, buffer, size); }
  ssize_t write(int fd, const void* buffer, size_t size) override { return inner_.write(fd, buffer, size); }
  int stat(const char* path, struct stat* st) override { return inner_.stat(path, st); }
  int lstat(const char* path, struct stat* st) override { return inner_.lstat(path, st); }
  int unlink(const char* path) override { return inner_.unlink(path); }
  int mknod(const char* path, mode_t mode, dev_t device) override { return inner_.mknod(path, mode, device); }
  int mkdir(const char* path, mode_t mode) override { return inner_.mkdir(path, mode); }
  int readDirectory(const char* path, std::vector<std::string>& names) override {
    return inner_.readDirectory(path, names);
  }
  int hostName(char* buffer, size_t size) override { return inner_.hostName(buffer, size); }
  void syncFileSystems() override { inner_.syncFileSystems(); }

  // The bytes a FIB ioctl carries; 0 for any other request.
  static size_t fibSize(unsigned long request) {
    if (request == REZCTL_SENDFIB) return FIB_SMALL_SIZE;
    if (request == REZCTL_SEND_LARGE_FIB) return FIB_LARGE_SIZE;
    return 0;
  }

 private:
  STORLIB_NS::OsDriver& inner_;
  std::unordered_map<int, std::string> nodes_;
  std::vector<RecordedFib> fibs_;
};

class FibReplay {
 public:
  explicit FibReplay(std::vector<RecordedFib> fibs) : fibs_(std::move(fibs)) {}

  size_t size() const { return fibs_.size(); }
  // Answers of the last replay that differed from the recorded ones (the
  // ioctl's result or the reply's bytes).
  size_t differingReplies() const { return differing_; }

  // CPU of the calling thread for one replay of every recorded FIB.
  double cpuMicroseconds() {
    std::map<std::string, int> fds;
    for (const RecordedFib& fib : fibs_) {
      if (fds.count(fib.node) == 0) fds[fib.node] = STORLIB_NS::osDriver().open(fib.node.c_str(), O_RDWR, 0);
    }
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<int> targets, results(fibs_.size(), 0);
    buffers.reserve(fibs_.size());
    for (const RecordedFib& fib : fibs_) {
      buffers.push_back(fib.sent);
      targets.push_back(fds[fib.node]);
    }
    const double start = threadCpuSeconds();
    for (size_t i = 0; i < fibs_.size(); ++i) {
      results[i] = STORLIB_NS::osDriver().ioctl(targets[i], fibs_[i].request, buffers[i].data());
    }
    const double cpu = threadCpuSeconds() - start;
    differing_ = 0;
    for (size_t i = 0; i < fibs_.size(); ++i) {
      if (results[i] != fibs_[i].result || buffers[i] != fibs_[i].reply) ++differing_;
    }
    for (const auto& entry : fds) {
      if (entry.second >= 0) STORLIB_NS::osDriver().close(entry.second);
    }
    return cpu * 1e6;
  }

 private:
  std::vector<RecordedFib> fibs_;
  size_t differing_ = 0;
};

}  // namespace benchsupport
