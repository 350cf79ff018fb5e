// Deleting several logical drives in one controller command: which drives
// each force option lets through, the ID limit, the whole-controller form,
// and the lists handed back.

#include <algorithm>

#include "tests/RaidModel/Implementation/Qel/ConfigChangeFixture.h"

namespace qeltest {
namespace {

class QelDeleteLogicalTest : public ConfigChangeTest {
 protected:
  // Three mirrors on drive pairs (each at the start given, in blocks), read
  // back into the tree.
  std::vector<uint32_t> threeMirrors(unsigned long long start = 128) {
    std::vector<uint32_t> numbers;
    for (uint32_t pair = 0; pair < 3; ++pair) {
      LogicalDriveSpec spec = request(1, {{2 * pair, 0}, {2 * pair + 1, 0}}, start);
      spec.initMethod = 4;
      numbers.push_back(created(spec));
    }
    rebuild();
    return numbers;
  }
  // The drive's mount-point text (null: none) and partition flag.
  void mount(uint32_t number, const char* text, bool partition) {
    QelBasicLogicalDrive* drive = logicalDrive(number);
    ASSERT_NE(nullptr, drive);
    drive->unixmountpoint.reset();
    if (text != nullptr) {
      drive->unixmountpoint.reset(new char[LogicalDrive::kUnixMountPointSize]());
      strncpy(drive->unixmountpoint.get(), text, LogicalDrive::kUnixMountPointSize - 1);
    }
    drive->hasPartition = EnumLogicalDriveHasPartition(partition ? 1 : 0);
  }
  // Which of the numbers the controller still holds.
  std::vector<uint32_t> remaining(const std::vector<uint32_t>& numbers) {
    std::vector<uint32_t> out;
    for (uint32_t n : numbers) {
      if (simContainer(n) != nullptr) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(QelDeleteLogicalTest, ForceOptionsDecideWhichDrivesGo) {
  struct Mount {
    const char* text;
    bool partition;
  };
  struct Case {
    const char* what;
    int force;
    bool deleteAll;
    std::vector<unsigned int> ids;  // indexes of the three drives; 7 names no drive
    Mount mounts[3];
    int code;
    int apiStatus;
    std::vector<unsigned int> kept;       // indexes handed back
    std::vector<unsigned int> remaining;  // indexes the controller still holds
  };
  const Case cases[] = {
      {"any drive goes", 0, false, {0, 1}, {{"empty", true}, {"/data", true}, {"none", false}}, 0, 0, {}, {2}},
      {"unmounted only",
       1,
       false,
       {0, 1, 2},
       {{"empty", true}, {"/data", false}, {nullptr, false}},
       0,
       0,
       {0, 1},
       {0, 1}},
      {"unknown or none without a partition", 1, false, {0, 1}, {{"unknown", false}, {"none", false}, {"x", false}}, 0,
       0, {}, {2}},
      {"everything refused", 1, false, {0, 7}, {{"/a", false}, {"/b", false}, {"/c", false}}, -5, 711, {}, {0, 1, 2}},
      {"bad force option", 2, false, {0, 1}, {{"none", false}, {"none", false}, {"none", false}}, -5, 712, {0, 1},
       {0, 1, 2}},
      {"the whole controller", 0, true, {7}, {{"/a", true}, {"/b", true}, {"/c", true}}, 0, 0, {}, {}},
  };
  unsigned long long start = 128;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case on fresh space; what earlier cases left stays.
    const std::vector<uint32_t> numbers = threeMirrors(start);
    start += 0x10000;
    ASSERT_EQ(3u, numbers.size());
    for (uint32_t i = 0; i < 3; ++i) mount(numbers[i], c.mounts[i].text, c.mounts[i].partition);
    auto idOf = [&](unsigned int index) { return index < 3 ? numbers[index] : 40 + index; };
    std::vector<unsigned int> ids;
    for (unsigned int index : c.ids) ids.push_back(idOf(index));
    const Ret ret = adapter_->deleteMultipleLogicalDrives(ids, EnumDeleteAllLDForceOption(c.force), c.deleteAll);
    EXPECT_EQ(c.code, ret.getReturn());
    EXPECT_EQ(c.apiStatus, ret.getAPIReturn());
    std::vector<unsigned int> kept;
    for (unsigned int index : c.kept) kept.push_back(idOf(index));
    EXPECT_EQ(kept, ids);
    std::vector<uint32_t> left;
    for (unsigned int index : c.remaining) left.push_back(numbers[index]);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, remaining(numbers));
  }
}

TEST_F(QelDeleteLogicalTest, DrivesAtOrAboveTheLimitAndMissingFeatureAreRefused) {
  const std::vector<uint32_t> numbers = threeMirrors();
  const uint32_t highest = *std::max_element(numbers.begin(), numbers.end());
  adapter_->maxTopLevelLogicalDrives = highest;  // the highest-numbered drive is out of reach
  std::vector<unsigned int> ids(numbers.begin(), numbers.end());
  EXPECT_EQ(0, adapter_->deleteMultipleLogicalDrives(ids, EnumDeleteAllLDForceOption(0), false).getReturn());
  EXPECT_EQ(std::vector<unsigned int>{highest}, ids);
  EXPECT_EQ(std::vector<uint32_t>{highest}, remaining(numbers));

  adapter_->setFeature(FeatureEnum(308), 0);
  const Ret off = adapter_->deleteMultipleLogicalDrives(ids, EnumDeleteAllLDForceOption(0), false);
  EXPECT_EQ(-1, off.getReturn());
  EXPECT_NE(std::string::npos, errorLog().find("FeatDeleteContainerAll is not supported on this controller."));
}

}  // namespace
}  // namespace qeltest
