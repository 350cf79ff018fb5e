// CREATE VIRTUALVOLUME TIER and CACHE: grammar, checks and the volume
// request, and the pool and volume lookups that the cached-logical-device
// form shares.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/Create.h"
#include "yelk_zelt/CreateRules.h"
#include "yelk_zelt/InputParsing.h"
#include "yelk_zelt/Prompts.h"
#include "yelk_zelt/YelkGlobals.h"

namespace {

bool isVolumeKeyword(int index, int argc, char** argv, const char* keyword) {
  return index < argc && strcasecmp(argv[index], keyword) == 0;
}

// Blanks and tabs are the characters to trim, so a quoted word such as " vol1 " can be given with
// padding.
std::string trimmedVolumeWord(const char* word) {
  std::string text = word;
  std::string blanks = " \t";
  return zelt::ZeltUtil::trimString(text, blanks);
}

// Visits the adapter's pools in the driver's order until `visit` answers true.
template <typename Visit>
bool findPool(zelt::Adapter* adapter, Visit visit) {
  // The collection lives until this function returns. The visitors below copy out what they need
  // and keep no pointer to a pool.
  std::unique_ptr<zelt::FilterCollection> pools(new zelt::FilterCollection(adapter));
  pools->apply("VirtualPool", false);
  for (unsigned long i = 0; i < pools->size(); ++i) {
    auto* pool = dynamic_cast<zelt::ZeltVirtualPool*>(pools->elementAt(static_cast<int>(i)));
    if (pool != nullptr && visit(*pool)) return true;
  }
  return false;
}

}  // namespace

// Reads the words after TIER or CACHE, which is argv[3]: first the option pairs, then exactly four
// positional words. The pool words are looked up on the adapter while they are read, so the
// adapter member must be set before this call. Returns 3 when a word is refused.
unsigned int Create::loadVirtualVolumeArguments(char** argv, int argc) {
  constexpr const char* kWordsExpected =
      "CREATE VIRTUALVOLUME %s: expected [Options] <Tier0 Pool#> <Size> <Tier1 Pool#> <Size>, %d words given after "
      "%s.";
  // Four leading words and four positional ones make 8; up to four option pairs add 8 more, making
  // 16. Passing this test also makes argv[3] and the first words after it present.
  if (argc < 8 || argc > 16) return refuseArgument(kWordsExpected, argv[3], argc - 4, argv[3]);
  int index = 4;
  if (parseVirtualVolumeOptionalArguments(argv, argc, index) != 0) return 3;
  // The options must be parsed by now, because CACHEMODE sets cacheType. Without that option a
  // cached volume becomes write-back, and the feature that executeVirtualVolume asks the adapter
  // about follows from the choice.
  if (volumeType == 2) {
    if (cacheType == zelt::VD_TYPE_UNKNOWN) cacheType = zelt::VD_TYPE_WBCACHE;
    featureType = cacheType == zelt::VD_TYPE_WTCACHE ? zelt::FeatWTCache : zelt::FeatWBCache;
  } else {
    featureType = zelt::FeatTierVolume;
  }
  // Catches whatever the option parser left unread, such as an option out of order. With "NAME v1
  // 1 10 2 100" argc is 10 and index has moved from 4 to 6, which leaves the four words needed.
  if (argc - index != 4) return refuseArgument(kWordsExpected, argv[3], argc - 4, argv[3]);
  char** word = argv + index;
  if (!readPoolNumberWord(word[0], ssdPoolNumber, ssdPoolID)) return 3;
  if (!readSizeWord(word[1], isMaxSSDPoolSize, ssdPoolSizeInGB)) return 3;
  if (!readPoolNumberWord(word[2], hddPoolNumber, hddPoolID)) return 3;
  if (!readSizeWord(word[3], isMaxHDDPoolSize, hddPoolSizeInGB)) return 3;
  return 0;
}

// Turns the pool number the user typed into the driver's pool ID, which the later checks and the
// request use. When no pool has the number, id keeps its old value.
bool Create::readPoolNumberWord(char* word, unsigned int& number, unsigned int& id) {
  number = ascii2uint(word);
  if (number == static_cast<unsigned int>(YELK_INVALID_NUMBER) || !getPoolIDByPoolNumber(number, id)) {
    std::fprintf(stderr, "The Pool number %s is not valid. Please check it. \n", word);
    return false;
  }
  return true;
}

