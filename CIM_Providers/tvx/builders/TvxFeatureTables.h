#pragma once
// The tiering product's feature, adjustment and chunk-size codes with their
// names, and the table holder that collects (name, value) pairs of each for
// the identity instance.
#include <string>
#include <vector>

#include "CIM_Providers/tvx/TvxNamespace.h"

TVX_NAMESPACE_BEGIN

enum tvxFeatureEnum : int {
  TVX_FEATURE_CACHE = 1,
  TVX_FEATURE_TIER,
  TVX_FEATURE_THINP,
  TVX_FEATURE_DEDUP,
  TVX_FEATURE_WT_CACHE,
  TVX_FEATURE_WB_CACHE,
  featMaxIndex,
};

enum tvxSuppAdjEnum : int {
  TVX_ADJUST_TUNE_KNOB = 1,
  TVX_ADJUST_MAX_MOVE_CHUNKS,
  TVX_ADJUST_MOVE_THRESHOLD,
  TVX_ADJUST_USER_STAT_DISPLAY,
  TVX_ADJ_VOLUME_NAME,
  TVX_ADJ_POOL_NAME,
  TVX_ADJ_TIER_LEVEL,
  SuppAdjMaxIndex,
};

enum tvxSuppChunkEnum : int {
  TVX_CHUNKSZ_4KB = 1,
  TVX_CHUNKSZ_64KB,
  TVX_CHUNKSZ_128KB,
  TVX_CHUNKSZ_256KB,
  TVX_CHUNKSZ_512KB,
  TVX_CHUNKSZ_1MB,
  TVX_CHUNKSZ_4MB,
  TVX_CHUNKSZ_16MB,
  TVX_CHUNKSZ_32MB,
  SuppChunkMaxIndex,
};

// The code's name; "unknown" outside the enumeration.
std::string getFeatString(int code);
std::string getSuppAdjString(int code);
std::string getSuppChunkString(int code);

class tvxUtilManager {
 public:
  // Each setter appends the code's name and the value cut to 8 bits.
  void setFeature(tvxFeatureEnum code, int value);
  void setSuppAdjusment(tvxSuppAdjEnum code, int value);
  void setSuppChunkProperties(tvxSuppChunkEnum code, int value, unsigned long long maxVolumeSize);

  std::vector<std::string> getFeatNames() const { return m_featNames; }
  std::vector<unsigned char> getFeatValues() const { return m_featValues; }
  std::vector<std::string> getSuppAdjNames() const { return m_adjNames; }
  std::vector<unsigned char> getSuppAdjValues() const { return m_adjValues; }
  std::vector<std::string> getSuppChunkNames() const { return m_chunkNames; }
  std::vector<unsigned char> getSuppChunkValues() const { return m_chunkValues; }
  std::vector<unsigned long long> getSuppMaxVolumeSize() const { return m_maxVolumeSizes; }

  // The value stored under the code's name (the first one), 0 when absent.
  unsigned char getFeature(tvxFeatureEnum code) const;
  unsigned char getSuppAdjustment(tvxSuppAdjEnum code) const;
  unsigned char getSuppChunkSize(tvxSuppChunkEnum code) const;

 private:
  std::vector<std::string> m_featNames;
  std::vector<unsigned char> m_featValues;
  std::vector<std::string> m_adjNames;
  std::vector<unsigned char> m_adjValues;
  std::vector<std::string> m_chunkNames;
  std::vector<unsigned char> m_chunkValues;
  std::vector<unsigned long long> m_maxVolumeSizes;
};

TVX_NAMESPACE_END
