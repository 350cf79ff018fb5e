/*
 * Fills the caller's instance with the tiering product's identity: revisions, limits, object
 * counts and three capability lists. It first fetches the library's system and adapter and gives
 * up if either is missing, before a property is added. It then walks the feature, adjustment and
 * chunk-size codes, asks the adapter about each and collects the answers in a local
 * tvxUtilManager. Last, it copies those lists, the adapter's single values and two fixed minimums
 * into the instance.
 */
#include "CIM_Providers/tvx/builders/FeatureIdentityInfo.h"

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/TvxFeatureTables.h"
#include "CIM_Providers/tvx/builders/tvxMethodTrace.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"

TVX_NAMESPACE_BEGIN

namespace {
// The smallest pool and the smallest share a volume takes of a pool.
constexpr unsigned long long kMinTotalPoolSizeInSectors = 8388608ULL;
constexpr unsigned long long kMinRequiredSizeFromPoolInSectors = 2097152ULL;
}  // namespace

unsigned int InsertFeatureIdentityInfo(tvxCIMInstanceWrapper& out, bool policyEngineRunning) {
  tvxMethodTrace trace("InsertFeatureIdentityInfo");
  zelt::ZeltSystem* system = tieringSystem();
  // The system is only tested for presence; the adapter supplies the values. This exit logs
  // nothing, unlike the next one.
  if (system == nullptr) return 3;
  zelt::ZeltAdapter* adapter = tieringAdapter();
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "InsertFeatureIdentityInfo() - !!ERROR!! - ZeltAdapter object is NULL");
    return 3;
  }
  tvxUtilManager tables;
  // The bound is inclusive, so the closing code featMaxIndex gets a row too: codes 1 to 7 give
  // seven rows. The cast hands the adapter the same number, so zelt::EnumFeature has to number its
  // entries as tvxFeatureEnum does.
  for (int i = TVX_FEATURE_CACHE; i <= featMaxIndex; ++i) {
    tables.setFeature(static_cast<tvxFeatureEnum>(i),
                      static_cast<int>(adapter->getFeature(static_cast<zelt::EnumFeature>(i))));
  }
  // Eight rows, codes 1 to 8, with SuppAdjMaxIndex included; the numbering must agree with
  // zelt::EnumSupportedAdjustment in the same way.
  for (int i = TVX_ADJUST_TUNE_KNOB; i <= SuppAdjMaxIndex; ++i) {
    tables.setSuppAdjusment(static_cast<tvxSuppAdjEnum>(i), static_cast<int>(adapter->getSupportedAdjustment(
                                                                 static_cast<zelt::EnumSupportedAdjustment>(i))));
  }
  for (int i = TVX_CHUNKSZ_4KB; i <= SuppChunkMaxIndex; ++i) {
    // The last code's size is the adapter's entry 0.
    const int sizeEntry = i == SuppChunkMaxIndex ? 0 : i;
    // Support is asked under the code itself, the size under sizeEntry: codes 1 to 9 use their own
    // entry, code 10 uses entry 0.
    tables.setSuppChunkProperties(
        static_cast<tvxSuppChunkEnum>(i),
        static_cast<int>(adapter->getSupportedChunk(static_cast<zelt::EnumSupportedChunk>(i))),
        adapter->getMaxVolumeSizeSupported(static_cast<zelt::EnumSupportedChunk>(sizeEntry)));
  }

  // These two properties pass true for both flags; the others pass false.
  out.tvxAddProp("CreationClassName", "TVX_VandrellProIdentity", true, true);
  out.tvxAddProp("Name", adapter->getQuvexName(), true, true);
  out.tvxAddProp("MajorRevision", static_cast<unsigned short>(adapter->getMajorRevision()), false, false);
  out.tvxAddProp("MinorRevision", static_cast<unsigned short>(adapter->getMinorRevision()), false, false);
  out.tvxAddProp("BuildRevision", static_cast<unsigned short>(adapter->getBuildRevision()), false, false);
  out.tvxAddProp("PolicyEngineStatus", static_cast<unsigned char>(policyEngineRunning ? 1 : 0), false,
                 false);
  // Names and values travel as separate arrays that a client pairs by position, so both must come
  // from the same tables object.
  out.tvxAddProp("SupportedFeatureNames", tables.getFeatNames(), false, false);
  out.tvxAddProp("SupportedFeaturesValues", tables.getFeatValues(), false, false);
  out.tvxAddProp("SupportedAdjustmentValues", tables.getSuppAdjValues(), false, false);
  out.tvxAddProp("SupportedAdjustmentNames", tables.getSuppAdjNames(), false, false);
  out.tvxAddProp("SupportedChunkSizeValues", tables.getSuppChunkValues(), false, false);
  out.tvxAddProp("SupportedChunkSizeNames", tables.getSuppChunkNames(), false, false);
  out.tvxAddProp("SupportedMaxVolumeSizeInSectors", tables.getSuppMaxVolumeSize(), false, false);
  // The limits and counts cast to unsigned char keep only their low 8 bits: 300 would be reported
  // as 44.
  out.tvxAddProp("MaxTierLevels", static_cast<unsigned char>(adapter->getMaxVirtualPoolLevels()), false, false);
  out.tvxAddProp("MaxVolumesSupported", static_cast<unsigned char>(adapter->getMaxVolumes()), false, false);
  out.tvxAddProp("MaxTiersSupported", static_cast<unsigned char>(adapter->getMaxVirtualPools()), false, false);
  out.tvxAddProp("MaxLogicalDevicesSupported", static_cast<unsigned char>(adapter->getMaxLogicalDevices()), false,
                 false);
  out.tvxAddProp("MaxLogicalDevicesPerPoolSupported",
                 static_cast<unsigned char>(adapter->getMaxLogicalDevicesPerPool()), false, false);
  // Both minimums are reported as fixed 64-bit values; the adapter is not asked for them.
  out.tvxAddProp("MinTotalPoolSizeInSectors", kMinTotalPoolSizeInSectors, false, false);
  out.tvxAddProp("MinRequiredSizeFromPoolInSectors", kMinRequiredSizeFromPoolInSectors, false, false);
  out.tvxAddProp("VandrellPlusEnabled", static_cast<unsigned char>(adapter->getEnabledValue()), false, false);
  out.tvxAddProp("LogicalDevicesCount", static_cast<unsigned char>(adapter->getNumberofLogicalDevices()), false,
                 false);
  out.tvxAddProp("VirtualPoolCount", static_cast<unsigned char>(adapter->getNumberofVirtualPools()), false, false);
  out.tvxAddProp("VirtualVolumeCount", static_cast<unsigned char>(adapter->getNumberofVirtualVolumes()), false,
                 false);
  return 0;
}

TVX_NAMESPACE_END
