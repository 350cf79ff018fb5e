/*
 * Turns the driver's object tree into labelled text on CONFIGOUT. The product block starts from a
 * StorLib, whose system's first object is taken as the adapter; the summaries walk an adapter and
 * count objects by state; the detail blocks take one pool, one volume or a collection of devices.
 * Base-class arguments are cast down to the Zelt types, and a failed cast prints nothing. Pool and
 * volume blocks call their member printers before the closing empty line, so members stay inside
 * the block. Nothing is kept between calls apart from the shared output stream.
 */
#include "yelk_zelt/ConfigPrinters.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "RaidLib/Util/StorLib.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectsOfKind.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Tree/System.h"
#include "yelk_zelt/ConfigOut.h"
#include "yelk_zelt/LogicalValuesFromQel.h"
#include "yelk_zelt/ValueTexts.h"

using namespace zelt;

namespace {

const char kMemberRule[] = "   --------------------------------------------------------\n";

std::string unsignedText(unsigned long long value) { return std::to_string(value); }

// A text field of a record that another library filled: at most its size,
// whether or not it ends with a zero.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Counts of a kind's objects by state: online, else offline, else
// suboptimal. Objects that `skip` names are not counted at all.
struct StateCounts {
  // An object in none of the three states still adds to `all`, so the three counts can sum to less
  // than it.
  unsigned all = 0, online = 0, subOptimal = 0, offline = 0;
};

// Visits the adapter's objects of one kind and sorts each into at most one state. The tests form a
// chain, so the first state that holds wins and no object is counted twice.
template <typename Object, typename Skip>
StateCounts countByState(Adapter* adapter, const char* kind, Skip skip) {
  StateCounts counts;
  forEachOfKind<Object>(adapter, kind, [&](Object& object) {
    // This has to come before the total is raised, or skipped objects would still show in `all`.
    if (skip(object)) return;
    ++counts.all;
    if (object.isOnline()) {
      ++counts.online;
    } else if (object.isOffline()) {
      ++counts.offline;
    } else if (object.isSubOptimal()) {
      ++counts.subOptimal;
    }
  });
  return counts;
}

// The skip test for kinds that leave nothing out: false means "do not skip", so every object is
// counted.
template <typename Object>
bool countsAll(const Object&) {
  return false;
}

// The counts joined by "/", in the order given.
std::string joinedCounts(std::initializer_list<unsigned> counts) {
  std::string text;
  // The separator depends on the text so far, not on the count, so a leading zero is kept: {0, 2,
  // 1} gives "0/2/1".
  for (unsigned count : counts) text += (text.empty() ? "" : "/") + std::to_string(count);
  return text;
}

// Collects the chunks that the tree reports below a parent, dropping whatever does not cast to
// Chunk. The result holds plain pointers that nothing here deletes, so callers use them while the
// tree stands.
std::vector<Chunk*> chunksBelow(RaidObject* parent) {
  std::vector<RaidObject*> found;
  parent->getChildren(found, "Chunk", true, true);
  std::vector<Chunk*> chunks;
  for (RaidObject* object : found) {
    if (auto* chunk = dynamic_cast<Chunk*>(object)) chunks.push_back(chunk);
  }
  return chunks;
}

void printMemberHeading(const char* title) {
  std::fputs(kMemberRule, CONFIGOUT);
  std::fprintf(CONFIGOUT, "   %s\n", title);
  std::fputs(kMemberRule, CONFIGOUT);
}

std::string featuresText(const ZeltAdapter& adapter) {
  std::string text;
  if (adapter.getFeature(FeatCacheVolume) != 0) text = "Caching";
  // The comma depends on whether caching was written first, which gives "Caching", "Tiering",
  // "Caching, Tiering" or an empty text.
  if (adapter.getFeature(FeatTierVolume) != 0) text += text.empty() ? "Tiering" : ", Tiering";
  return text;
}

// Finds the RAID record of a device by exact serial number; the first match wins, and null means
// there is none. The result points into `values`, so it holds as long as that vector is unchanged.
const TVX_LogicalValues* recordOfSerial(const std::vector<TVX_LogicalValues>& values, const char* serial) {
  for (const TVX_LogicalValues& record : values) {
    if (fieldText(record.serialNumber) == serial) return &record;
  }
  return nullptr;
}

// Prints what the RAID record knows of a device. "Name" here is the record's ldName; the tiering
// side's own name follows later as "Device Name". Vendor and model are trimmed before they are
// joined, so padding in the fixed-size fields does not widen the gap between them.
void printRaidLines(const TVX_LogicalValues& record) {
  static std::string blanksAndTabs = " \t";
  printLabelValue("Name", fieldText(record.ldName));
  printLabelValue("RAID level", getRAIDLevelString(static_cast<int>(record.raidLevel)));
  printLabelValue("Controller ID", unsignedText(record.controllerID));
  std::string vendor = fieldText(record.controllerVendor), model = fieldText(record.controllerName);
  printLabelValue("Controller Model",
                  ZeltUtil::trimString(vendor, blanksAndTabs) + " " + ZeltUtil::trimString(model, blanksAndTabs));
}

// The order of the tests is the order of precedence: a bootable device that also has a partition
// reads "Bootable", and one already in use reads "In Use" whatever else holds.
const char* usageText(const ZeltLogicalDevice& device) {
  if (device.isUsedByVandrellPro()) return "In Use";
  if (device.isBootable()) return "Bootable";
  if (device.hasPartition()) return "Partition";
  return "Available";
}

// The switch has no default label, so a compiler that checks enum switches can point out an
// enumerator added later. The return after it covers values outside the enumeration.
const char* volumeTypeText(VolumeType type) {
  switch (type) {
    case CACHED_VOLUME: return "Cached";
    case CACHED_LD: return "Cached LD";
    case TIERED_VOLUME: return "Tiered";
    case UNKNOWN_VOLUME: return "Unknown";
  }
  return "Unknown";
}

const char* cacheModeText(CacheType type) {
  switch (type) {
    case WB_CACHE: return "Write Back";
    case WT_CACHE: return "Write Through";
    case UNKNOWN_CACHE: return "Unknown";
  }
  return "Unknown";
}

// Looks at object 0 of the system and nowhere else. Null comes back for a missing library, a
// missing system, or a first object that is not a ZeltAdapter.
ZeltAdapter* adapterOf(StorLib* lib) {
  if (lib == nullptr || lib->getSystem() == nullptr) return nullptr;
  return dynamic_cast<ZeltAdapter*>(lib->getSystem()->getObject(0UL));
}

}  // namespace

