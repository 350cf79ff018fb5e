// The tiering flavour linked into this program and the RAID flavour in
// libKELVANE live side by side: each has its own globals and its own types.
#include <gtest/gtest.h>

#include <type_traits>

#include "QelProbe.h"
#include "RaidLib/Util/StorLibGlobals.h"
#include "RaidLib/Util/SystemPaths.h"

// The tiering flavour's embedding globals, defined here as brannet defines them.
namespace zelt {
const char* pStorLibAppName = "brannet";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_ZELT;
bool disableDebugLog = false;
}  // namespace zelt

static_assert(std::is_same<zelt::EnumStorLibType, STORLIB_NS::EnumStorLibType>::value,
              "this test is compiled in the tiering flavour");

TEST(FlavourIsolation, EachFlavourHasItsOwnGlobals) {
  EXPECT_EQ(qelprobe::appName(), "zelt_ld");
  EXPECT_STREQ(zelt::pStorLibAppName, "brannet");
  EXPECT_NE(qelprobe::appNameAddress(), static_cast<const void*>(&zelt::pStorLibAppName));

  EXPECT_EQ(qelprobe::defaultLibType(), 9);
  EXPECT_EQ(zelt::gStorDebugDefaultStorLibType, zelt::STORLIB_ZELT);
  EXPECT_NE(qelprobe::defaultLibTypeAddress(), static_cast<const void*>(&zelt::gStorDebugDefaultStorLibType));

  qelprobe::setDefaultLibType(3);
  EXPECT_EQ(zelt::gStorDebugDefaultStorLibType, zelt::STORLIB_ZELT);
  qelprobe::setDefaultLibType(9);
}

TEST(FlavourIsolation, PathSeamIsPerFlavour) {
  zelt::setSystemRoot("/tmp/zelt-root/");
  EXPECT_EQ(zelt::systemPath("/var/log/"), "/tmp/zelt-root/var/log/");
  zelt::setSystemRoot("");
  EXPECT_EQ(zelt::systemPath("/var/log/"), "/var/log/");
}
