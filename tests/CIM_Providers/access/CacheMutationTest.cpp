// Adding, deleting, modifying and swapping cached instances.
#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

// Looks one controller up by its CSName key and gives its ready-drive count. A lookup that finds
// none, or more than one, gives 0, which stands apart from the 4 that controllerInstance stores.
unsigned short readyDrives(QelCacheManager& side, unsigned controller) {
  std::vector<CIMInstance> out;
  side.getRepositoryObject(QEL_OBJ_CONTROLLER, "", {keyOf("CSName", "qelController_" + std::to_string(controller))},
                           false, out);
  if (out.size() != 1) return 0;
  return out[0].getPropertyByName("CSNoOfReadyDrives")->getUint16Value().m_data.at(0);
}

// ASSERT_EQ returns from the function it stands in, so a refused add ends this helper but not the
// calling test, which then runs on with fewer controllers.
void addControllers(std::initializer_list<unsigned> controllers) {
  for (unsigned n : controllers) {
    rezCIMInstanceWrapper controller = controllerInstance(n);
    ASSERT_EQ(readingSide().addObjInstance(QEL_OBJ_CONTROLLER, controller), 0u);
  }
}

// A non-key property, so it can serve as a value to store but not to select an instance. Name and
// type match what controllerInstance adds.
CIMProperty readyDrivesValue(unsigned short value) {
  return CIMProperty("CSNoOfReadyDrives", CIMValue<unsigned short>(value, false, false), false, PDT_UINT16, false);
}

TEST_F(CacheTest, DuplicateAddIsRefused) {
  rezCIMInstanceWrapper controller = controllerInstance(1);
  EXPECT_EQ(readingSide().addObjInstance(QEL_OBJ_CONTROLLER, controller), 0u);
  // The same key values again give code 2, and the logged line ends in the numeric object type, 1
  // for controllers.
  EXPECT_EQ(readingSide().addObjInstance(QEL_OBJ_CONTROLLER, controller), 2u);
  EXPECT_TRUE(log.has(LogCapture::error("QEL_CM_ENTRY_ALREADY_EXIST--Device Type:: 1")));
  // An instance without key properties duplicates the first stored one.
  CIMInstance keyless;
  EXPECT_EQ(readingSide().addObjInstance(QEL_OBJ_CONTROLLER, keyless), 2u);
}

TEST_F(CacheTest, ADiscardedInstanceIsStoredAsItsCopyWouldBe) {
  QelCacheManager& side = readingSide();
  CIMInstance kept = controllerInstance(1);
  ASSERT_EQ(side.addObjInstance(QEL_OBJ_CONTROLLER, kept), 0u);
  std::vector<CIMInstance> byCopy;
  ASSERT_EQ(side.getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, byCopy), 0u);
  // Without this flush the next add would meet the same keys and be refused with 2. byCopy was
  // filled beforehand and serves as the reference from here on.
  side.flushCache();

  EXPECT_EQ(side.addObjInstance(QEL_OBJ_CONTROLLER, CIMInstance(controllerInstance(1))), 0u);
  std::vector<CIMInstance> byMove;
  ASSERT_EQ(side.getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, byMove), 0u);
  ASSERT_EQ(byMove.size(), 1u);
  EXPECT_EQ(byMove[0].getPath().toString(), byCopy[0].getPath().toString());
  EXPECT_EQ(readyDrives(side, 1), 4u);
  // Must stop the test on a mismatch, because the loop below uses one index for both instances.
  ASSERT_EQ(byMove[0].getPropertyCount(), byCopy[0].getPropertyCount());
  for (uint32_t i = 0; i < byMove[0].getPropertyCount(); ++i) {
    // The second operand lets through a property whose equals fails even against itself, since no
    // copy of it could ever compare equal. Those that do equal themselves must match.
    EXPECT_TRUE(byMove[0].getProperty(i).equals(byCopy[0].getProperty(i)) ||
                !byCopy[0].getProperty(i).equals(byCopy[0].getProperty(i)))
        << byCopy[0].getProperty(i).getName();
  }

  // A discarded duplicate is refused as a kept one is.
  log.reset();
  EXPECT_EQ(side.addObjInstance(QEL_OBJ_CONTROLLER, CIMInstance(controllerInstance(1))), 2u);
  EXPECT_TRUE(log.has(LogCapture::error("QEL_CM_ENTRY_ALREADY_EXIST--Device Type:: 1")));
  EXPECT_EQ(countOf(side, 1), 1u);
}

TEST_F(CacheTest, KeyedDeleteRemovesTheFirstMatchAndAnEmptyListTheType) {
  addControllers({1, 2});
  // Both controllers carry this creation class name, so the key list matches two instances. Just
  // the first added goes, which leaves qelController_2.
  std::vector<CIMProperty> bothMatch = {keyOf("CSCreationClassName", "QEL_ControllerComputerSystem")};
  EXPECT_EQ(readingSide().deleteObjectInstance(QEL_OBJ_CONTROLLER, bothMatch), 0u);
  std::vector<CIMInstance> out;
  ASSERT_EQ(readingSide().getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, out), 0u);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(firstString(*out[0].getPropertyByName("CSName")), "qelController_2");

  std::vector<CIMProperty> other = {keyOf("CSName", "qelController_7")};
  EXPECT_EQ(readingSide().deleteObjectInstance(QEL_OBJ_CONTROLLER, other), 1u);
  EXPECT_TRUE(log.has(LogCapture::error("QEL_CM_ENTRY_NOT_EXISTS--Device Type:: 1")));

  std::vector<CIMProperty> none;
  // With no keys the type's whole entry goes, not only its instances: the lookup and the second
  // delete both answer 3 for an absent type, where an unmatched key gave 1.
  EXPECT_EQ(readingSide().deleteObjectInstance(QEL_OBJ_CONTROLLER, none), 0u);
  EXPECT_EQ(readingSide().getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, out), 3u);
  EXPECT_EQ(readingSide().deleteObjectInstance(QEL_OBJ_CONTROLLER, none), 3u);
}

