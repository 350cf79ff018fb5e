// CREATE VIRTUALVOLUME CACHEDLD: a write-through cache from a Tier 0 pool in
// front of one logical device, made by the library as an internal pool over
// the device and a volume over that pool and the Tier 0 pool.
#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/Create.h"
#include "yelk_zelt/CreateRules.h"
#include "yelk_zelt/InputParsing.h"
#include "yelk_zelt/Prompts.h"

// Reads the options first and then three fixed words: device, Tier 0 pool and cache size. It fills
// members and checks form alone; whether the device is free and the size fits is left to
// validateCachedLDArguments.
unsigned int Create::loadCachedLDArguments(char** argv, int argc) {
  constexpr const char* kWordsExpected =
      "CREATE VIRTUALVOLUME CachedLD: expected [Options] <LD#> <Tier0 Pool#> <Cache Size>, %d words given after "
      "CachedLD.";
  // Seven words are the four leading ones plus the three required; thirteen leaves room for six
  // words of options. The message leaves out the leading four, so argc 6 is reported as 2 words.
  if (argc < 7 || argc > 13) return refuseArgument(kWordsExpected, argc - 4);
  int index = 4;
  if (parseVirtualVolumeOptionalArguments(argv, argc, index) != 0) return 3;
  // The option parser moves index past what it read, so exactly the three required words must
  // remain; an unknown option shows up here as a surplus.
  if (argc - index != 3) return refuseArgument(kWordsExpected, argc - 4);
  char** word = argv + index;
  const int device = ascii2int(word[0]);
  if (device == YELK_INVALID_NUMBER) {
    std::fprintf(stdout, "The Logical Device number %s is not valid. Please check it.\n", word[0]);
    return 3;
  }
  logicalNumSizeMap.clear();
  // The map holds this one device, which executeCachedLD relies on when it takes the first entry.
  // The capacity stays 0 until calculatePoolMaxSize fills it in.
  logicalNumSizeMap[device] = 0;
  if (!readPoolNumberWord(word[1], ssdPoolNumber, ssdPoolID)) return 3;
  if (strcasecmp(word[2], "MAX") == 0) {
    isCacheLDMaxSize = true;
  } else {
    // The form is checked before strtod, which would otherwise read "12abc" as 12 without
    // complaint.
    if (validateFloatValue(word[2]) != 0) {
      return refuseArgument(
          "CREATE VIRTUALVOLUME CachedLD: the cache size \"%s\" is not valid: expected MAX or a size in GB (digits, "
          "at most one decimal point).",
          word[2]);
    }
    cachedLDSizeInGB = std::strtod(word[2], nullptr);
  }
  return 0;
}