// MAX just sets the flag and leaves gb alone. The amount is settled in
// validateVirtualVolumeArguments, where the pool's free capacity is known.
bool Create::readSizeWord(char* word, bool& isMax, double& gb) {
  if (strcasecmp(word, "MAX") == 0) {
    isMax = true;
    return true;
  }
  // This check must come before strtod, which would read "10abc" as 10 and also take exponents or
  // "nan".
  if (validateFloatValue(word) != 0) {
    std::fprintf(stderr, "The requested Virtual Pool size %s is not valid. \n", word);
    return false;
  }
  gb = std::strtod(word, nullptr);
  return true;
}

// Consumes the options in one fixed order: NAME, DESCRIPTION, FFMODE, CACHEMODE. Each may be
// missing, and argIndex moves two words for each one found, ending at the first word not consumed.
// An option out of order is not refused here; the caller's word count does that.
unsigned int Create::parseVirtualVolumeOptionalArguments(char** argv, int argc, int& argIndex) {
  if (isVolumeKeyword(argIndex, argc, argv, "NAME")) {
    if (argIndex + 1 >= argc) return refuseArgument("CREATE VIRTUALVOLUME: Name has no value after it.");
    volumeName = trimmedVolumeWord(argv[argIndex + 1]);
    argIndex += 2;
  }
  if (isVolumeKeyword(argIndex, argc, argv, "DESCRIPTION")) {
    if (argIndex + 1 >= argc) return refuseArgument("CREATE VIRTUALVOLUME: Description has no value after it.");
    description = trimmedVolumeWord(argv[argIndex + 1]);
    argIndex += 2;
  }
  if (isVolumeKeyword(argIndex, argc, argv, "FFMODE")) {
    // Here the word just has to be a number. Whether the mode is in range is decided in
    // validateVolumeNaming.
    const int mode = argIndex + 1 < argc ? ascii2int(argv[argIndex + 1]) : YELK_INVALID_NUMBER;
    if (mode == YELK_INVALID_NUMBER) {
      return refuseArgument("CREATE VIRTUALVOLUME: the FFMode \"%s\" is not valid: expected 1, 2 or 3.",
                            argIndex + 1 < argc ? argv[argIndex + 1] : "");
    }
    fetchFlushMode = static_cast<unsigned int>(mode);
    argIndex += 2;
  }
  // For a tiered volume CACHEMODE is left unread, so the caller refuses it as surplus words.
  if (volumeType == 2 && isVolumeKeyword(argIndex, argc, argv, "CACHEMODE")) {
    // A missing value needs no test of its own: isVolumeKeyword is false past the last word, so
    // control reaches the refusal below, which prints an empty value.
    if (isVolumeKeyword(argIndex + 1, argc, argv, "WBCACHE")) {
      cacheType = zelt::VD_TYPE_WBCACHE;
    } else if (isVolumeKeyword(argIndex + 1, argc, argv, "WTCACHE")) {
      cacheType = zelt::VD_TYPE_WTCACHE;
    } else {
      return refuseArgument("CREATE VIRTUALVOLUME: the CacheMode \"%s\" is not valid: expected wbcache or wtcache.",
                            argIndex + 1 < argc ? argv[argIndex + 1] : "");
    }
    argIndex += 2;
  }
  return 0;
}

// Inverts the answer of isPlainDecimalSize: 0 means the text is a usable size.
unsigned int Create::validateFloatValue(char* text) {
  return isPlainDecimalSize(text) ? 0 : 1;
}

bool Create::getPoolIDByPoolNumber(unsigned int poolNumber, unsigned int& poolID) {
  return findPool(adapter, [&](zelt::ZeltVirtualPool& pool) {
    if (pool.getPoolNumber() != poolNumber) return false;
    poolID = pool.getVirtualPoolID();
    return true;
  });
}