namespace {

const char* policyEngineText(PolicyEngineAnswer answer) {
  switch (answer) {
    case PolicyEngineAnswer::Running:
      return "Running";
    case PolicyEngineAnswer::Stopped:
      return "Stopped";
    case PolicyEngineAnswer::NotAnswering:
      return "Not answering";
  }
  return "Stopped";
}

}  // namespace

// A missing adapter answers true with nothing printed, because false is kept for one case: a
// policy engine that did not answer.
bool printAdapter(StorLib* lib) {
  ZeltAdapter* adapter = adapterOf(lib);
  if (adapter == nullptr) return true;
  char version[64];
  // Major 2, minor 5 and build 118 give "2.5 (118)". Three 32-bit numbers need at most 30 digits,
  // so with the punctuation and the zero the text takes 35 of the 64 bytes.
  std::snprintf(version, sizeof version, "%u.%u (%u)", adapter->getMajorRevision(), adapter->getMinorRevision(),
                adapter->getBuildRevision());
  // adapterOf has already ruled out a null library and system, so this cast can fail only on the
  // type; the engine then counts as stopped.
  auto* system = dynamic_cast<ZeltSystem*>(lib->getSystem());
  // A null name is replaced by an empty text, since a std::string must not be built from a null
  // pointer.
  printLabelValue("Name", adapter->getQuvexName() != nullptr ? adapter->getQuvexName() : "");
  printLabelValue("Version", version);
  printLabelValue("Maximum Tier Levels", unsignedText(adapter->getMaxVirtualPoolLevels()));
  printLabelValue("Features", featuresText(*adapter));
  // The state is asked for once and kept, so the printed line and the returned value cannot
  // disagree.
  const PolicyEngineAnswer engine = system != nullptr ? system->policyEngineAnswer() : PolicyEngineAnswer::Stopped;
  printLabelValue("Policy Engine", policyEngineText(engine));
  return engine != PolicyEngineAnswer::NotAnswering;
}

