/*
 * Follows a method-argument list from empty to filled to copied. Arguments are appended in order,
 * found again by index or by name without regard to case, and read back as joined names. A value
 * is then changed through a looked-up pointer, and the source is cleared to show that copies hold
 * arguments of their own.
 */
#include "CIM_Providers/framework/values/CIMMethodParam.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace CIM_NS::fwf;

namespace {

CIMProperty arg(const std::string& name, unsigned int value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false);
}

}  // namespace

TEST(CIMMethodParam, Arguments) {
  CIMMethodParam params;
  EXPECT_EQ(params.getArgumentCount(), 0u);
  EXPECT_EQ(params.getArgumentByName("Size"), nullptr);
  EXPECT_EQ(params.toString(), "");
  EXPECT_THROW(params.getArgument(0), std::out_of_range);

  params.addArgument(arg("Size", 1));
  params.addArgument(arg("Mode", 2));
  // A second "Size" is kept, not merged: the count is 3, and lookup by name still returns the
  // first one, with value 1.
  params.addArgument(arg("Size", 3));
  EXPECT_EQ(params.getArgumentCount(), 3u);
  EXPECT_EQ(params.toString(), "SizeModeSize");
  EXPECT_EQ(params.getArgument(1).getName(), "Mode");
  EXPECT_THROW(params.getArgument(3), std::out_of_range);

  const struct {
    const char* name;
    int value;  // -1: not found
  } lookups[] = {{"Size", 1}, {"Mode", 2}, {"size", 1}, {"MODE", 2}, {"Siz", -1}, {"", -1}};
  for (const auto& l : lookups) {
    CIMProperty* found = params.getArgumentByName(l.name);
    ASSERT_EQ(found != nullptr, l.value >= 0) << l.name;
    if (found) {
      EXPECT_EQ(found->getUint32Value().m_data.at(0), static_cast<unsigned>(l.value)) << l.name;
    }
  }

  // The pointer reaches into the list; copies are independent.
  params.getArgumentByName("Mode")->mutableUint32Value().m_data[0] = 9;
  CIMMethodParam copy(params);
  CIMMethodParam assigned;
  // Filled beforehand so that assignment has something to replace; a kept "Stale" would show up in
  // the joined names below.
  assigned.addArgument(arg("Stale", 0));
  assigned = params;
  params.clearArgument();
  EXPECT_EQ(params.getArgumentCount(), 0u);
  EXPECT_EQ(copy.getArgument(1).getUint32Value().m_data.at(0), 9u);
  EXPECT_EQ(assigned.toString(), "SizeModeSize");
}
