// The tiering-object rules that CREATE shares with the printers.
#include <strings.h>

#include <cstdio>
#include <memory>
#include <set>

#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "RaidModel/Interface/Adapter.h"
#include "RaidModel/Interface/FilterCollection.h"

STOR_NAMESPACE_BEGIN

namespace {

// Calls visit for the adapter's objects of one kind until it answers false. Objects that are not a
// Kind are skipped, and a null adapter means no visits at all.
template <typename Kind, typename Visit>
void forEachOfKind(Adapter* adapter, const char* kind, Visit visit) {
  if (adapter == nullptr) return;
  std::unique_ptr<FilterCollection> objects(new FilterCollection(adapter));
  objects->apply(kind, false);
  for (unsigned long i = 0; i < objects->size(); ++i) {
    if (auto* object = dynamic_cast<Kind*>(objects->elementAt(static_cast<int>(i)))) {
      if (!visit(*object)) return;
    }
  }
}

}  // namespace

// Counts 512-byte sectors, 2097152 to the GB, and rounds down to a multiple of alignment; 0 means
// no rounding. For example, 1.5 GB is 3145728 sectors, and an alignment of 1000000 makes that
// 3000000. Zero or negative sizes give 0.
uint64_t ZeltUtil::getSectorsFromGB(double gb, uint64_t alignment) {
  const double sectors = gb * 1024 * 1024 * 2;
  // Out of range of the count (or not a number): the largest count.
  uint64_t whole = sectors >= 18446744073709551616.0 ? UINT64_MAX : sectors > 0 ? static_cast<uint64_t>(sectors) : 0;
  if (alignment != 0) whole -= whole % alignment;
  return whole;
}

bool ZeltUtil::checkVirtualPoolPresentByName(Adapter* adapter, std::string name) {
  bool found = false;
  forEachOfKind<ZeltVirtualPool>(adapter, "VirtualPool", [&](ZeltVirtualPool& pool) {
    found = strcasecmp(pool.getName(), name.c_str()) == 0;
    // Stopping at the first match keeps a later pool from overwriting found.
    return !found;
  });
  return found;
}

bool ZeltUtil::checkVirtualVolumePresentByName(Adapter* adapter, std::string name) {
  bool found = false;
  forEachOfKind<ZeltVirtualVolume>(adapter, "VirtualVolume", [&](ZeltVirtualVolume& volume) {
    found = strcasecmp(volume.getName(), name.c_str()) == 0;
    return !found;
  });
  return found;
}

// Proposes an unused default name for a pool (1), an internal pool (2) or a volume (3); another
// kind gives an empty string. Kind 1 compares with all pools, kind 2 only with the internal data
// cache pools.
std::string ZeltUtil::buildDeviceName(Adapter* adapter, int kind) {
  const char* format = kind == 1 ? "Pool%u" : kind == 2 ? "InternalPool%u" : kind == 3 ? "Volume%u" : nullptr;
  if (format == nullptr) return "";
  std::set<std::string> names;
  std::set<unsigned> ids;
  if (kind == 3) {
    forEachOfKind<ZeltVirtualVolume>(adapter, "VirtualVolume", [&](ZeltVirtualVolume& volume) {
      names.insert(volume.getName());
      ids.insert(volume.getVirtualVolumeID());
      return true;
    });
  } else {
    forEachOfKind<ZeltVirtualPool>(adapter, "VirtualPool", [&](ZeltVirtualPool& pool) {
      if (kind == 1 || pool.isDataCacheInternalPool()) {
        names.insert(pool.getName());
        ids.insert(pool.getVirtualPoolID());
      }
      return true;
    });
  }
  // Starts at the lowest free ID, then counts on while the name is taken. With IDs 0, 1 and 3 and
  // a volume already called Volume2, n starts at 2 and the result is Volume3.
  unsigned n = 0;
  while (ids.count(n) != 0) ++n;
  std::string name;
  do {
    char text[64];
    std::snprintf(text, sizeof text, format, n++);
    name = text;
  } while (names.count(name) != 0 && name.size() < 32);
  return name;
}

// Strips the given characters from both ends and leaves text itself unchanged; a text made up only
// of them, or an empty one, gives an empty string.
std::string ZeltUtil::trimString(std::string& text, std::string& chars) {
  const size_t first = text.find_first_not_of(chars);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

// Orders pairs by their second value, largest first. Equal values answer false both ways, which
// the standard sorts require of a comparison.
bool descendSortLD(const std::pair<int, uint64_t>& first, const std::pair<int, uint64_t>& second) {
  return first.second > second.second;
}

STOR_NAMESPACE_END
