#pragma once
// The CREATE command: a virtual pool over logical devices, a tiered or cached
// virtual volume over two pools, or a cached logical device (a write-through
// cache from a Tier 0 pool in front of one logical device). Every argument is
// checked against the configuration read at start-up before anything is
// asked or sent; `execute` asks for confirmation and makes the one library
// call.

#include <map>
#include <string>

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/VirtualPoolSpec.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapterTables.h"
#include "yelk_zelt/YelkFunction.h"

namespace zelt {
class Adapter;
class StorLibPlugin;
class ZeltAdapter;
}  // namespace zelt

// Logical-device number to its capacity in sectors.
typedef std::map<int, BLOCK_T> LogicalNumSizeMap;

class Create : public YelkFunction {
 public:
  Create();
  ~Create() override;

  unsigned loadArguments(char** argv, int argc, zelt::StorLibPlugin* storlib) override;
  unsigned execute(zelt::StorLibPlugin* storlib) override;
  unsigned hasName(const char* word) override;
  void menuEntry() override;
  void displayHelp() override;
  unsigned isHidden() override;

  // Pool side, shared with the cached-logical-device form.
  unsigned int loadVirtualPoolArguments(char** argv, int argc);
  unsigned int parseVirtualPoolOptionalArguments(char** argv, int argc, int& argIndex);
  BLOCK_T getChunkSize(char* text);
  unsigned int validateVirtualPoolArguments();
  unsigned int isValidLogicalDevice();
  unsigned int calculatePoolMaxSize();
  unsigned int getVirtualPoolCount();
  unsigned int executeVirtualPool();

  // Volume side, shared with the cached-logical-device form.
  unsigned int loadVirtualVolumeArguments(char** argv, int argc);
  unsigned int parseVirtualVolumeOptionalArguments(char** argv, int argc, int& argIndex);
  unsigned int validateFloatValue(char* text);
  bool getPoolIDByPoolNumber(unsigned int poolNumber, unsigned int& poolID);
  bool getVirtualPoolProperties(unsigned int poolID, zelt::VirtualPoolSpec& record);
  unsigned int getVirtualVolumeCount();
  unsigned int validateVirtualVolumeArguments();
  unsigned int executeVirtualVolume();

  unsigned int loadCachedLDArguments(char** argv, int argc);
  unsigned int validateCachedLDArguments();
  unsigned int executeCachedLD();

  bool isVirtualPool = false;
  bool isVirtualVolume = false;
  bool isCachedLD = false;
  unsigned int deviceType = 0;
  unsigned int volumeType = 0;
  zelt::EnumVirtualDeviceType cacheType = zelt::VD_TYPE_UNKNOWN;
  std::string description;
  std::string application;
  BLOCK_T totalLogicalSizeInSectors = 0;
  LogicalNumSizeMap logicalNumSizeMap;
  int tierLevel = 0;
  std::string poolName;
  BLOCK_T chunkSizeInSectors = 512;
  std::string volumeName;
  unsigned int ssdPoolID = 0, hddPoolID = 0;
  unsigned int ssdPoolNumber = 0, hddPoolNumber = 0;
  double ssdPoolSizeInGB = 0, hddPoolSizeInGB = 0;
  BLOCK_T ssdPoolSizeInSectors = 0, hddPoolSizeInSectors = 0;
  BLOCK_T ssdPoolChunkSizeInSectors = 0, hddPoolChunkSizeInSectors = 0;
  bool isMaxHDDPoolSize = false, isMaxSSDPoolSize = false;
  unsigned int fetchFlushMode = zelt::FFMODE_NORMAL;
  bool isCacheLDMaxSize = false;
  double cachedLDSizeInGB = 0;
  zelt::Adapter* adapter = nullptr;
  zelt::ZeltAdapter* zeltAdapter = nullptr;
  zelt::StorLibPlugin* storlib = nullptr;
  zelt::EnumSupportedChunk chunkSupport = static_cast<zelt::EnumSupportedChunk>(0);
  zelt::EnumFeature featureType = static_cast<zelt::EnumFeature>(0);

 private:
  // A pool number word: the pool's driver id, or the refusal written.
  bool readPoolNumberWord(char* word, unsigned int& number, unsigned int& id);
  // A Tier size word: "MAX" or a plain decimal GB value, or the refusal written.
  bool readSizeWord(char* word, bool& isMax, double& gb);
  // The volume checks that the cached-logical-device form shares: volume
  // count, name, description and fetch/flush mode.
  unsigned int validateVolumeNaming();
  // The library's failure text on standard output (and in the error log).
  void reportLibraryFailure(const zelt::Ret& ret);
};
