// The cache's duplicate rule through its index: which instances a type
// refuses, which one a copy keeps and in what order, and the index following
// the lists when they change otherwise than by adds.
#include "CIM_Providers/access/cache/DuplicateIndex.h"

#include <functional>

#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

CIMProperty text(const std::string& name, const std::string& value, bool key = true) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), key, PDT_STRING, false);
}
CIMProperty texts(const std::string& name, const std::vector<std::string>& values) {
  return CIMProperty(name, CIMValue<std::string>(values, true, false), true, PDT_STRING_ARRAY, false);
}
CIMProperty number16(const std::string& name, unsigned short value) {
  return CIMProperty(name, CIMValue<unsigned short>(value, false, false), true, PDT_UINT16, false);
}
CIMProperty number32(const std::string& name, unsigned int value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), true, PDT_UINT32, false);
}
CIMProperty stamp(const std::string& name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_DATETIME, false);
}
CIMProperty reference(const std::string& name, const std::string& target) {
  CIMObjectPath path("", "root/x", "QEL_Target", {text("Name", target)});
  return CIMProperty(name, CIMValue<CIMObjectPath>(path, false, false), true, PDT_REFERENCE, false);
}

CIMInstance instanceOf(std::initializer_list<CIMProperty> properties) {
  CIMInstance instance;
  for (const CIMProperty& property : properties) instance.addProperty(property);
  return instance;
}

struct DuplicateCase {
  const char* what;
  std::vector<CIMInstance> stored;
  CIMInstance offered;
  bool refused;
};

TEST(DuplicateIndex, RefusesExactlyWhatAStoredInstanceHolds) {
  const CIMInstance drive7 = instanceOf({text("DeviceID", "7"), text("Name", "disk", false)});
  const std::vector<DuplicateCase> cases = {
      {"equal key", {drive7}, instanceOf({text("DeviceID", "7"), text("Name", "other", false)}), true},
      {"one of two keys differs", {instanceOf({text("A", "1"), text("B", "2")})},
       instanceOf({text("A", "1"), text("B", "3")}), false},
      {"other key value", {drive7}, instanceOf({text("DeviceID", "8")}), false},
      {"no key at all", {drive7}, instanceOf({text("Name", "x", false)}), true},
      {"name stored, not as a key", {instanceOf({text("DeviceID", "7", false)})}, instanceOf({text("DeviceID", "7")}),
       false},
      {"stored has more keys", {instanceOf({text("A", "1"), text("B", "2")})}, instanceOf({text("B", "2")}), true},
      {"offered has more keys", {instanceOf({text("A", "1")})}, instanceOf({text("A", "1"), text("B", "2")}), false},
      {"same number, other type", {instanceOf({number16("N", 5)})}, instanceOf({number32("N", 5)}), false},
      {"equal lists", {instanceOf({texts("L", {"a", "b"})})}, instanceOf({texts("L", {"a", "b"})}), true},
      {"list in other order", {instanceOf({texts("L", {"a", "b"})})}, instanceOf({texts("L", {"b", "a"})}), false},
      {"date-times never equal", {instanceOf({stamp("T", "20150307140509.000000+000")})},
       instanceOf({stamp("T", "20150307140509.000000+000")}), false},
      {"equal references", {instanceOf({reference("R", "x")})}, instanceOf({reference("R", "x")}), true},
      {"other reference", {instanceOf({reference("R", "x")}), instanceOf({reference("R", "y")})},
       instanceOf({reference("R", "z")}), false},
      {"found past other shapes", {instanceOf({text("A", "1")}), drive7, instanceOf({number16("N", 5)})},
       instanceOf({text("DeviceID", "7")}), true},
  };
  for (const DuplicateCase& c : cases) {
    std::vector<CIMInstance> stored;
    DuplicateIndex index;
    for (const CIMInstance& instance : c.stored) {
      stored.push_back(instance);
      index.appended(stored);
    }
    EXPECT_EQ(index.holds(stored, c.offered), c.refused) << c.what;
  }
}

// Instances of two key shapes (a text and a number key, with the same ids),
// and now and then repeats of earlier ones with other non-key values: the
// copy keeps each first instance, in the order of the source, and no repeat.
TEST_F(CacheTest, ACopyKeepsTheFirstOfEachDuplicateInSourceOrder) {
  std::vector<CIMInstance> source;
  std::vector<std::string> expected;
  auto push = [&](CIMInstance instance, bool kept) {
    if (kept) expected.push_back(firstString(*instance.getPropertyByName("Seen")));
    source.push_back(std::move(instance));
  };
  for (unsigned k = 0; k < 300; ++k) {
    push(instanceOf({text("DeviceID", std::to_string(k)), text("Seen", "a" + std::to_string(k), false)}), true);
    push(instanceOf({number32("Slot", k), text("Seen", "b" + std::to_string(k), false)}), true);
    if (k % 4 != 3) continue;
    push(instanceOf({text("DeviceID", std::to_string(k / 2)), text("Seen", "again a", false)}), false);
    push(instanceOf({number32("Slot", k - 3), text("Seen", "again b", false)}), false);
  }
  // Adds would refuse the repeats; a swapped-in list carries them.
  QelCacheManager& building = buildingSide();  // marked latest
  building.swapObjectInstance(QEL_OBJ_PHYSICAL_DEVICE, source);
  QelCacheManager::copyNewCachetoOldCache();

  std::vector<CIMInstance> copied;
  ASSERT_EQ(readingSide().getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "", {}, false, copied), 0u);
  std::vector<std::string> kept;
  for (CIMInstance& instance : copied) kept.push_back(firstString(*instance.getPropertyByName("Seen")));
  EXPECT_EQ(kept, expected);
  EXPECT_TRUE(log.has(LogCapture::error("QEL_CM_ENTRY_ALREADY_EXIST--Device Type:: 0")));
}