void printResourcesSummary(Adapter* adapter) {
  printVolumeSummary(adapter);
  printPoolSummary(adapter);
  printLogicalDeviceSummary(adapter);
}

void printVolumeSummary(Adapter* adapter) {
  if (adapter == nullptr) return;
  StateCounts counts = countByState<ZeltVirtualVolume>(adapter, "VirtualVolume", countsAll<ZeltVirtualVolume>);
  printLabelValue("Virtual Volumes /Online/Suboptimal/Offline",
                  joinedCounts({counts.all, counts.online, counts.subOptimal, counts.offline}));
}

// Data cache internal pools are left out, as they are in printVirtualPool, so the total matches
// the pools that get a block. There is no suboptimal column: three pools of which one is
// suboptimal and two online read "3/2/0".
void printPoolSummary(Adapter* adapter) {
  if (adapter == nullptr) return;
  StateCounts counts = countByState<ZeltVirtualPool>(
      adapter, "VirtualPool", [](const ZeltVirtualPool& pool) { return pool.isDataCacheInternalPool(); });
  printLabelValue("Virtual Pools /Online/Offline", joinedCounts({counts.all, counts.online, counts.offline}));
}

// Suboptimal devices raise the total but have no column of their own, as with the pools.
void printLogicalDeviceSummary(Adapter* adapter) {
  if (adapter == nullptr) return;
  StateCounts counts = countByState<ZeltLogicalDevice>(adapter, "LogicalDevice", countsAll<ZeltLogicalDevice>);
  printLabelValue("Logical Devices /Online/Offline", joinedCounts({counts.all, counts.online, counts.offline}));
}

// Fetches the RAID values once for the whole collection and leaves the printing to
// printLogicalDevices.
void printLogicalDevice(FilterCollection* devices) {
  if (devices == nullptr) return;
  std::vector<TVX_LogicalValues> values;
  bool found = getLogicalValuesFromQEL(devices, values);
  printLogicalDevices(devices, values, found);
}

// Joins two sources by serial number: the tiering driver's devices and the RAID library's records.
// A device without a matching record still gets its block, without the RAID lines; an element that
// is not a ZeltLogicalDevice is passed over.
void printLogicalDevices(FilterCollection* devices, const std::vector<TVX_LogicalValues>& values, bool found) {
  if (devices == nullptr) return;
  for (unsigned long i = 0; i < devices->size(); ++i) {
    auto* device = dynamic_cast<ZeltLogicalDevice*>(devices->elementAt(static_cast<int>(i)));
    if (device == nullptr) continue;
    std::fprintf(CONFIGOUT, "Logical Device Number %d\n", static_cast<int>(device->getDeviceNumber()));
    const char* serial = device->getSerialNum() != nullptr ? device->getSerialNum() : "";
    // An empty serial is not looked up, because it would equal the empty serial of some record and
    // print another device's RAID lines.
    if (serial[0] != '\0' && found) {
      if (const TVX_LogicalValues* record = recordOfSerial(values, serial)) printRaidLines(*record);
    }
    printLabelValue("Device Name", device->getLogicalDeviceName());
    printLabelValue("Serial Number", serial);
    printLabelValue("WWID", device->getWwid());
    printLabelValue("Vendor", device->getVendor());
    printLabelValue("Model", device->getModel());
    printLabelValue("Size", sectorsInGB(device->getLdCapacity()));
    printLabelValue("Health Status", healthText(*device));
    printLabelValue("Usage Status", usageText(*device));
    std::fputs("\n", stdout);
  }
}

