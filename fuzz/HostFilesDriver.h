// A fuzz driver whose host files come from the input: a list of entries,
// each a path and its content ended by zero bytes. A listed path is a file
// (a character device under /dev), every folder above one is a directory
// whose listing names what lies below it; writes are taken and dropped, and
// every ioctl fails as on a host without the controller driver.

#pragma once

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FailingOsDriver.h"

namespace STORLIB_NS {

class HostFilesDriver : public FailingOsDriver {
 public:
  HostFilesDriver(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == 0) {
        parts.emplace_back();
      } else {
        parts.back() += static_cast<char>(data[i]);
      }
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
      if (!parts[i].empty() && parts[i][0] == '/') files_[parts[i]] = parts[i + 1];
    }
  }

  int open(const char* path, int, mode_t) override {
    auto found = files_.find(path);
    if (found == files_.end()) return fail(ENOENT);
    open_.push_back(Open{&found->second, 0});
    return static_cast<int>(kFirstFd + open_.size() - 1);
  }
  int close(int) override { return 0; }
  int ioctl(int, unsigned long, void*) override { return fail(ENOTTY); }
  ssize_t read(int fd, void* buffer, size_t size) override {
    Open* file = openFile(fd);
    if (file == nullptr) return fail(EBADF);
    const size_t n = std::min(size, file->text->size() - file->at);
    memcpy(buffer, file->text->data() + file->at, n);
    file->at += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(int fd, const void*, size_t size) override {
    return openFile(fd) != nullptr ? static_cast<ssize_t>(size) : fail(EBADF);
  }
  int stat(const char* path, struct stat* st) override {
    memset(st, 0, sizeof *st);
    const std::string name = path;
    if (files_.count(name) != 0) {
      st->st_mode = name.compare(0, 5, "/dev/") == 0 ? S_IFCHR | 0600 : S_IFREG | 0644;
      st->st_size = static_cast<off_t>(files_[name].size());
      return 0;
    }
    if (isDirectory(name)) {
      st->st_mode = S_IFDIR | 0755;
      return 0;
    }
    return fail(ENOENT);
  }
  int lstat(const char* path, struct stat* st) override { return stat(path, st); }
  int readDirectory(const char* path, std::vector<std::string>& names) override {
    std::string folder = path;
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::set<std::string> below;
    for (const auto& entry : files_) {
      if (entry.first.compare(0, folder.size(), folder) != 0 || entry.first.size() == folder.size()) continue;
      below.insert(entry.first.substr(folder.size(), entry.first.find('/', folder.size()) - folder.size()));
    }
    if (below.empty()) return fail(ENOENT);
    names.assign(below.begin(), below.end());
    return 0;
  }

 private:
  static constexpr size_t kFirstFd = 100;
  struct Open {
    const std::string* text;
    size_t at;
  };
  Open* openFile(int fd) {
    if (fd < static_cast<int>(kFirstFd) || static_cast<size_t>(fd) - kFirstFd >= open_.size()) return nullptr;
    return &open_[static_cast<size_t>(fd) - kFirstFd];
  }
  bool isDirectory(const std::string& path) const {
    const std::string folder = path.empty() || path.back() == '/' ? path : path + "/";
    auto next = files_.lower_bound(folder);
    return next != files_.end() && next->first.compare(0, folder.size(), folder) == 0;
  }

  std::map<std::string, std::string> files_;
  std::vector<Open> open_;
};

}  // namespace STORLIB_NS
