// CREATE VIRTUALPOOL: grammar, checks and the pool request, and the
// logical-device checks that the cached-logical-device form shares.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/Create.h"
#include "yelk_zelt/CreateRules.h"
#include "yelk_zelt/InputParsing.h"
#include "yelk_zelt/Prompts.h"
#include "yelk_zelt/YelkGlobals.h"

namespace {

// Compared with the sum left after rounding to whole chunks, not with the raw capacities.
constexpr double kMinPoolGB = 4.0;

// The bound is tested before the word is read, so callers may pass an index at the end of the line
// and simply get false.
bool isKeyword(int index, int argc, char** argv, const char* keyword) {
  return index < argc && strcasecmp(argv[index], keyword) == 0;
}

std::string trimmedWord(const char* word) {
  std::string text = word;
  std::string blanks = " \t";
  return zelt::ZeltUtil::trimString(text, blanks);
}

// Chunk sizes in KB, in the order of their driver table codes 1 to 9.
constexpr int kChunkSizesKB[] = {4, 64, 128, 256, 512, 1024, 4096, 16384, 32768};

// The adapter's logical device with that device number, or null; the
// collection that holds it lives as long as `devices`.
zelt::ZeltLogicalDevice* findLogicalDevice(std::unique_ptr<zelt::FilterCollection>& devices, int number) {
  for (unsigned long i = 0; i < devices->size(); ++i) {
    auto* device = dynamic_cast<zelt::ZeltLogicalDevice*>(devices->elementAt(static_cast<int>(i)));
    if (device != nullptr && static_cast<int>(device->getDeviceNumber()) == number) return device;
  }
  return nullptr;
}

// Builds a new collection on each call. Devices found in it are plain pointers, so the caller
// keeps the returned collection for as long as it uses them.
std::unique_ptr<zelt::FilterCollection> logicalDevicesOf(zelt::Adapter* adapter) {
  std::unique_ptr<zelt::FilterCollection> devices(new zelt::FilterCollection(adapter));
  devices->apply("LogicalDevice", false);
  return devices;
}

}  // namespace

// Reads the options, then LEVEL with its value, then takes all remaining words as device numbers.
// The map it fills has the numbers as keys and zero capacities.
unsigned int Create::loadVirtualPoolArguments(char** argv, int argc) {
  // The shortest form has six words: program, CREATE, VIRTUALPOOL, LEVEL, the level and one
  // device. The message leaves out the first three.
  if (argc < 6) {
    return refuseArgument("CREATE VIRTUALPOOL: expected [Options] LEVEL <level> <LD#> ..., %d words given after "
                          "VIRTUALPOOL.",
                          argc - 3);
  }
  int index = 3;
  if (parseVirtualPoolOptionalArguments(argv, argc, index) != 0) return 3;
  // An unknown or misplaced option ends up here too: in "Chunk 64 Name x LEVEL 0 1" the chunk is
  // read, and then "Name" is reported where LEVEL is expected.
  if (!isKeyword(index, argc, argv, "LEVEL")) {
    return refuseArgument("CREATE VIRTUALPOOL: \"%s\" found where LEVEL <level> is expected (after the options).",
                          index < argc ? argv[index] : "");
  }
  if (index + 1 >= argc) return refuseArgument("CREATE VIRTUALPOOL: LEVEL has no value: expected 0 or 1.");
  // This step refuses only what is not a number; a level such as 5 passes here and is refused by
  // validateVirtualPoolArguments.
  tierLevel = ascii2int(argv[index + 1]);
  if (tierLevel == YELK_INVALID_NUMBER) {
    return refuseArgument("CREATE VIRTUALPOOL: the level \"%s\" is not valid: expected 0 or 1.", argv[index + 1]);
  }
  index += 2;
  if (index >= argc) {
    return refuseArgument("CREATE VIRTUALPOOL: the logical devices are missing: expected one or more LD# after the "
                          "level.");
  }
  logicalNumSizeMap.clear();
  for (; index < argc; ++index) {
    const int number = ascii2int(argv[index]);
    if (number == YELK_INVALID_NUMBER) {
      std::fprintf(stderr, "The Logical Device number %s is not valid. Please check it.\n", argv[index]);
      return 3;
    }
    // A repeated number has to be caught by hand, since the map would merge both into one entry
    // and the pool would get fewer devices than were typed.
    if (logicalNumSizeMap.count(number) != 0) {
      std::fprintf(stderr, "The Logical Device number %d should not repeat.\n", number);
      return 3;
    }
    logicalNumSizeMap[number] = 0;
  }
  return 0;
}

