/*
 * Checks the byte layout of the general-info block and the lifetime of the adapter context that
 * holds one. Values go in through the named setters and are mostly read back through the raw
 * accessors at fixed offsets, so a moved field fails even if its setter and getter still agree
 * with each other. The context test looks at the starting state, hands the context resources to
 * own and destroys it, then destroys a second one that was given nothing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>

#include "rezapi/os/sync/CMutexHandle.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"

using namespace qel;

namespace {

// Setters and getters are held as std::function, so one loop can drive the whole table. To cover
// another 32-bit field, add a row with its decimal byte offset from the start of the block.
TEST(GeneralInfoBlock, NamedFieldsSitAtTheirByteOffsets) {
  struct Case {
    const char* field;
    std::function<void(REZ_GENERAL_INFO2&, uint32_t)> set;
    std::function<uint32_t(const REZ_GENERAL_INFO2&)> get;
    size_t offset;
  } cases[] = {
      {"apiVersion", &REZ_GENERAL_INFO2::setApiVersion, &REZ_GENERAL_INFO2::apiVersion, 2120},
      {"apiBuild", &REZ_GENERAL_INFO2::setApiBuild, &REZ_GENERAL_INFO2::apiBuild, 2124},
      {"nSupplementVersion", &REZ_GENERAL_INFO2::setNSupplementVersion, &REZ_GENERAL_INFO2::nSupplementVersion, 2184},
      {"adapterType", &REZ_GENERAL_INFO2::setAdapterType, &REZ_GENERAL_INFO2::adapterType, 2188},
      {"nBuses", &REZ_GENERAL_INFO2::setNBuses, &REZ_GENERAL_INFO2::nBuses, 2212},
      {"maxContainerLimit", &REZ_GENERAL_INFO2::setMaxContainerLimit, &REZ_GENERAL_INFO2::maxContainerLimit, 2220},
      {"minContainerSize", &REZ_GENERAL_INFO2::setMinContainerSize, &REZ_GENERAL_INFO2::minContainerSize, 2268},
      {"maxContainerNumber", &REZ_GENERAL_INFO2::setMaxContainerNumber, &REZ_GENERAL_INFO2::maxContainerNumber, 2272},
      {"containerNumberLimit", &REZ_GENERAL_INFO2::setContainerNumberLimit, &REZ_GENERAL_INFO2::containerNumberLimit,
       2276},
      {"partitionTableLength", &REZ_GENERAL_INFO2::setPartitionTableLength, &REZ_GENERAL_INFO2::partitionTableLength,
       2284},
      {"osType", &REZ_GENERAL_INFO2::setOsType, &REZ_GENERAL_INFO2::osType, 2296},
      {"osTypeOverride", &REZ_GENERAL_INFO2::setOsTypeOverride, &REZ_GENERAL_INFO2::osTypeOverride, 2300},
      {"bOce", &REZ_GENERAL_INFO2::setBOce, &REZ_GENERAL_INFO2::bOce, 2308},
      {"accessModeCopy", &REZ_GENERAL_INFO2::setAccessModeCopy, &REZ_GENERAL_INFO2::accessModeCopy, 2420},
      {"supportedOptions", &REZ_GENERAL_INFO2::setSupportedOptions, &REZ_GENERAL_INFO2::supportedOptions, 2428},
      {"alarmState", &REZ_GENERAL_INFO2::setAlarmState, &REZ_GENERAL_INFO2::alarmState, 2432},
      {"oemId", &REZ_GENERAL_INFO2::setOemId, &REZ_GENERAL_INFO2::oemId, 2436},
      {"supportedOptions2", &REZ_GENERAL_INFO2::setSupportedOptions2, &REZ_GENERAL_INFO2::supportedOptions2, 2444},
      {"enabledFeatures", &REZ_GENERAL_INFO2::setEnabledFeatures, &REZ_GENERAL_INFO2::enabledFeatures, 2504},
      {"containerKindMask", &REZ_GENERAL_INFO2::setContainerKindMask, &REZ_GENERAL_INFO2::containerKindMask, 2544},
      {"enabledFeatures2", &REZ_GENERAL_INFO2::setEnabledFeatures2, &REZ_GENERAL_INFO2::enabledFeatures2, 2552},
      {"controllerKind", &REZ_GENERAL_INFO2::setControllerKind, &REZ_GENERAL_INFO2::controllerKind, 2564},
      {"supportedOptions3", &REZ_GENERAL_INFO2::setSupportedOptions3, &REZ_GENERAL_INFO2::supportedOptions3, 2600},
      {"cacheFeatures", &REZ_GENERAL_INFO2::setCacheFeatures, &REZ_GENERAL_INFO2::cacheFeatures, 2644},
      {"extendedContainerNumberLimit", &REZ_GENERAL_INFO2::setExtendedContainerNumberLimit,
       &REZ_GENERAL_INFO2::extendedContainerNumberLimit, 2748},
      {"passthroughFlags", &REZ_GENERAL_INFO2::setPassthroughFlags, &REZ_GENERAL_INFO2::passthroughFlags, 2892},
      {"maxPassthroughSize", &REZ_GENERAL_INFO2::setMaxPassthroughSize, &REZ_GENERAL_INFO2::maxPassthroughSize, 2896},
  };
  for (const Case& c : cases) {
    // A new block for each row, so a value written for an earlier field cannot satisfy a later
    // check.
    auto info = std::make_unique<REZ_GENERAL_INFO2>();
    // The four bytes all differ, so a swapped or shortened store shows up; the lowest, 0xD4, must
    // come first in memory.
    c.set(*info, 0xA1B2C3D4u);
    EXPECT_EQ(info->u32(c.offset), 0xA1B2C3D4u) << c.field;
    EXPECT_EQ(info->data()[c.offset], 0xD4) << c.field << " is little-endian";
    EXPECT_EQ(c.get(*info), 0xA1B2C3D4u) << c.field;
  }
  // Checked at compile time: a member added without taking its bytes from elsewhere in the block
  // stops the build.
  static_assert(sizeof(REZ_GENERAL_INFO2) == 3072, "block size");
}

TEST(GeneralInfoBlock, TextsRevisionsAndFibSizes) {
  auto info = std::make_unique<REZ_GENERAL_INFO2>();
  info->setAdapterName(L"KES0-WITH-A-LONG-NAME");
  EXPECT_EQ(info->adapterName(), L"KES0-WITH-A-LON");  // 15 characters and the terminator
  EXPECT_EQ(info->u32(2056), static_cast<uint32_t>(L'K'));
  // The text takes 16 characters of 4 bytes: 2056 + 15 * 4 = 2116 is the terminator, and the next
  // byte, 2120, is where apiVersion begins. A name that was not cut would overwrite it.
  EXPECT_EQ(info->u32(2056 + 15 * 4), 0u);
  info->setHostName(L".");
  EXPECT_EQ(info->u32(1028), static_cast<uint32_t>(L'.'));
  info->setAdapterTypeText(L"Model 8");
  EXPECT_EQ(info->u32(2320), static_cast<uint32_t>(L'M'));

  info->setMiniportDriverVersion(REZ_REVISION{0, 4, 4, 7, 20534});
  // The first four revision parts are packed one byte each, the first one lowest: 0, 4, 4, 7 reads
  // as 0x07040400. The fifth part gets the following word to itself, as 20534 does not fit in a
  // byte.
  EXPECT_EQ(info->u32(2152), 0x07040400u);
  EXPECT_EQ(info->u32(2156), 20534u);
  info->setSerialNumber(0x11, 0x22);
  // The serial number is two words; the first is checked by its offset, the second through the
  // getter's index, which counts from 0.
  EXPECT_EQ(info->u32(2288), 0x11u);
  EXPECT_EQ(info->serialNumber(1), 0x22u);
  info->setPciBus(0xFFFF);
  EXPECT_EQ(info->u16(2304), 0xFFFF);

  // One flag sets four sizes together. The data size is the FIB size less 32 (512 - 32 = 480, 2048
  // - 32 = 2016), but the last column only grows from 432 to 448, so it must not be derived from
  // the FIB size.
  struct Case {
    bool large;
    uint32_t fib, data, ct, scsi;
  } cases[] = {{false, 512, 480, 432, 432}, {true, 2048, 2016, 1984, 448}};
  for (const Case& c : cases) {
    info->setFibSizes(c.large);
    EXPECT_EQ(info->u32(2868), c.fib);
    EXPECT_EQ(info->maxFibDataSize(), c.data);
    EXPECT_EQ(info->maxCtPayload(), c.ct);
    EXPECT_EQ(info->u32(2880), c.scsi);
  }
}

TEST(AdapterContext, StartsClearWithItsOwnMutexesAndReleasesWhatItOwns) {
  auto context = std::make_unique<REZAPI_CONTEXT>();
  EXPECT_NE(context->hCtrUidMutex, nullptr);
  EXPECT_NE(context->hScratchMutex, nullptr);
  EXPECT_NE(context->taskCallbackManager.hMutex, nullptr);
  EXPECT_NE(context->taskCallbackManager.hSema, nullptr);
  // The constructor makes the other mutexes but leaves this one null; the test supplies it below,
  // and the destructor has to cope with both states.
  EXPECT_EQ(context->hApiMutex, nullptr);
  EXPECT_EQ(context->bPaused.load(), 0u);
  // 2428 is the offset of supportedOptions in the table above; it is read as a sample of a cleared
  // block.
  EXPECT_EQ(context->generalInfo.u32(2428), 0u);
  EXPECT_EQ(context->nRelatedHandles, 0u);

  // What the destructor owns is released (the leak checker sees the rest).
  context->hApiMutex = faos_CreateMutex("api");
  // The scratch buffer and the UID array come from malloc and calloc, the logical-device bytes
  // from new[]. Memory must be released by the counterpart of what allocated it, so a change of
  // allocator here or in the destructor has to be made on both sides.
  context->pScratchBuffer = malloc(32);
  context->nCtrUids = 2;
  context->pCtrUids = static_cast<REZ_CTR_UID*>(calloc(2, sizeof(REZ_CTR_UID)));
  context->pOnlineLogicalDevices = new unsigned char[432];
  ProgressCallbackInfo registration{};
  registration.task = 7;
  context->taskCallbackManager.AddCallback(&registration);
  // Static, so the release function can count without capturing anything. Its address also serves
  // as a non-null configuration pointer; the function ignores its argument, so nothing reads
  // through the cast.
  static int released = 0;
  context->pQelIoConfig = reinterpret_cast<RezQelIoAdapterConfig*>(&released);
  context->fnReleaseQelIoConfig = [](RezQelIoAdapterConfig*) { ++released; };
  context.reset();
  // Exactly 1: zero would mean the configuration was leaked, two that it was released twice.
  EXPECT_EQ(released, 1);

  // A context whose open failed before the API mutex existed goes as well.
  context = std::make_unique<REZAPI_CONTEXT>();
  context.reset();
}

}  // namespace
