/*
 * Checks when the keys of a request name an instance, and how a key is read as an unsigned number.
 * Small builders turn C++ values into CIMProperty keys with a matching type tag, and a table pairs
 * the asked keys with the instance's own keys and the expected answer. The table goes through one
 * loop into keysNameInstance, with the row's description printed on a mismatch. The second test
 * calls unsignedKeyNumber directly, including inputs that have no unsigned value.
 */
#include "CIM_Providers/framework/values/KeyComparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CIM_NS::fwf;
using Keys = std::vector<CIMProperty>;

namespace {

CIMProperty text(const std::string& name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, false);
}
template <typename T>
CIMProperty number(const std::string& name, T value, Primitive_DataType type) {
  return CIMProperty(name, CIMValue<T>(value, false, false), true, type, false);
}
// The constructor is given an empty unsigned value, and the signed one is then stored through
// mutableSint64Value, so that the value sits where the PDT_SINT64 tag says it is. The generic
// number builder passes its value straight to the constructor instead.
CIMProperty sint64(const std::string& name, long long value) {
  CIMProperty key(name, CIMValue<unsigned long long>(), true, PDT_SINT64, false);
  key.mutableSint64Value() = CIMValue<long long>(value, false, false);
  return key;
}
CIMProperty ref(const std::string& name, const std::string& className, Keys keys) {
  return CIMProperty(name, CIMValue<CIMObjectPath>(CIMObjectPath("h", "root/x", className, keys), false, false), true,
                     PDT_REFERENCE, false);
}

}  // namespace

// A request names an instance when its keys are exactly the instance's: key
// names without case, numbers by value in any width, strings byte for byte,
// references by class (without case) and their keys.
TEST(KeyComparison, RequestKeysNameAnInstanceExactly) {
  // This is 8589934591, a value above 32 bits whose low 32 bits are all ones. Cut to 32 bits it
  // becomes 0xFFFFFFFF, the number asked for in the "cut to 32 bits" row, so a comparison in the
  // narrower width would wrongly match there.
  constexpr unsigned long long kBig = (1ull << 33) - 1;
  const Keys member = {text("Name", "sdh"), number<unsigned short>("DeviceNumber", 9, PDT_UINT16),
                       number<unsigned long long>("LDEndRange", kBig, PDT_UINT64)};
  const Keys drive = {text("DeviceID", "0_0_1"),
                      ref("System", "QEL_ControllerComputerSystem", {text("Name", "qelController_0")})};
  // The row with a key given twice has three asked keys against three own keys, and each asked key
  // does exist in the instance. Equal counts plus a one-way lookup would accept it, so the missing
  // DeviceNumber has to be noticed. In the array row the counts differ, three against four, yet
  // the answer is true because the array key is left out of the comparison.
  const struct {
    const char* what;
    Keys asked;
    Keys own;
    bool names;
  } cases[] = {
      {"the same keys", member, member, true},
      {"names in another case and order",
       {number<unsigned long long>("ldendrange", kBig, PDT_UINT64), text("NAME", "sdh"),
        number<unsigned short>("devicenumber", 9, PDT_UINT16)},
       member, true},
      {"numbers of other widths",
       {text("Name", "sdh"), sint64("DeviceNumber", 9), sint64("LDEndRange", static_cast<long long>(kBig))},
       member, true},
      {"a number cut to 32 bits",
       {text("Name", "sdh"), number<unsigned int>("DeviceNumber", 9, PDT_UINT32),
        number<unsigned int>("LDEndRange", 0xFFFFFFFFu, PDT_UINT32)},
       member, false},
      {"a negative number", {text("Name", "sdh"), sint64("DeviceNumber", -9), sint64("LDEndRange", 1)}, member,
       false},
      {"a key missing", {text("Name", "sdh"), number<unsigned short>("DeviceNumber", 9, PDT_UINT16)}, member, false},
      {"a key more",
       {text("Name", "sdh"), number<unsigned short>("DeviceNumber", 9, PDT_UINT16),
        number<unsigned long long>("LDEndRange", kBig, PDT_UINT64), text("Extra", "x")},
       member, false},
      {"a key twice instead of another",
       {text("Name", "sdh"), text("Name", "sdh"), number<unsigned long long>("LDEndRange", kBig, PDT_UINT64)}, member,
       false},
      {"no keys", {}, member, false},
      {"a string in another case", {text("Name", "SDH"), member[1], member[2]}, member, false},
      {"a string sent as a number", {text("DeviceID", "0_0_1"), member[1]}, {text("DeviceID", "0_0_1"), text("DeviceNumber", "9")},
       false},
      {"a reference with its class in another case",
       {text("DeviceID", "0_0_1"), ref("System", "qel_controllercomputersystem", {text("Name", "qelController_0")})},
       drive, true},
      {"an array key, which no path carries, left out",
       member,
       {member[0], member[1], member[2],
        CIMProperty("Ids", CIMValue<std::string>(std::vector<std::string>{}, true, false), true, PDT_STRING_ARRAY, false)},
       true},
      {"a reference to another instance",
       {text("DeviceID", "0_0_1"), ref("System", "QEL_ControllerComputerSystem", {text("Name", "qelController_1")})},
       drive, false},
  };
  for (const auto& c : cases) EXPECT_EQ(keysNameInstance(c.asked, c.own), c.names) << c.what;
}

TEST(KeyComparison, UnsignedNumbersOfEveryWidth) {
  // Reading succeeds for an unsigned 8-bit key and for a signed 64-bit key holding a value beyond
  // 32 bits.
  EXPECT_EQ(unsignedKeyNumber(number<unsigned char>("K", 200, PDT_UINT8)), 200ull);
  EXPECT_EQ(unsignedKeyNumber(sint64("K", 1ll << 40)), 1ull << 40);
  // A negative number has no unsigned value, and text is not parsed even when it spells a digit,
  // so both give nullopt rather than a number that could match by accident.
  EXPECT_EQ(unsignedKeyNumber(sint64("K", -1)), std::nullopt);
  EXPECT_EQ(unsignedKeyNumber(text("K", "1")), std::nullopt);
}