// Checks the loaded words against the configuration and works out the two sizes that
// executeCachedLD sends: the cache's share of the Tier 0 pool and the size of the internal pool.
unsigned int Create::validateCachedLDArguments() {
  if (unsigned int refused = validateVolumeNaming()) return refused;
  if (isValidLogicalDevice() != 0) return 2;
  // One place must still be free, because this command adds an internal pool of its own.
  if (getVirtualPoolCount() > kMaxPools - 1) {
    std::fprintf(stderr,
                 "Creating CachedLD requires an internal pool creation, but total virtual pool count including internal "
                 "pool has already reached to the max limit %d, Please delete one pool.\n",
                 static_cast<int>(kMaxPools));
    return 2;
  }
  if (!isCacheLDMaxSize && cachedLDSizeInGB < 1.0) {
    std::fputs(kUnderOneGBMessage, stderr);
    return 2;
  }
  zelt::VirtualPoolSpec ssdPool;
  if (!getVirtualPoolProperties(ssdPoolID, ssdPool)) {
    std::fputs("No virtual pool found with the given number\n", stderr);
    return 2;
  }
  ssdPoolChunkSizeInSectors = ssdPool.chunkSize;
  if (ssdPool.tierLevel != 0) {
    std::fprintf(stderr, "The Virtual Pool - %s is not Tier 0 Pool. Please check it.\n", ssdPool.name);
    return 2;
  }
  // MAX becomes a number only now that the pool is known, so the 1 GB minimum is tested again
  // here.
  if (isCacheLDMaxSize) {
    ssdPoolSizeInSectors = ssdPool.availableCapacity;
    if (gigabytesOfSectors(ssdPoolSizeInSectors) < 1.0) {
      std::fputs(kUnderOneGBMessage, stderr);
      return 2;
    }
  } else {
    ssdPoolSizeInSectors = zelt::ZeltUtil::getSectorsFromGB(cachedLDSizeInGB, ssdPoolChunkSizeInSectors);
    if (ssdPoolSizeInSectors > ssdPool.availableCapacity) {
      std::fprintf(stderr, "The requested size %.2f GB is not available in Virtual Pool - %s \n", cachedLDSizeInGB,
                   ssdPool.name);
      return 2;
    }
  }
  if (refuseOfflinePool(ssdPool)) return 2;
  // Zero turns off the rounding to whole chunks in calculatePoolMaxSize, so the device's full
  // capacity becomes the size. The default of 512 would cut 1000000 sectors to 999936.
  chunkSizeInSectors = 0;
  calculatePoolMaxSize();
  // The limit is tested on the device's capacity, not on the cache size.
  if (refuseAboveLargestVolume(totalLogicalSizeInSectors, ssdPoolChunkSizeInSectors)) return 2;
  return 0;
}

// Builds three records for one library call: the internal pool, the share of the Tier 0 pool and
// the volume. Returns 2 when it stops before the call and 1 when the library fails.
unsigned int Create::executeCachedLD() {
  if (zeltAdapter->getFeature(zelt::FeatWTCache) == 0) {
    std::fputs("The Data Cache feature is not supported with the installed driver \n", stderr);
    return 2;
  }
  poolName = zelt::ZeltUtil::buildDeviceName(adapter, zelt::NAME_INTERNAL_POOL);
  if (poolName.empty()) return 2;
  zelt::VirtualPoolSpec internalPool;
  std::snprintf(internalPool.name, sizeof internalPool.name, "%s", poolName.c_str());
  std::snprintf(internalPool.description, sizeof internalPool.description, "Internal pool for CachedLD : %s",
                volumeName.c_str());
  internalPool.totalCapacity = totalLogicalSizeInSectors;
  internalPool.tierLevel = 1;
  // The internal pool takes over the Tier 0 pool's chunk size, so both sides of the cache use the
  // same one.
  internalPool.chunkSize = ssdPoolChunkSizeInSectors;
  internalPool.NumValidLds = 1;
  internalPool.flag = 0x10;
  internalPool.Lds[0] = zelt::LdBuf{static_cast<uint32_t>(logicalNumSizeMap.begin()->first), nullptr};
  zelt::VirtualPoolSpec ssdPool;
  ssdPool.poolID = ssdPoolID;
  // Here totalCapacity carries the amount to take for the cache, not the capacity of the pool.
  ssdPool.totalCapacity = ssdPoolSizeInSectors;
  zelt::VirtualVolumeSpec cachedLD;
  std::snprintf(cachedLD.name, sizeof cachedLD.name, "%s", volumeName.c_str());
  std::snprintf(cachedLD.description, sizeof cachedLD.description, "%s", description.c_str());
  cachedLD.featureType1 = zelt::VD_TYPE_WTCACHE;
  cachedLD.knobSetting = fetchFlushMode;
  std::fprintf(stderr, "Creating Cached LD %s. ", cachedLD.name);
  if (!userwarning("Create the Cached LD ?\n")) return 2;
  const zelt::Ret ret = zeltAdapter->createCachedLD(internalPool, ssdPool, cachedLD);
  if (ret.getReturn() == 0) return 0;
  reportLibraryFailure(ret);
  return 1;
}