// Each option is tried once, in the fixed order Name, Description, Chunk, and all may be absent.
// argIndex is left on the first word not taken, where the caller looks for LEVEL.
unsigned int Create::parseVirtualPoolOptionalArguments(char** argv, int argc, int& argIndex) {
  if (isKeyword(argIndex, argc, argv, "NAME")) {
    if (argIndex + 1 >= argc) return refuseArgument("CREATE VIRTUALPOOL: Name has no value after it.");
    poolName = trimmedWord(argv[argIndex + 1]);
    argIndex += 2;
  }
  if (isKeyword(argIndex, argc, argv, "DESCRIPTION")) {
    if (argIndex + 1 >= argc) return refuseArgument("CREATE VIRTUALPOOL: Description has no value after it.");
    description = trimmedWord(argv[argIndex + 1]);
    argIndex += 2;
  }
  if (isKeyword(argIndex, argc, argv, "CHUNK")) {
    // A missing value and a size outside the table both become 0, so one message serves both.
    const BLOCK_T kilobytes = argIndex + 1 < argc ? getChunkSize(argv[argIndex + 1]) : 0;
    if (kilobytes == 0) {
      std::fputs("Invalid Chunk size passed. Please check it \n", stderr);
      return 3;
    }
    // Depends on the getChunkSize call above, which stores the table code of the size in
    // chunkSupport.
    if (zeltAdapter->getSupportedChunk(chunkSupport) == 0) {
      std::fputs("The chunk size passed is not supported with the installed driver \n", stderr);
      // Parsing stops at the chunk value, which is not LEVEL.
      ++argIndex;
      return 0;
    }
    // KB to 512-byte sectors: 256 KB gives 512, which is also the default when no Chunk option is
    // given.
    chunkSizeInSectors = kilobytes * 2;
    argIndex += 2;
  }
  return 0;
}

// Returns the size in KB, or 0 when it is not in the table, and as a side effect sets chunkSupport
// to the position counted from 1: "256" is the fourth entry and gives code 4. On 0 chunkSupport
// keeps its earlier value.
BLOCK_T Create::getChunkSize(char* text) {
  const int kilobytes = ascii2int(text);
  for (size_t i = 0; i < sizeof kChunkSizesKB / sizeof kChunkSizesKB[0]; ++i) {
    if (kChunkSizesKB[i] == kilobytes) {
      chunkSupport = static_cast<zelt::EnumSupportedChunk>(i + 1);
      return static_cast<BLOCK_T>(kilobytes);
    }
  }
  return 0;
}

// Checks the loaded words and computes the pool size that executeVirtualPool sends. The device
// check can ask the user a question, so it comes after the checks on name, level and counts, which
// need no answer.
unsigned int Create::validateVirtualPoolArguments() {
  // A generated name goes through the same naming check as a typed one.
  if (poolName.empty()) poolName = zelt::ZeltUtil::buildDeviceName(adapter, zelt::NAME_POOL);
  if (unsigned int refused = refuseBadNaming(poolName, description, adapter, kPoolNaming)) return refused;
  if (tierLevel != 0 && tierLevel != 1) {
    std::fputs("The Tier level is not valid.\n", stderr);
    return 3;
  }
  // The count includes internal pools, so they use up places as well.
  if (getVirtualPoolCount() > kMaxPools - 1) {
    std::fprintf(stderr,
                 "Failed to create virtual pool. Max number of virtual pools allowed is %d including the internal pool "
                 "created for CachedLD\n",
                 static_cast<int>(kMaxPools));
    return 2;
  }
  if (logicalNumSizeMap.size() > kMaxPoolDevices) {
    std::fprintf(stderr, "The total number of Logical Devices allowed for creating virtual pool is %d only.\n",
                 static_cast<int>(kMaxPoolDevices));
    return 3;
  }
  // This must pass before the sizes are added up, because calculatePoolMaxSize silently leaves out
  // a device it cannot find.
  if (isValidLogicalDevice() != 0) return 2;
  calculatePoolMaxSize();
  const double gigabytes = gigabytesOfSectors(totalLogicalSizeInSectors);
  if (gigabytes < kMinPoolGB) {
    std::fprintf(stderr,
                 "The requested Virtual Pool capacity - %.2f GB is less than 4 GB, which is minimum allowed size for "
                 "Virtual Pool",
                 gigabytes);
    return 2;
  }
  return 0;
}

// Counts pools of every sort, data cache internal ones included, so the number can be higher than
// the total in the resources summary.
unsigned int Create::getVirtualPoolCount() {
  std::unique_ptr<zelt::FilterCollection> pools(new zelt::FilterCollection(adapter));
  pools->apply("VirtualPool", false);
  return static_cast<unsigned int>(pools->size());
}

