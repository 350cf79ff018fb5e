/*
 * Translates feature, adjustment and chunk-size codes to names and keeps the rows gathered for the
 * identity instance. Each kind of code has a name table, read through nameOf, and its own parallel
 * vectors in tvxUtilManager. The setters append a row, and the lookups turn the code into its name
 * again and search for that.
 */
#include "CIM_Providers/tvx/builders/TvxFeatureTables.h"

#include <cstddef>

TVX_NAMESPACE_BEGIN

namespace {

// The order must follow tvxFeatureEnum, because the code minus 1 is the index: code 3 reads entry
// 2, TVX_FEATURE_THINP. A new code needs its name at the same place.
constexpr const char* kFeatureNames[] = {"TVX_FEATURE_CACHE", "TVX_FEATURE_TIER",     "TVX_FEATURE_THINP",
                                         "TVX_FEATURE_DEDUP", "TVX_FEATURE_WT_CACHE", "TVX_FEATURE_WB_CACHE",
                                         "featMaxIndex"};
constexpr const char* kAdjustmentNames[] = {"TVX_ADJUST_TUNE_KNOB",         "TVX_ADJUST_MAX_MOVE_CHUNKS",
                                            "TVX_ADJUST_MOVE_THRESHOLD",    "TVX_ADJUST_USER_STAT_DISPLAY",
                                            "TVX_ADJ_VOLUME_NAME",          "TVX_ADJ_POOL_NAME",
                                            "TVX_ADJ_TIER_LEVEL",           "SuppAdjMaxIndex"};
// Ten entries for codes 1 to 10; the closing code has a name as well, since the identity builder
// stores a row for it.
constexpr const char* kChunkNames[] = {"TVX_CHUNKSZ_4KB",  "TVX_CHUNKSZ_64KB", "TVX_CHUNKSZ_128KB", "TVX_CHUNKSZ_256KB",
                                       "TVX_CHUNKSZ_512KB", "TVX_CHUNKSZ_1MB", "TVX_CHUNKSZ_4MB",  "TVX_CHUNKSZ_16MB",
                                       "TVX_CHUNKSZ_32MB", "SuppChunkMaxIndex"};

// Codes run from 1 to the table's size.
template <size_t N>
std::string nameOf(const char* const (&names)[N], int code) {
  // Code 0 needs the first test: it would pass the size test and then index before the table.
  if (code < 1 || static_cast<size_t>(code) > N) return "unknown";
  return names[code - 1];
}

unsigned char valueOf(const std::vector<std::string>& names, const std::vector<unsigned char>& values,
                      const std::string& name) {
  // Stops at the shorter vector and returns the first match, so a later row with the same name is
  // not seen.
  for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
    if (names[i] == name) return values[i];
  }
  // A stored 0 gives the same answer as a missing row.
  return 0;
}

}  // namespace

std::string getFeatString(int code) { return nameOf(kFeatureNames, code); }
std::string getSuppAdjString(int code) { return nameOf(kAdjustmentNames, code); }
std::string getSuppChunkString(int code) { return nameOf(kChunkNames, code); }

void tvxUtilManager::setFeature(tvxFeatureEnum code, int value) {
  // Name and value are pushed together to keep their indexes aligned. Setting a code twice adds a
  // second row instead of replacing the first.
  m_featNames.push_back(getFeatString(code));
  m_featValues.push_back(static_cast<unsigned char>(value));
}

void tvxUtilManager::setSuppAdjusment(tvxSuppAdjEnum code, int value) {
  m_adjNames.push_back(getSuppAdjString(code));
  m_adjValues.push_back(static_cast<unsigned char>(value));
}

void tvxUtilManager::setSuppChunkProperties(tvxSuppChunkEnum code, int value, unsigned long long maxVolumeSize) {
  m_chunkNames.push_back(getSuppChunkString(code));
  m_chunkValues.push_back(static_cast<unsigned char>(value));
  // The size goes into a third vector at the same index and keeps its full width, unlike the
  // value.
  m_maxVolumeSizes.push_back(maxVolumeSize);
}

unsigned char tvxUtilManager::getFeature(tvxFeatureEnum code) const {
  return valueOf(m_featNames, m_featValues, getFeatString(code));
}
unsigned char tvxUtilManager::getSuppAdjustment(tvxSuppAdjEnum code) const {
  return valueOf(m_adjNames, m_adjValues, getSuppAdjString(code));
}
unsigned char tvxUtilManager::getSuppChunkSize(tvxSuppChunkEnum code) const {
  return valueOf(m_chunkNames, m_chunkValues, getSuppChunkString(code));
}

TVX_NAMESPACE_END