// Copies the pool's state into record, so the checks work on one snapshot. Returns false and
// leaves record as it was when no pool has the ID.
bool Create::getVirtualPoolProperties(unsigned int poolID, zelt::VirtualPoolSpec& record) {
  return findPool(adapter, [&](zelt::ZeltVirtualPool& pool) {
    if (pool.getVirtualPoolID() != poolID) return false;
    // The "%s" format keeps a percent sign in a name from being read as a conversion, and snprintf
    // cuts a long name to the field and terminates it.
    std::snprintf(record.name, sizeof record.name, "%s", pool.getName());
    std::snprintf(record.description, sizeof record.description, "%s", pool.getDescription());
    record.status = pool.getStatus();
    record.totalCapacity = pool.getCapacity();
    record.availableCapacity = pool.getAvailableCapacity();
    record.chunkSize = pool.getChunkSize();
    record.tierLevel = pool.getLevel();
    return true;
  });
}

unsigned int Create::getVirtualVolumeCount() {
  std::unique_ptr<zelt::FilterCollection> volumes(new zelt::FilterCollection(adapter));
  volumes->apply("VirtualVolume", false);
  return static_cast<unsigned int>(volumes->size());
}

// Checks what doesn't depend on the pools. Returns 3 for input that breaks a rule, and 2 for a
// taken name or a full adapter.
unsigned int Create::validateVolumeNaming() {
  // The new volume has to fit as well: with a limit of 2, one existing volume passes and two are
  // refused.
  if (getVirtualVolumeCount() > kMaxVolumes - 1) {
    std::fprintf(stderr, "Failed to create virtual volume. Max number of virtual volumes allowed is %d \n",
                 static_cast<int>(kMaxVolumes));
    return 2;
  }
  // A generated name replaces a missing one before the naming check, so it passes through the same
  // rules as a typed name.
  if (volumeName.empty()) volumeName = zelt::ZeltUtil::buildDeviceName(adapter, zelt::NAME_VOLUME);
  if (unsigned int refused = refuseBadNaming(volumeName, description, adapter, kVolumeNaming)) return refused;
  if (fetchFlushMode < zelt::FFMODE_AGGRESSIVE || fetchFlushMode > zelt::FFMODE_PASSIVE) {
    std::fputs("\nThe requested Fetch/Flush mode is invalid. Please check it.\n", stderr);
    return 3;
  }
  return 0;
}

