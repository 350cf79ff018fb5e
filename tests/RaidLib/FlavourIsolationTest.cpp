// The tiering flavour linked into this program and the RAID flavour in
// libKELVANE live side by side: each has its own globals and its own types.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "tests/RaidLib/probe/QelProbe.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/ControllerStatusTexts.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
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

TEST(FlavourIsolation, EachFlavourHasItsOwnRet) {
  EXPECT_NE(qelprobe::retTypeName(), typeid(zelt::Ret).name());
  EXPECT_EQ(qelprobe::retSize(), sizeof(zelt::Ret));

  zelt::Ret tiering;
  tiering.setApiError(999);
  qelprobe::setHeldRet(-5, 350);
  EXPECT_EQ(tiering.getReturn(), -5);
  EXPECT_EQ(tiering.getAPIReturn(), 999);
  EXPECT_EQ(qelprobe::heldRetMessage(), "The partition to be failed is locked.");

  tiering.setBusy();
  EXPECT_EQ(qelprobe::heldRetCode(), -5);
  qelprobe::setHeldRet(-13, 0);
  EXPECT_EQ(tiering.getReturn(), -6);

  // Each flavour has its own texts: the tiering library names driver statuses.
  char buffer[zelt::Ret::kErrorMessageSize];
  tiering.setReturn(4);
  EXPECT_STREQ(tiering.getErrorMessage(buffer), "The requested action is still pending with the driver");
  EXPECT_EQ(qelprobe::heldRetMessage(), "Unsupported Error (exception thrown)");

  // Each flavour answers from its own copy of the status texts.
  EXPECT_NE(qelprobe::statusTextAddress(999), static_cast<const void*>(zelt::controllerStatusText(999)));
}

TEST(FlavourIsolation, EachFlavourHasItsOwnAddr) {
  // The RAID address names eight controller identifiers; the tiering one a
  // driver index and a logical-drive name.
  EXPECT_NE(qelprobe::addr2TypeName(), typeid(zelt::Addr2).name());
  EXPECT_NE(qelprobe::addr2Size(), sizeof(zelt::Addr2));

  const unsigned long u = zelt::STORID_UNSET;
  EXPECT_EQ(qelprobe::addrType(0, u, u, zelt::BLOCK_UNSET), zelt::ADDR_TYPE_ADAPTER);
  EXPECT_EQ(zelt::Addr(0).getType(), zelt::ADDR_TYPE_JOV_DEV);
  EXPECT_EQ(qelprobe::addrType(0, 1, 2, 7), zelt::ADDR_TYPE_CHUNK);
  EXPECT_EQ(qelprobe::copiedAddrType(0, 1, 2, 7), zelt::ADDR_TYPE_DEVICE);

  zelt::Addr2 tiering(zelt::STORLIB_ZELT, 1);
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  tiering.debug(stream);
  fclose(stream);
  std::string tieringText(text, size);
  free(text);
  std::string raidText = qelprobe::addr2Debug(zelt::STORLIB_QEL, 1);
  EXPECT_NE(tieringText.find("getStorLibType()     =14\ngetJovIndex()      = 1\n"), std::string::npos);
  EXPECT_NE(raidText.find("getStorLibType()     =9\n"), std::string::npos);
  EXPECT_NE(raidText.find("Type                =ADAPTER\n"), std::string::npos);
}

TEST(FlavourIsolation, EachDeliverableOwnsItsStartUp) {
  // libKELVANE initialised its debug logs when it was loaded; the tiering
  // core linked here has no start-up of its own in this program.
  EXPECT_TRUE(qelprobe::startUpRan());
  EXPECT_EQ(zelt::pStorLibGlobalThreadLocker, nullptr);
  EXPECT_EQ(zelt::storDebugInfo[zelt::STORLIB_QEL], nullptr);
}