// Takes the devices in ascending number and stops at the first that cannot be used. The result is
// just 0 or 1; both callers turn a 1 into their own code 2.
unsigned int Create::isValidLogicalDevice() {
  std::unique_ptr<zelt::FilterCollection> devices = logicalDevicesOf(adapter);
  const char* made = isCachedLD ? "Cached LD" : "Virtual Pool";
  for (const auto& entry : logicalNumSizeMap) {
    const int number = entry.first;
    zelt::ZeltLogicalDevice* device = findLogicalDevice(devices, number);
    if (device == nullptr) {
      std::fprintf(stderr, "The Logical Device # %d is not available \n", number);
      return 1;
    }
    if (device->isUsedByVandrellPro()) {
      std::fprintf(stderr, "The logicaldevice %d is already part of a virtual pool. \n", number);
      return 1;
    }
    // Tested before the partition, so a bootable device is refused outright and the user is not
    // offered a way to go on.
    if (device->isBootable()) {
      std::fprintf(stderr,
                   "!!! ERROR !!! \nThe selected Logical Device # %d is a Bootable Partition. Hence, Aborting %s "
                   "creation...\n",
                   number, made);
      return 1;
    }
    if (device->hasPartition()) {
      std::fprintf(stderr,
                   "!!! WARNING !!! \nThe selected Logical Device # %d contains a partition, which will be lost, if a "
                   "%s is created out of it.\n",
                   number, made);
      // A partition is the one finding the user may override. The question comes up for each such
      // device, and declining ends the command.
      if (!userwarning("\nAre you sure you want to continue?\n")) return 1;
    }
    if (device->isOffline()) {
      std::fprintf(stderr, "The Logical Device number %d is OFFLINE. Please get it in ONLINE state.\n", number);
      return 1;
    }
  }
  return 0;
}

// Stores each device's full capacity in the map and adds up the usable parts. The result is always
// 0; what callers need is in totalLogicalSizeInSectors and the map.
unsigned int Create::calculatePoolMaxSize() {
  std::unique_ptr<zelt::FilterCollection> devices = logicalDevicesOf(adapter);
  totalLogicalSizeInSectors = 0;
  for (auto& entry : logicalNumSizeMap) {
    zelt::ZeltLogicalDevice* device = findLogicalDevice(devices, entry.first);
    if (device == nullptr) continue;
    entry.second = device->getLdCapacity();
    BLOCK_T usable = entry.second;
    // Only whole chunks count: with 512-sector chunks, 2000 sectors give 1536. The test for 0
    // avoids a division by zero and lets the cached form keep the full capacity.
    if (chunkSizeInSectors != 0) usable -= usable % chunkSizeInSectors;
    totalLogicalSizeInSectors += usable;
  }
  return 0;
}

// Sends the request built from the checked members. Returns 2 when the user declines, 1 when the
// library fails and 0 on success.
unsigned int Create::executeVirtualPool() {
  zelt::VirtualPoolSpec record;
  std::snprintf(record.name, sizeof record.name, "%s", poolName.c_str());
  std::snprintf(record.description, sizeof record.description, "%s", description.c_str());
  record.NumValidLds = static_cast<uint32_t>(logicalNumSizeMap.size());
  record.totalCapacity = totalLogicalSizeInSectors;
  record.chunkSize = chunkSizeInSectors;
  record.tierLevel = static_cast<uint32_t>(tierLevel);
  record.flag = 0;
  // Largest first; devices of equal size stay in ascending number.
  std::vector<std::pair<int, unsigned long long>> bySize(logicalNumSizeMap.begin(), logicalNumSizeMap.end());
  // The sort works on the capacities that calculatePoolMaxSize put in the map; before that they
  // are all 0 and the order would be that of the numbers. The map hands its entries over in
  // ascending number, which the stable sort keeps among equals.
  std::stable_sort(bySize.begin(), bySize.end(), zelt::descendSortLD);
  // The second bound keeps the writes within the limit on devices even if the map were larger;
  // after the checks it never is.
  for (size_t i = 0; i < bySize.size() && i < kMaxPoolDevices; ++i)
    record.Lds[i] = zelt::LdBuf{static_cast<uint32_t>(bySize[i].first), nullptr};
  // With prompt at 0 both the size estimate and the question are left out, and the request goes
  // straight to the library.
  if (prompt != 0) {
    std::fprintf(stderr, "Creating Virtual Pool %s. \n", record.name);
    std::fprintf(stdout, "The total size of Virtual Pool - %s would be around %.2f GB.\n", record.name,
                 gigabytesOfSectors(totalLogicalSizeInSectors));
    if (!userwarning("Create the Virtual Pool?\n")) return 2;
  }
  const zelt::Ret ret = zeltAdapter->createVirtualPool(record);
  if (ret.getReturn() == 0) return 0;
  reportLibraryFailure(ret);
  return 1;
}