void printVirtualPool(VirtualPool* base) {
  auto* pool = dynamic_cast<ZeltVirtualPool*>(base);
  // A data cache internal pool prints nothing at all, not even its heading.
  if (pool == nullptr || pool->isDataCacheInternalPool()) return;
  std::fprintf(CONFIGOUT, "Virtual Pool Number %u \n", pool->getPoolNumber());
  printLabelValue("ID", unsignedText(pool->getVirtualPoolID()));
  printLabelValue("Name", pool->getName());
  printLabelValue("Description", pool->getDescription());
  printLabelValue("Total Size", sectorsInGB(pool->getCapacity()));
  printLabelValue("Used Size", sectorsInGB(pool->getUsedCapacity()));
  printLabelValue("Free Size", sectorsInGB(pool->getAvailableCapacity()));
  // The chunk size is held in 512-byte sectors, so half of it is the size in KB: 512 sectors print
  // as "256 KB".
  printLabelValue("Chunk Size", unsignedText(pool->getChunkSize() / 2) + " KB");
  printLabelValue("Tier Level", unsignedText(pool->getLevel()));
  printLabelValue("Health Status", healthText(*pool));
  printVirtualPoolSegmentStatus(pool);
  std::fputs("\n", stdout);
}

// Prints one group per chunk, not per device, so a device that provides two chunks appears twice.
void printVirtualPoolSegmentStatus(VirtualPool* pool) {
  if (pool == nullptr) return;
  printMemberHeading("Virtual Pool Member Information");
  // The number in the label is the position in this list, counted from 0; it is not the device
  // number that heads a logical device block.
  unsigned number = 0;
  for (Chunk* chunk : chunksBelow(pool)) {
    auto* device = dynamic_cast<ZeltLogicalDevice*>(chunk->getProviderLogical());
    // A chunk without a known device still gets its line, with an empty value, so that the range
    // below it is not lost.
    printLabelValue("Logical Device " + std::to_string(number++), device != nullptr ? device->getLogicalDeviceName() : "");
    printLabelValue("  Start Range (LBA)", u64ToString(chunk->getStartRange()));
    printLabelValue("  End Range   (LBA)", u64ToString(chunk->getEndRange()));
  }
}

void printVirtualVolume(VirtualVolume* base) {
  auto* volume = dynamic_cast<ZeltVirtualVolume*>(base);
  if (volume == nullptr) return;
  std::fprintf(CONFIGOUT, "Virtual Volume Number %u \n", volume->getDeviceNumber());
  printLabelValue("ID", unsignedText(volume->getVirtualVolumeID()));
  printLabelValue("Name", volume->getName());
  printLabelValue("Description", volume->getDescription());
  printLabelValue("Size", sectorsInGB(volume->getCapacity()));
  printLabelValue("Device Number", unsignedText(volume->getDeviceNumber()));
  printLabelValue("Health Status", healthText(*volume));
  VolumeType type = ZeltUtil::getVolumeType(volume);
  printLabelValue("Type", volumeTypeText(type));
  // The cache mode is asked for and printed for the two cached types alone; other volumes go
  // straight to the fetch/flush line.
  if (type == CACHED_VOLUME || type == CACHED_LD) printLabelValue("Cache Mode", cacheModeText(ZeltUtil::getCacheType(volume)));
  printLabelValue("Fetch/Flush Mode",
                  ZeltUtil::getFetchFlushModeStr(static_cast<FetchFlushModeValues>(volume->getKnobSetting())));
  printVirtualVolumeSegmentStatus(volume);
  std::fputs("\n", stdout);
}

// Lists the pools behind a volume, one group per chunk and numbered from 1, unlike the pool
// members, which start at 0.
void printVirtualVolumeSegmentStatus(VirtualVolume* volume) {
  if (volume == nullptr) return;
  printMemberHeading("Virtual Volume Member Information");
  unsigned number = 1;
  for (Chunk* chunk : chunksBelow(volume)) {
    // This line is a heading, so it uses the bare label column without ": ". It is printed before
    // the pool is checked, so a chunk without a pool leaves its heading alone and still uses up a
    // number.
    std::fprintf(CONFIGOUT, "%s\n", labelColumn(("Virtual Pool " + std::to_string(number++)).c_str()).c_str());
    auto* pool = dynamic_cast<ZeltVirtualPool*>(chunk->getProviderVirtualPool());
    if (pool == nullptr) continue;
    printLabelValue("  Name", pool->getName());
    printLabelValue("  Tier Level", unsignedText(pool->getLevel()));
    // This size comes from the chunk, so it is what this volume takes from the pool and not the
    // pool's own used size.
    printLabelValue("  Allocated Size", sectorsInGB(chunk->getUsedSizeFromPool()));
    printLabelValue("  Health Status", healthText(*pool));
  }
}
