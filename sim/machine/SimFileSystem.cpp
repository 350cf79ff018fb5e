/*
 * Keeps a tree of simulated files as a flat map from full path to node, with a hashed index of
 * pointers beside it. Additions go through place(), which updates both, and create the parent
 * directories first; removals must likewise drop a path from both. Lookups use the index, while
 * listings and subtree removal rely on the sorted order of the map.
 */
#include "sim/machine/SimFileSystem.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {
std::string parentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}
}  // namespace

SimNode& SimFileSystem::place(const std::string& path) {
  // An existing node is reused, so adding a file again replaces its content but keeps its write
  // log and openErrno. The stored pointer stays valid because a std::map does not move its nodes
  // when others are added or erased.
  SimNode& node = nodes_[path];
  byPath_[path] = &node;
  return node;
}

SimNode& SimFileSystem::addDirectory(const std::string& path) {
  // Recurses up to the root, which ends the recursion. Directories already there keep their nodes.
  if (path != "/" && !path.empty()) addDirectory(parentOf(path));
  SimNode& node = place(path.empty() ? "/" : path);
  node.kind = SimNode::Kind::Directory;
  return node;
}

SimNode& SimFileSystem::addFile(const std::string& path, const std::string& content) {
  addDirectory(parentOf(path));
  SimNode& node = place(path);
  node.kind = SimNode::Kind::File;
  node.content = content;
  return node;
}

SimNode& SimFileSystem::addCharDevice(const std::string& path, unsigned major, unsigned minor) {
  return addNode(path, SimNode::Kind::CharDevice, major, minor);
}

SimNode& SimFileSystem::addNode(const std::string& path, SimNode::Kind kind, unsigned major, unsigned minor) {
  addDirectory(parentOf(path));
  SimNode& node = place(path);
  node.kind = kind;
  node.major = major;
  node.minor = minor;
  return node;
}

bool SimFileSystem::remove(const std::string& path) {
  byPath_.erase(path);
  return nodes_.erase(path) != 0;
}

void SimFileSystem::removeTree(const std::string& path) {
  remove(path);
  // The trailing slash keeps siblings out: removing /a/b takes /a/b/c but not /a/bc.
  const std::string prefix = path + "/";
  auto it = nodes_.lower_bound(prefix);
  while (it != nodes_.end() && it->first.compare(0, prefix.size(), prefix) == 0) {
    byPath_.erase(it->first);
    it = nodes_.erase(it);
  }
}

SimNode* SimFileSystem::find(const std::string& path) {
  auto it = byPath_.find(path);
  return it == byPath_.end() ? nullptr : it->second;
}

const SimNode* SimFileSystem::find(const std::string& path) const {
  auto it = byPath_.find(path);
  return it == byPath_.end() ? nullptr : it->second;
}

std::vector<std::string> SimFileSystem::children(const std::string& path) const {
  std::vector<std::string> names;
  std::string prefix = path == "/" ? "/" : path + "/";
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end();) {
    const std::string& candidate = it->first;
    if (candidate.compare(0, prefix.size(), prefix) != 0) break;
    const size_t slash = candidate.find('/', prefix.size());
    if (slash == std::string::npos) {
      // The root's own entry equals the prefix "/" and would otherwise be listed as an empty name.
      if (candidate.size() > prefix.size()) names.push_back(candidate.substr(prefix.size()));
      ++it;
      continue;
    }
    // Past everything below this child ('0' follows '/'), as a directory
    // listing costs its entries, not the whole tree beneath them.
    it = nodes_.lower_bound(candidate.substr(0, slash) + '0');
  }
  return names;
}

bool SimFileSystem::isDirectory(const std::string& path) const {
  const SimNode* node = find(path);
  return node != nullptr && node->kind == SimNode::Kind::Directory;
}

}  // namespace rezsim
STOR_NAMESPACE_END
