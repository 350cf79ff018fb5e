// libDRAVEL's process-wide face, tested through the shared library itself:
// the library object and its owner, the process-wide instance and its
// application name, and the module allocation blocks.
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>

#include <new>
#include <thread>
#include <vector>

#include "RaidLib/JavaInterface/ZeltDataProc.h"
#include "RaidLib/JavaInterface/ZeltStorLibSDK.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"
#include "tests/RaidModel/Implementation/Harnoke/TieringTreeFixture.h"

using namespace zelt;

namespace {

// The library's own application-name pointer. A program that names the
// variable gets a copy of it (the library binds its own references inside),
// so the library's value is looked up in the library.
const char* libraryAppName() {
  void* library = dlopen(DRAVEL_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  auto* name = static_cast<const char**>(dlsym(library, "_ZN4zelt15pStorLibAppNameE"));
  dlclose(library);
  return name != nullptr ? *name : nullptr;
}

class ZeltLibraryTest : public TieringTreeTest {
 protected:
  void SetUp() override {
    TieringTreeTest::SetUp();
    seed(tieringFileText(TIERING_LIBRARY_SEED));
  }
};

TEST_F(ZeltLibraryTest, OwnerObjectsLibraryHandsOutTheSeededTreeAsXml) {
  zeltSDK::StorLibSDK owner;
  StorLib* lib = owner.getLibHandle();
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->getStorLibType(), STORLIB_ZELT);

  char* xml = nullptr;
  EXPECT_EQ(lib->getSystemConfig(&xml).getReturn(), 0);
  ASSERT_NE(xml, nullptr);
  EXPECT_EQ(std::string(xml), tieringFileText(TIERING_TREE_GOLDEN));
  lib->freeBuffer(xml);

  // The tree the library made is a tiering system, remembered as the last.
  auto* zeltLib = dynamic_cast<ZeltLib*>(lib);
  ASSERT_NE(zeltLib, nullptr);
  EXPECT_EQ(zeltLib->lastSystem, lib->getSystem());
  EXPECT_NE(dynamic_cast<ZeltSystem*>(lib->getSystem()), nullptr);
  unsigned long count = 0;
  EXPECT_EQ(lib->getControllerCount(count).getReturn(), 0);
  EXPECT_EQ(count, 1UL);
}

// The playback reads the saved text into one tree and builds the live tree
// beside it; it changes nothing and answers 1. The family's newSystem() lets
// the system it made before go, so the parsed tree must already be held when
// the live one is made (it was freed and then used).
TEST_F(ZeltLibraryTest, PlaybackKeepsTheParsedTreeWhileTheLiveTreeIsBuilt) {
  zeltSDK::StorLibSDK owner;
  StorLib* lib = owner.getLibHandle();
  ASSERT_NE(lib, nullptr);
  std::string logPath = rooted("/playback.log");
  char text[] = "<System typeName=\"ZeltSystem\" site=\"lab\"><Adapter typeName=\"Adapter\"/></System>";
  char* xml = text;
  EXPECT_EQ(lib->playConfig(&xml, sizeof text, FORCE_NONE, &logPath[0], false).getReturn(), 1);
  EXPECT_NE(tieringFileText(logPath).find("The Adapter is not QEL type"), std::string::npos);
  EXPECT_NE(dynamic_cast<ZeltSystem*>(lib->getSystem()), nullptr);
  unlink(logPath.c_str());
}

TEST_F(ZeltLibraryTest, ProcessWideObjectIsOneAndNamesTheApplication) {
  struct NameCase {
    const char* appName;
    const char* logged;
  };
  const NameCase cases[] = {
      {"twelve-chars", "twelve-c"},  // cut to 8 characters
      {"short", "short"},
      {"sixteen-chars-xx", "sixteen-"},
      {nullptr, "DYNAMIC"},
  };
  StorLib* first = GetStorZelt("first");
  ASSERT_NE(first, nullptr);
  for (const NameCase& c : cases) {
    EXPECT_EQ(GetStorZelt(c.appName), first) << (c.appName ? c.appName : "null");
    EXPECT_STREQ(libraryAppName(), c.logged);
  }
  ReleaseStorZelt();  // the object stays
  EXPECT_EQ(GetStorZelt(nullptr), first);
}

TEST_F(ZeltLibraryTest, ConcurrentFirstCallsGetOneObject) {
  // Unload and load again: the next call creates the object.
  my_fini();
  my_init();
  constexpr int kThreads = 8;
  std::vector<StorLib*> got(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back([&got, i] { got[i] = GetStorZelt("thread"); });
  for (std::thread& t : threads) t.join();
  ASSERT_NE(got[0], nullptr);
  for (StorLib* lib : got) EXPECT_EQ(lib, got[0]);
}

// The library's allocation operators, looked up in the library itself.
TEST(ZeltModuleAllocation, BlocksCarryTheirReleaseFunctionAndNewThrows) {
  void* library = dlopen(DRAVEL_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  using NewFn = void* (*)(size_t);
  using DeleteFn = void (*)(void*);
  auto moduleNew = reinterpret_cast<NewFn>(dlsym(library, "_Znwm"));
  auto moduleNewArray = reinterpret_cast<NewFn>(dlsym(library, "_Znam"));
  auto moduleDelete = reinterpret_cast<DeleteFn>(dlsym(library, "_ZdlPv"));
  ASSERT_TRUE(moduleNew && moduleNewArray && moduleDelete);

  for (NewFn allocate : {moduleNew, moduleNewArray}) {
    char* block = static_cast<char*>(allocate(24));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0U);
    void* header[2];
    memcpy(header, block - 16, sizeof header);
    // Whatever module deletes the block calls the C library's free on its start.
    EXPECT_EQ(header[0], reinterpret_cast<void*>(&free));
    EXPECT_EQ(header[1], static_cast<void*>(block - 16));
    reinterpret_cast<void (*)(void*)>(header[0])(header[1]);
  }
  moduleDelete(moduleNew(8));
  moduleDelete(nullptr);
  EXPECT_THROW(moduleNew(SIZE_MAX), std::bad_alloc);
  dlclose(library);
}

}  // namespace
