// The strict reader of method targets and arguments: each key and argument
// is read, reported absent, or refused; never read loosely into a default.
#include <gtest/gtest.h>

#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"

namespace accesstest {
namespace {

using namespace qel::cim::access;

// The class name is one that no routine serves: the readers go by the key alone.
CIMObjectPath pathWith(const std::string& key, const std::string& value) {
  return CIMObjectPath("", "root/kyv/qel/smi_15", "QEL_Any",
                       {CIMProperty(key, CIMValue<std::string>(value, false, false), true, PDT_STRING, true)});
}

TEST(RoutineArgumentsTest, ControllerKeyIsDecimalWithinSixteenBits) {
  struct Case {
    const char* value;
    uint32_t result;
    uint16_t controller;
  };
  // Only the exact prefix followed by plain decimal digits is accepted. 65535 is the largest
  // 16-bit value; 65536 must be refused, since cut to 16 bits it would become 0 and name another
  // controller. Signs, blanks, hexadecimal and trailing characters are refused as well.
  const Case cases[] = {
      {"qelController_0", 0, 0},      {"qelController_65535", 0, 65535}, {"qelController_7", 0, 7},
      {"qelController_65536", 4, 0},  {"qelController_-1", 4, 0},        {"qelController_", 4, 0},
      {"qelController_1x", 4, 0},     {"qelController_ 1", 4, 0},        {"qelController_0x10", 4, 0},
      {"qelController", 4, 0},        {"", 4, 0},                         {"qelController_1_2", 4, 0},
  };
  for (const Case& c : cases) {
    // 999 is a marker: a refused key must leave the caller's variable as it was.
    uint16_t controller = 999;
    EXPECT_EQ(readControllerKey(pathWith("CSName", c.value), controller), c.result) << c.value;
    EXPECT_EQ(controller, c.result == 0 ? c.controller : 999) << c.value;
  }
}

TEST(RoutineArgumentsTest, MissingKeyIsNotFoundAndOnlyReadOnlyRoutinesDefaultToControllerZero) {
  const CIMObjectPath other = pathWith("Name", "qelController_3");
  uint16_t controller = 999;
  EXPECT_EQ(readControllerKey(other, controller), 13u);
  EXPECT_EQ(controller, 999);
  // Only an absent key falls back to controller 0. A key that is present but malformed is still
  // refused, as the next read shows, so a mistyped name cannot end up at controller 0.
  EXPECT_EQ(readControllerKeyOrZero(other, controller), 0u);
  EXPECT_EQ(controller, 0);
  // Puts the marker back, because the successful read above stored 0.
  controller = 999;
  EXPECT_EQ(readControllerKeyOrZero(pathWith("CSName", "qelController_x"), controller), 4u);
  EXPECT_EQ(controller, 999);

  // A negative marker that no accepted key can produce, so a field written during a refusal would
  // show.
  _vdiskIdf drive{-7, -7};
  EXPECT_EQ(readLogicalDriveKey(other, drive), 13u);
  _pdiskIdf device{-7, -7, -7};
  EXPECT_EQ(readDeviceKey(other, device), 13u);
  uint32_t task = 0;
  EXPECT_EQ(readJobKey(other, controller, task), 13u);

  // Case matters for key names as for values.
  EXPECT_EQ(readLogicalDriveKey(pathWith("spinstanceid", "0_1"), drive), 13u);
  EXPECT_EQ(drive.adapterId, -7);
}

TEST(RoutineArgumentsTest, IdentifierKeysNeedEveryFieldInRange) {
  struct Case {
    const char* key;
    const char* value;
    uint32_t result;
  };
  // The limits differ by field: a controller ends at 65535, a logical drive at 2147483647, the
  // largest signed 32-bit value, and a job's task at 4294967295, the largest unsigned one. The
  // number of fields must match exactly, and an empty field, as in "1__17", is refused, not read
  // as 0.
  const Case cases[] = {
      {"SPInstanceID", "0_1", 0},          {"SPInstanceID", "65535_2147483647", 0}, {"SPInstanceID", "0_x", 4},
      {"SPInstanceID", "65536_1", 4},      {"SPInstanceID", "0_2147483648", 4},     {"SPInstanceID", "0_1_2", 4},
      {"SPInstanceID", "0", 4},            {"SPInstanceID", "_1", 4},               {"SPInstanceID", "0_+1", 4},
      {"DDDeviceID", "1_0_17", 0},         {"DDDeviceID", "1_0", 4},                {"DDDeviceID", "1_0_17_4", 4},
      {"DDDeviceID", "70000_0_1", 4},      {"DDDeviceID", "1__17", 4},              {"InstanceID", "2_4294967295", 0},
      {"InstanceID", "2_4294967296", 4},   {"InstanceID", "2", 4},
  };
  for (const Case& c : cases) {
    const CIMObjectPath path = pathWith(c.key, c.value);
    _vdiskIdf drive;
    _pdiskIdf device;
    uint16_t controller = 0;
    uint32_t task = 0;
    // Made a std::string so that the comparisons below compare text and not pointers.
    const std::string key = c.key;
    const uint32_t result = key == "SPInstanceID" ? readLogicalDriveKey(path, drive)
                            : key == "DDDeviceID" ? readDeviceKey(path, device)
                                                  : readJobKey(path, controller, task);
    EXPECT_EQ(result, c.result) << c.key << "=" << c.value;
  }
  _vdiskIdf drive;
  // Each field gets a different number, so that two fields stored the wrong way round would be
  // noticed.
  ASSERT_EQ(readLogicalDriveKey(pathWith("SPInstanceID", "3_12"), drive), 0u);
  EXPECT_EQ(drive.adapterId, 3);
  EXPECT_EQ(drive.logicalDriveId, 12);
  _pdiskIdf device;
  ASSERT_EQ(readDeviceKey(pathWith("DDDeviceID", "1_2_33"), device), 0u);
  EXPECT_EQ(device.adapterId, 1);
  EXPECT_EQ(device.channelId, 2);
  EXPECT_EQ(device.deviceId, 33);
}

TEST(RoutineArgumentsTest, KeyOfAnotherTypeOrWithoutValueIsRefused) {
  // Here the key is present under the right name, so the answer is 4 for a bad value and not 13
  // for a missing key. The first path holds a number where text is needed, the second a value with
  // nothing in it.
  CIMObjectPath numeric("", "", "QEL_Any",
                        {CIMProperty("SPInstanceID", CIMValue<unsigned int>(1u, false, false), true, PDT_UINT32, true)});
  CIMObjectPath empty("", "", "QEL_Any",
                      {CIMProperty("SPInstanceID", CIMValue<std::string>(), true, PDT_STRING, true)});
  _vdiskIdf drive;
  EXPECT_EQ(readLogicalDriveKey(numeric, drive), 4u);
  EXPECT_EQ(readLogicalDriveKey(empty, drive), 4u);
}

TEST(RoutineArgumentsTest, ArgumentsAreReadOnlyWithTheirTypeAndAValue) {
  CIMMethodParam in;
  in.addArgument(CIMProperty("TaskPriority", CIMValue<unsigned short>(2, false, false), false, PDT_UINT16, false));
  // A second argument of the same name, with another value, shows which of the two is read.
  in.addArgument(CIMProperty("TaskPriority", CIMValue<unsigned short>(9, false, false), false, PDT_UINT16, false));
  in.addArgument(CIMProperty("AsText", CIMValue<std::string>("2", false, false), false, PDT_STRING, false));
  in.addArgument(CIMProperty("Empty", CIMValue<unsigned short>(), false, PDT_UINT16, false));
  in.addArgument(CIMProperty("bFix", CIMValue<bool>(true, false, false), false, PDT_BOOLEAN, false));
  in.addArgument(CIMProperty("Count", CIMValue<unsigned int>(70000u, false, false), false, PDT_UINT32, false));

  uint16_t priority = 0;
  EXPECT_EQ(readUint16Argument(in, "TaskPriority", priority), ArgumentRead::Found);
  EXPECT_EQ(priority, 2) << "the first argument of a name counts";
  // Reset so that the 2 expected below can only come from the second read.
  priority = 0;
  EXPECT_EQ(readUint16Argument(in, "taskpriority", priority), ArgumentRead::Found) << "names compare without case";
  EXPECT_EQ(priority, 2);
  EXPECT_EQ(readUint16Argument(in, "AsText", priority), ArgumentRead::Refused);
  EXPECT_EQ(readUint16Argument(in, "Empty", priority), ArgumentRead::Refused);
  // Refused for its type, without conversion: 70000 cut to 16 bits would have become 4464.
  EXPECT_EQ(readUint16Argument(in, "Count", priority), ArgumentRead::Refused);
  // Still the 2 read earlier, so none of the three refusals touched the caller's variable.
  EXPECT_EQ(priority, 2);
  bool fix = false;
  EXPECT_EQ(readBoolArgument(in, "bFix", fix), ArgumentRead::Found);
  EXPECT_TRUE(fix);
  uint32_t count = 0;
  EXPECT_EQ(readUint32Argument(in, "Count", count), ArgumentRead::Found);
  EXPECT_EQ(count, 70000u);
  std::string text;
  EXPECT_EQ(readStringArgument(in, "AsText", text), ArgumentRead::Found);
  EXPECT_EQ(text, "2");

  // requireArgument takes the reader as a parameter and turns its three outcomes into two codes:
  // found gives 0, while absent and refused both give 4.
  EXPECT_EQ(requireArgument(readUint16Argument, in, "TaskPriority", "Task Priority", priority), 0u);
  EXPECT_EQ(requireArgument(readUint16Argument, in, "Missing", "Task Priority", priority), 4u);
  EXPECT_EQ(requireArgument(readUint16Argument, in, "AsText", "Task Priority", priority), 4u);
}

// A null argument holds a zero that no client gave (read as it stands, a
// null PoolID would name logical drive 0): it is no value. Only a type refusal is noted for
// the adapter's "type mismatch", the first of a call.
TEST(RoutineArgumentsTest, NullArgumentsAreRefusedAndOnlyAnotherTypeIsNoted) {
  CIMMethodParam in;
  // The last flag of the value marks it as null, although the type is the right one and a zero is
  // stored with it.
  in.addArgument(CIMProperty("PoolID", CIMValue<unsigned int>(0u, false, true), false, PDT_UINT32, false));
  in.addArgument(CIMProperty("bFix", CIMValue<bool>(false, false, true), false, PDT_BOOLEAN, false));
  in.addArgument(
      CIMProperty("Names", CIMValue<std::string>(std::vector<std::string>{""}, true, true), false, PDT_STRING_ARRAY, false));
  in.addArgument(CIMProperty("PoolIDList", CIMValue<unsigned int>(0u, true, true), false, PDT_UINT32_ARRAY, false));
  in.addArgument(CIMProperty("TimeoutPeriod", CIMValue<std::string>("", false, true), false, PDT_DATETIME, false));
  in.addArgument(CIMProperty("AsText", CIMValue<std::string>("2", false, false), false, PDT_STRING, false));
  in.addArgument(CIMProperty("Level", CIMValue<unsigned int>(1u, false, false), false, PDT_UINT32, false));
  // The noted refusal is kept outside the argument list, so one left by an earlier read has to be
  // cleared before the checks below mean anything.
  clearArgumentTypeRefusal();
  // Starts at 7, and fix below at true, because the null arguments hold 0 and false: a value that
  // leaked through would be visible.
  uint32_t pool = 7;
  EXPECT_EQ(readUint32Argument(in, "PoolID", pool), ArgumentRead::Refused);
  EXPECT_EQ(pool, 7u);
  bool fix = true;
  EXPECT_EQ(readBoolArgument(in, "bFix", fix), ArgumentRead::Refused);
  std::vector<std::string> names;
  EXPECT_EQ(readStringListArgument(in, "Names", names), ArgumentRead::Refused);
  std::vector<uint32_t> ids;
  EXPECT_EQ(readUint32ListArgument(in, "PoolIDList", ids), ArgumentRead::Refused);
  EXPECT_TRUE(ids.empty());
  std::string timeout;
  EXPECT_EQ(readDateTimeArgument(in, "TimeoutPeriod", timeout), ArgumentRead::Refused);
  // Five refusals so far and nothing noted, since each argument had the expected type and lacked
  // only a value.
  EXPECT_FALSE(argumentTypeRefusal().has_value());

  uint16_t value = 0;
  EXPECT_EQ(readUint16Argument(in, "AsText", value), ArgumentRead::Refused);
  // A second type mismatch, which must not replace the first: the name noted below is still
  // AsText.
  EXPECT_EQ(readUint16Argument(in, "Level", value), ArgumentRead::Refused);
  const std::optional<ArgumentTypeRefusal> noted = argumentTypeRefusal();
  ASSERT_TRUE(noted.has_value());
  EXPECT_EQ(noted->name, "AsText");
  // The note keeps both types, the one the reader wanted and the one the client sent, in that
  // order here.
  EXPECT_EQ(cimTypeWord(noted->expected) + " " + cimTypeWord(noted->given), "uint16 string");
  // Leaves no note behind for whatever runs next.
  clearArgumentTypeRefusal();
  EXPECT_FALSE(argumentTypeRefusal().has_value());
}

}  // namespace
}  // namespace accesstest