TEST_F(CacheTest, ModifyChangesMatchingInstancesAndStopsAtAMissingProperty) {
  addControllers({1, 2});
  std::vector<CIMProperty> first = {keyOf("CSName", "qelController_1")};
  std::vector<CIMProperty> values = {readyDrivesValue(9)};
  EXPECT_EQ(readingSide().modifyObjectInstance(QEL_OBJ_CONTROLLER, first, values), 0u);
  EXPECT_EQ(readyDrives(readingSide(), 1), 9);
  EXPECT_EQ(readyDrives(readingSide(), 2), 4);

  // Values are applied in list order with no rollback. The count goes from 9 to 11 before CSNoSuch
  // fails, so the call returns 1 and the 11 stays.
  std::vector<CIMProperty> partly = {readyDrivesValue(11),
                                     CIMProperty("CSNoSuch", CIMValue<unsigned short>(1, false, false), false,
                                                 PDT_UINT16, false)};
  EXPECT_EQ(readingSide().modifyObjectInstance(QEL_OBJ_CONTROLLER, first, partly), 1u);
  EXPECT_TRUE(log.has(LogCapture::error("QEL_CM_ENTRY_NOT_EXISTS mod prop not found")));
  EXPECT_EQ(readyDrives(readingSide(), 1), 11);

  std::vector<CIMProperty> nobody = {keyOf("CSName", "qelController_5")};
  // An unmatched key gives the same code 1 as a missing property, so the log text is what tells
  // the two apart. A type with nothing stored gives 3 instead.
  EXPECT_EQ(readingSide().modifyObjectInstance(QEL_OBJ_CONTROLLER, nobody, values), 1u);
  EXPECT_TRUE(log.has(LogCapture::error("QEL_CM_ENTRY_NOT_EXISTS Key don't matched")));
  EXPECT_EQ(readingSide().modifyObjectInstance(typeOf(9), nobody, values), 3u);
}

TEST_F(CacheTest, SwapExchangesTheStoredList) {
  // Both instances have the key 0_1. A swap takes the list as it is, without the duplicate check
  // of addObjInstance, so two instances go in and the next swap hands two back.
  std::vector<CIMInstance> first = {logicalDriveInstance("0_1", 1), logicalDriveInstance("0_1", 2)};
  EXPECT_EQ(readingSide().swapObjectInstance(QEL_OBJ_CONCRETE_POOL, first), 0u);
  EXPECT_EQ(first.size(), 2u);  // an absent type receives a copy
  std::vector<CIMInstance> second = {logicalDriveInstance("0_2", 3)};
  EXPECT_EQ(readingSide().swapObjectInstance(QEL_OBJ_CONCRETE_POOL, second), 0u);
  EXPECT_EQ(second.size(), 2u);
  EXPECT_TRUE(log.has(LogCapture::trace("ENTER:: swapObjectInstance")));
  EXPECT_TRUE(log.has(LogCapture::trace("EXIT:: swapObjectInstance")));
}

TEST(CacheText, RemWhiteSpacesTrimsOuterBlanksOfAnyLength) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {{"  a b ", "a b"}, {"", ""}, {"   ", ""}, {"x", "x"},
               {"  " + std::string(60, 'y') + " z  ", std::string(60, 'y') + " z"}};
  for (const Case& c : cases) {
    // The function edits the text in place, so each case needs a writable, terminated buffer of
    // its own.
    std::vector<char> text(c.in.begin(), c.in.end());
    text.push_back('\0');
    // The result starts at the buffer's own first character, so leading blanks are removed by
    // moving the text, not by returning a later address. A null pointer comes back as null.
    EXPECT_EQ(remWhiteSpaces(text.data()), text.data());
    EXPECT_EQ(std::string(text.data()), c.out);
  }
  EXPECT_EQ(remWhiteSpaces(nullptr), nullptr);
}

TEST(CacheCompare, ReportsPropertiesTheOldInstanceLacksOrHoldsOtherwise) {
  rezCIMInstanceWrapper oldOne = controllerInstance(1);
  rezCIMInstanceWrapper newOne = controllerInstance(1);
  // Starts with a leftover entry, so the empty list below shows that the comparison clears its
  // output even when it finds no difference.
  std::vector<CIMProperty> changed = {readyDrivesValue(1)};
  EXPECT_FALSE(ComapreObjectInstance(oldOne, newOne, changed));
  EXPECT_TRUE(changed.empty());
  newOne.rezAddProp<unsigned int>("CSExtra", 5, false, false);
  // A property that only the old instance has is not reported: the check runs over the new
  // instance's properties, and CSExtra is the single entry.
  oldOne.rezAddProp<unsigned int>("CSOnlyOld", 5, false, false);
  EXPECT_TRUE(ComapreObjectInstance(oldOne, newOne, changed));
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].getName(), "CSExtra");
  CIMInstance empty;
  // Against an empty old instance each property of the new one counts as changed. The CSExtra
  // entry of the previous call is not kept, or the size would be one too high.
  EXPECT_TRUE(ComapreObjectInstance(empty, newOne, changed));
  EXPECT_EQ(changed.size(), newOne.getPropertyCount());
}

}  // namespace
}  // namespace accesstest
