/*
 * Loads a real test module by its name without a suffix, looks up symbols in it and unloads it,
 * then tries names that cannot be loaded. Error codes are preset to 7, a value the calls under
 * test do not store, so a written 0 or 1 can be told from an untouched variable.
 */
#include <gtest/gtest.h>

#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"

TEST(KyvLibrary, LoadsByNameWithoutSuffixAndFindsSymbols) {
  uint32_t error = 7;
  KyvLibraryHandle library = KyvLoadLibrary(CIM_TEST_MODULE_STEM, &error);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(error, 0u);

  error = 7;
  EXPECT_NE(KyvGetFuncAddress(library, "modAllocRaw", &error), nullptr);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(KyvGetFuncAddress(library, "noSuchSymbol", &error), nullptr);
  EXPECT_EQ(error, 1u);

  error = 7;
  EXPECT_EQ(KyvGetFuncAddress(nullptr, "modAllocRaw", &error), nullptr);
  EXPECT_EQ(KyvGetFuncAddress(library, nullptr, &error), nullptr);
  EXPECT_EQ(KyvGetFuncAddress(library, "modAllocRaw", nullptr), nullptr);
  EXPECT_EQ(error, 7u) << "untouched on a bad argument";

  // The caller's handle stays non-null after unloading, so it must not be taken as a sign that the
  // library is still loaded.
  EXPECT_EQ(KyvUnloadLibrary(&library), 0u);
  EXPECT_NE(library, nullptr) << "the handle is left as it was";
  KyvLibraryHandle none = nullptr;
  EXPECT_EQ(KyvUnloadLibrary(&none), 0u);
  EXPECT_EQ(KyvUnloadLibrary(nullptr), 1u);
}

TEST(KyvLibrary, MissingOrOverlongNamesFail) {
  uint32_t error = 7;
  EXPECT_EQ(KyvLoadLibrary("/nonexistent/libnothing", &error), nullptr);
  EXPECT_EQ(error, 1u);
  error = 7;
  EXPECT_EQ(KyvLoadLibrary(std::string(300, 'a').c_str(), &error), nullptr);
  EXPECT_EQ(error, 1u);
  error = 7;
  EXPECT_EQ(KyvLoadLibrary(nullptr, &error), nullptr);
  EXPECT_EQ(error, 7u);
  EXPECT_EQ(KyvLoadLibrary("x", nullptr), nullptr);
}
