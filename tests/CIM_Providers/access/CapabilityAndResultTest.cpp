// Capability names, the feature manager, the method trace and the names of
// the result codes.
#include <set>
#include <stdexcept>

#include "CIM_Providers/access/capabilities/CapabilityNames.h"
#include "CIM_Providers/access/capabilities/RezFeatManager.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

using qel::FeatureEnum;

// Exercises four small helpers: the names of feature indices, the manager that stores values under
// those names, the scoped trace, and the logged names of result codes. Indices are plain numbers
// cast to the enum here, so values without an enumerator, such as -1, can reach the lookup too.
// The manager finds its values by name, so indices that share a name also share an answer. The
// trace and result-code tests read the log back through a LogCapture, which is created before the
// code that logs.
FeatureEnum feature(int index) { return static_cast<FeatureEnum>(index); }

TEST(CapabilityNames, NamesAndGaps) {
  const std::pair<int, const char*> rows[] = {
      {0, "FeatRaid0"},         {8, "FeatRaid6"},           {138, "FeatMorphRaid50ToRaid5EE"},
      {139, "unknown"},         {140, "FeatMorphRaid50ToRaid10"}, {195, "FeatLongSerialNumber"},
      {196, "unknown"},         {197, "FeatMarkArrayBootable"},   {270, "FeatVandrellSupport"},
      {301, "FeatGlobalMaxSASPhyLinkRate"}, {302, "unknown"},     {312, "FeatPhysicalDriveMaxSpeed"},
      {313, "unknown"},         {315, "unknown"},           {316, "FeatSeepromVersion"},
      {317, "unknown"},         {-1, "unknown"},
  };
  for (const auto& [index, name] : rows) EXPECT_STREQ(getFeatString(feature(index)), name) << index;

  // A set hides repeats, so its size counts distinct names: 317 indices give 311, which leaves six
  // that add none. Five of these are in the rows above: 139, 196, 302, 313 and 315.
  std::set<std::string> names;
  for (int i = 0; i < 317; ++i) {
    const std::string name = getFeatString(feature(i));
    if (name != "unknown") names.insert(name);
  }
  EXPECT_EQ(names.size(), 311u);  // every name once
}

TEST(CapabilityNames, FeatureManagerKeepsPairsInCallOrder) {
  rezFeatManager empty;
  EXPECT_EQ(empty.getFeature(feature(8)), 0u);

  rezFeatManager features;
  // The offset of 1000 makes an answer show which index stored it. Index 8 gives 1008, while 302
  // finds the pair stored for 139, the first nameless index, and gives 1139.
  for (int i = 0; i < 317; ++i) features.setFeature(feature(i), i + 1000);
  EXPECT_EQ(features.names().size(), 317u);
  EXPECT_EQ(features.values().size(), 317u);
  EXPECT_EQ(features.getFeature(feature(8)), 1008u);
  // Every index without a name shares "unknown": the first such pair answers.
  EXPECT_EQ(features.getFeature(feature(302)), 1139u);

  rezFeatManager twice;
  twice.setFeature(feature(3), 1);
  // The second call appends a pair instead of overwriting, and the lookup stops at the first
  // match, so the earlier value 1 stays the answer.
  twice.setFeature(feature(3), 2);
  EXPECT_EQ(twice.names().size(), 2u);
  EXPECT_EQ(twice.getFeature(feature(3)), 1u);
}

void tracedAndThrowing() {
  rezMethodTrace trace("tracedAndThrowing");
  // No statement after the throw can log, so the exit line has to come from the destructor of the
  // trace while the stack unwinds.
  throw std::runtime_error("out");
}

TEST(MethodTrace, EntryAndExitLinesAlsoOnAnException) {
  LogCapture log;
  { rezMethodTrace trace("getCacheProperty"); }
  EXPECT_THROW(tracedAndThrowing(), std::runtime_error);
  for (const char* line : {"ENTER : getCacheProperty", "EXIT  : getCacheProperty", "ENTER : tracedAndThrowing",
                           "EXIT  : tracedAndThrowing"}) {
    EXPECT_EQ(log.count(LogCapture::trace(line)), 1u) << line;
  }
}

TEST(ResultCodes, LoggedNames) {
  const std::pair<uint32_t, const char*> rows[] = {
      {0, "REZIF_SUCCESS"},       {7, "REZ_SYSTEM_FAILURE"},    {14, "REZIF_CACHE_KEY_NOT_UNIQUE"},
      {20, "REZIF_VSTREAM_NULL_BUFFER"}, {21, "REZIF_UNLISTED_ERROR"}, {23, "REZIF_UNLISTED_ERROR"},
      {26, "REZIF_UNLISTED_ERROR"},
  };
  for (const auto& [value, name] : rows) {
    // A new capture for each row keeps the count at one, although 21, 23 and 26 log the same name.
    LogCapture log;
    _REZIF_Return code = static_cast<_REZIF_Return>(value);
    logRezifError(code);
    EXPECT_EQ(log.count(LogCapture::error(name)), 1u) << value;
  }
  // Code 26 has its own enumerator, yet the row above shows that it is logged as unlisted.
  EXPECT_EQ(REZIF_FW_IMAGE_UNSUPPORTED, 26u);
}

}  // namespace
}  // namespace accesstest