// Checks both pools and settles the two sizes in sectors. The order matters: the pool records must
// be read before sizes can be worked out, and the size comparisons need both results.
// executeVirtualVolume uses the sector counts stored here.
unsigned int Create::validateVirtualVolumeArguments() {
  if (unsigned int refused = validateVolumeNaming()) return refused;
  if (ssdPoolID == hddPoolID) {
    std::fputs("The Virtual Pool IDs used in creation of Virtual Volume should not be same\n", stderr);
    return 2;
  }
  zelt::VirtualPoolSpec hddPool;
  zelt::VirtualPoolSpec ssdPool;
  if (!getVirtualPoolProperties(hddPoolID, hddPool) || !getVirtualPoolProperties(ssdPoolID, ssdPool)) {
    std::fputs("No virtual pool found with the given number\n", stderr);
    return 2;
  }
  if (hddPool.tierLevel != 1) {
    std::fprintf(stderr, "The Virtual Pool - %s is not Tier 1 Pool. Please check it.\n", hddPool.name);
    return 2;
  }
  if (ssdPool.tierLevel != 0) {
    std::fprintf(stderr, "The Virtual Pool - %s is not Tier 0 Pool. Please check it.\n", ssdPool.name);
    return 2;
  }
  hddPoolChunkSizeInSectors = hddPool.chunkSize;
  ssdPoolChunkSizeInSectors = ssdPool.chunkSize;
  if (hddPoolChunkSizeInSectors != ssdPoolChunkSizeInSectors) {
    std::fputs("The Chunk size of two pools are not matching. Please check it. \n", stderr);
    return 2;
  }
  // An empty pool is refused before the sizes are settled, so MAX can't resolve to zero sectors.
  for (const zelt::VirtualPoolSpec* pool : {&hddPool, &ssdPool}) {
    if (pool->availableCapacity == 0) {
      std::fprintf(stderr, "No free space is available in Virtual Pool - %s \n", pool->name);
      return 2;
    }
  }
  struct Part {
    const zelt::VirtualPoolSpec& pool;
    bool isMax;
    double gb;
    // A reference to the member of Create, so the loop below stores each size in the object
    // itself, even through a const Part.
    BLOCK_T& sectors;
  };
  const Part parts[] = {{hddPool, isMaxHDDPoolSize, hddPoolSizeInGB, hddPoolSizeInSectors},
                        {ssdPool, isMaxSSDPoolSize, ssdPoolSizeInGB, ssdPoolSizeInSectors}};
  for (const Part& part : parts) {
    // MAX takes all free sectors and so always passes the availability test that follows.
    part.sectors = part.isMax ? part.pool.availableCapacity
                              : zelt::ZeltUtil::getSectorsFromGB(part.gb, part.pool.chunkSize);
    if (part.sectors > part.pool.availableCapacity) {
      std::fprintf(stderr, "The requested size %.2f GB is not available in Virtual Pool - %s \n", part.gb,
                   part.pool.name);
      return 2;
    }
  }
  // Applies to MAX as well: a pool with 1000000 free sectors is refused here, since 1 GB is
  // 2097152. Running it as a second loop reports a shortage in either pool first.
  for (const Part& part : parts) {
    if (part.sectors < kSectorsPerGB) {
      std::fputs(kUnderOneGBMessage, stderr);
      return 2;
    }
  }
  // A tiered volume offers the space of both pools, while a cached one offers Tier 1 alone. With
  // 100 GB on Tier 1 and 10 GB on Tier 0 that is 110 GB or 100 GB.
  const BLOCK_T volumeSectors = volumeType == 1 ? hddPoolSizeInSectors + ssdPoolSizeInSectors : hddPoolSizeInSectors;
  if (refuseAboveLargestVolume(volumeSectors, ssdPoolChunkSizeInSectors)) return 2;
  // The cache must be strictly smaller than what it caches, so equal sizes are refused too.
  if (volumeType == 2 && ssdPoolSizeInSectors >= hddPoolSizeInSectors) {
    std::fprintf(stderr,
                 "For Cached Volume, the requested Tier 0 pool size: %.2f must be less than the requested Tier 1 pool "
                 "size: %.2f \n",
                 gigabytesOfSectors(ssdPoolSizeInSectors), gigabytesOfSectors(hddPoolSizeInSectors));
    return 2;
  }
  for (const zelt::VirtualPoolSpec* pool : {&hddPool, &ssdPool}) {
    if (refuseOfflinePool(*pool)) return 2;
  }
  return 0;
}

// Builds the request from members that the argument and validation steps have filled, asks for
// confirmation and sends it. Returns 2 when the feature is missing or the user declines, and 1
// when the library refuses.
unsigned int Create::executeVirtualVolume() {
  if (zeltAdapter->getFeature(featureType) == 0) {
    std::fputs("The feature type passed is not supported with the installed driver \n", stderr);
    return 2;
  }
  zelt::VirtualVolumeSpec record;
  std::snprintf(record.name, sizeof record.name, "%s", volumeName.c_str());
  std::snprintf(record.description, sizeof record.description, "%s", description.c_str());
  if (volumeType == 1) {
    record.capacity = hddPoolSizeInSectors + ssdPoolSizeInSectors;
    record.featureType1 = zelt::VD_TYPE_TIER;
  } else {
    // The capacity must follow the same rule as the size check in validateVirtualVolumeArguments,
    // or the limit would be tested on a different figure.
    record.capacity = hddPoolSizeInSectors;
    record.featureType1 = cacheType == zelt::VD_TYPE_UNKNOWN ? zelt::VD_TYPE_WBCACHE : cacheType;
  }
  record.numValidPools = 2;
  record.knobSetting = fetchFlushMode;
  // Entry 0 is the Tier 1 pool and entry 1 the Tier 0 pool. The tierID field receives the driver's
  // pool ID, not the tier level.
  record.vdSources[0].tierID = hddPoolID;
  record.vdSources[0].usedSize = hddPoolSizeInSectors;
  record.vdSources[1].tierID = ssdPoolID;
  record.vdSources[1].usedSize = ssdPoolSizeInSectors;
  if (prompt != 0) {
    std::fprintf(stderr, "Creating Virtual Volume %s.  ", record.name);
    if (!userwarning("Create the Virtual Device?\n")) return 2;
  }
  const zelt::Ret ret = zeltAdapter->createVirtualVolume(record);
  if (ret.getReturn() == 0) return 0;
  reportLibraryFailure(ret);
  return 1;
}
