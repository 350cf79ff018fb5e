#pragma once
// The simulated machine's /dev, /proc and /sys: directories, text files and
// character devices by fixed path. Writes to a file are kept (appended to its
// write log) so tests can see what the library wrote to sysfs attributes.

#include <sys/types.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimNode {
  enum class Kind { Directory, File, CharDevice, BlockDevice };
  Kind kind = Kind::File;
  std::string content;               // files: what a read returns
  std::vector<std::string> writes;   // files: every write, in order
  unsigned major = 0;
  unsigned minor = 0;
  int openErrno = 0;                 // non-zero: every open fails with it
};

class SimFileSystem {
 public:
  SimFileSystem() = default;
  // The index points into the node map: a copy would point into the original.
  SimFileSystem(const SimFileSystem&) = delete;
  SimFileSystem& operator=(const SimFileSystem&) = delete;

  // Adds the node and every missing parent directory.
  SimNode& addDirectory(const std::string& path);
  SimNode& addFile(const std::string& path, const std::string& content);
  SimNode& addCharDevice(const std::string& path, unsigned major, unsigned minor);
  SimNode& addNode(const std::string& path, SimNode::Kind kind, unsigned major, unsigned minor);
  bool remove(const std::string& path);
  // Removes the node and everything below it.
  void removeTree(const std::string& path);

  SimNode* find(const std::string& path);
  const SimNode* find(const std::string& path) const;
  // Names directly inside a directory.
  std::vector<std::string> children(const std::string& path) const;
  bool isDirectory(const std::string& path) const;

 private:
  SimNode& place(const std::string& path);

  // Ordered for listings and subtree removal; the hashed index serves the
  // lookups, which every probe of a sysfs entry or device node makes.
  std::map<std::string, SimNode> nodes_;
  std::unordered_map<std::string, SimNode*> byPath_;
};

}  // namespace rezsim
STOR_NAMESPACE_END
