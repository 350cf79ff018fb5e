// Element types added to an SES-2 enclosure's pages: the configuration page
// counts and lists their type headers after the slots', the status page
// holds an overall element and the elements of each after the slots', and
// both pages announce their new lengths. The slots' additional element
// status is left as it was.

#include <gtest/gtest.h>

#include "sim/enclosures_sas/SimSesParts.h"
#include "sim/enclosures_sas/SimSesSlots.h"

namespace transporttest {
namespace {

using namespace STORLIB_NS::rezsim;

size_t bodyLength(const std::vector<uint8_t>& page) { return static_cast<size_t>(page[2]) << 8 | page[3]; }

TEST(SimSesParts, TypesFollowTheSlotsInBothPages) {
  std::map<uint8_t, std::vector<uint8_t>> pages =
      simSesSlotPages(kSimSesLogicalId, kSimSesExpanderAddress, {0x5000C50000A00000ull, 0, 0x5000C50000A00002ull});
  const std::vector<uint8_t> additional = pages.at(0x0A);
  simAddSesParts(pages, {{3, 2}, {4, 1}});

  const std::vector<uint8_t>& configuration = pages.at(0x01);
  EXPECT_EQ(bodyLength(configuration), configuration.size() - 4);
  constexpr size_t kHeaders = 8 + 4 + 44;  // page header, generation, enclosure descriptor
  EXPECT_EQ(configuration[8 + 2], 4);      // slots, cooling, sensors, the enclosure
  ASSERT_GE(configuration.size(), kHeaders + 16);
  const std::vector<uint8_t> headers(configuration.begin() + kHeaders, configuration.begin() + kHeaders + 16);
  EXPECT_EQ(headers, (std::vector<uint8_t>{0x17, 3, 0, 0, 3, 2, 0, 0, 4, 1, 0, 0, 0x0E, 1, 0, 0}));

  const std::vector<uint8_t>& status = pages.at(0x02);
  EXPECT_EQ(bodyLength(status), status.size() - 4);
  // Generation, then per type its overall element and its elements.
  const size_t elements = 4 * ((1 + 3) + (1 + 2) + (1 + 1) + (1 + 1));
  ASSERT_EQ(status.size(), 8 + elements);
  const size_t cooling = 8 + 4 * (1 + 3);
  EXPECT_EQ(std::vector<uint8_t>(status.begin() + static_cast<long>(cooling), status.begin() + static_cast<long>(cooling) + 12),
            (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(status[status.size() - 4], 1);  // the enclosure element, still last
  EXPECT_EQ(pages.at(0x0A), additional);
}

}  // namespace
}  // namespace transporttest