TEST_F(CacheTest, AddsAfterAModifyDeleteOrSwapMeetTheChangedList) {
  QelCacheManager& side = readingSide();
  for (const char* id : {"1", "2", "3"}) {
    CIMInstance instance = instanceOf({text("DeviceID", id)});
    ASSERT_EQ(side.addObjInstance(QEL_OBJ_PHYSICAL_DEVICE, instance), 0u);
  }
  // A modified key value is what a later add meets.
  std::vector<CIMProperty> keys = {text("DeviceID", "1")};
  std::vector<CIMProperty> values = {text("DeviceID", "9")};
  ASSERT_EQ(side.modifyObjectInstance(QEL_OBJ_PHYSICAL_DEVICE, keys, values), 0u);
  CIMInstance nine = instanceOf({text("DeviceID", "9")});
  EXPECT_EQ(side.addObjInstance(QEL_OBJ_PHYSICAL_DEVICE, nine), 2u);

  // A deleted instance may come back; the others stay refused.
  keys = {text("DeviceID", "2")};
  ASSERT_EQ(side.deleteObjectInstance(QEL_OBJ_PHYSICAL_DEVICE, keys), 0u);
  CIMInstance two = instanceOf({text("DeviceID", "2")});
  CIMInstance three = instanceOf({text("DeviceID", "3")});
  EXPECT_EQ(side.addObjInstance(QEL_OBJ_PHYSICAL_DEVICE, three), 2u);
  EXPECT_EQ(side.addObjInstance(QEL_OBJ_PHYSICAL_DEVICE, two), 0u);

  // A swapped-in list is what the next add meets.
  std::vector<CIMInstance> replaced(1, instanceOf({text("DeviceID", "5")}));
  ASSERT_EQ(side.swapObjectInstance(QEL_OBJ_PHYSICAL_DEVICE, replaced), 0u);
  EXPECT_EQ(side.addObjInstance(QEL_OBJ_PHYSICAL_DEVICE, two), 0u);
  CIMInstance five = instanceOf({text("DeviceID", "5")});
  EXPECT_EQ(side.addObjInstance(QEL_OBJ_PHYSICAL_DEVICE, five), 2u);
}

// A list that only grew by adds is known to hold no repeat, and a copy shares
// it without a search. A modify or a swap that leaves a repeat in it, here on
// the building side's copy of a list the reading side shares, makes the next
// copy search it again and leave the repeat out.
TEST_F(CacheTest, AListGivenARepeatByAModifyOrSwapIsSearchedAgainByTheCopy) {
  const auto seen = [](const char* id, const char* mark) {
    return instanceOf({text("DeviceID", id), text("Seen", mark, false)});
  };
  struct Case {
    const char* what;
    std::function<uint32_t(QelCacheManager&)> repeat;
  };
  const Case cases[] = {
      {"modify", [](QelCacheManager& side) {
         // The first instance now holds the second one's key.
         std::vector<CIMProperty> keys = {text("DeviceID", "1")};
         std::vector<CIMProperty> values = {text("DeviceID", "2")};
         return side.modifyObjectInstance(QEL_OBJ_PHYSICAL_DEVICE, keys, values);
       }},
      {"swap", [&seen](QelCacheManager& side) {
         std::vector<CIMInstance> repeated = {seen("1", "first"), seen("1", "second")};
         return side.swapObjectInstance(QEL_OBJ_PHYSICAL_DEVICE, repeated);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    readingSide().flushCache();
    buildingSide().flushCache();
    log.reset();
    for (CIMInstance instance : {seen("1", "first"), seen("2", "second")})
      ASSERT_EQ(buildingSide().addObjInstance(QEL_OBJ_PHYSICAL_DEVICE, instance), 0u);
    QelCacheManager::copyNewCachetoOldCache();

    ASSERT_EQ(c.repeat(buildingSide()), 0u);
    QelCacheManager::copyNewCachetoOldCache();

    std::vector<CIMInstance> copied;
    ASSERT_EQ(readingSide().getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "", {}, false, copied), 0u);
    std::vector<std::string> kept;
    for (CIMInstance& instance : copied) kept.push_back(firstString(*instance.getPropertyByName("Seen")));
    EXPECT_EQ(kept, std::vector<std::string>{"first"});
    EXPECT_TRUE(log.has(LogCapture::error("QEL_CM_ENTRY_ALREADY_EXIST--Device Type:: 0")));
  }
}

}  // namespace
}  // namespace accesstest
