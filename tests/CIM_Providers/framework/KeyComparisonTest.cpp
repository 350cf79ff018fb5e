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
  constexpr unsigned long long kBig = (1ull << 33) - 1;
  const Keys member = {text("Name", "sdh"), number<unsigned short>("DeviceNumber", 9, PDT_UINT16),
                       number<unsigned long long>("LDEndRange", kBig, PDT_UINT64)};
  const Keys drive = {text("DeviceID", "0_0_1"),
                      ref("System", "QEL_ControllerComputerSystem", {text("Name", "qelController_0")})};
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
  EXPECT_EQ(unsignedKeyNumber(number<unsigned char>("K", 200, PDT_UINT8)), 200ull);
  EXPECT_EQ(unsignedKeyNumber(sint64("K", 1ll << 40)), 1ull << 40);
  EXPECT_EQ(unsignedKeyNumber(sint64("K", -1)), std::nullopt);
  EXPECT_EQ(unsignedKeyNumber(text("K", "1")), std::nullopt);
}

// A value handed back is the object's own when it is the same number,
// whatever width either side holds it in; a different number, a negative one
// against a large unsigned one, a number cut to a narrower width, or the
// number's text is not.
TEST(KeyComparison, HandedBackNumbersAreTheOwnOnlyWhenEqual) {
  const CIMProperty u8 = number<unsigned char>("V", 200, PDT_UINT8);
  const CIMProperty u16 = number<unsigned short>("V", 200, PDT_UINT16);
  const CIMProperty u32 = number<unsigned int>("V", 200, PDT_UINT32);
  const CIMProperty u64 = number<unsigned long long>("V", 200, PDT_UINT64);
  const CIMProperty s8 = number<signed char>("V", 100, PDT_SINT8);
  const CIMProperty s16 = number<short>("V", 200, PDT_SINT16);
  const CIMProperty s32 = number<int>("V", 200, PDT_SINT32);
  const CIMProperty s64 = sint64("V", 200);
  const struct {
    const char* what;
    CIMProperty handedBack;
    CIMProperty own;
    bool same;
  } cases[] = {
      {"uint8 equal", u8, number<unsigned char>("V", 200, PDT_UINT8), true},
      {"uint8 one more", number<unsigned char>("V", 201, PDT_UINT8), u8, false},
      {"uint16 equal", u16, number<unsigned short>("V", 200, PDT_UINT16), true},
      {"uint16 other", number<unsigned short>("V", 0xC8FF, PDT_UINT16), u16, false},
      {"uint32 equal", u32, number<unsigned int>("V", 200, PDT_UINT32), true},
      {"uint32 other", number<unsigned int>("V", 0x100000C8u, PDT_UINT32), u32, false},
      {"uint64 equal", u64, number<unsigned long long>("V", 200, PDT_UINT64), true},
      {"uint64 past 32 bits", number<unsigned long long>("V", (1ull << 32) + 200, PDT_UINT64), u64, false},
      {"sint8 equal", s8, number<signed char>("V", 100, PDT_SINT8), true},
      {"sint8 negated", number<signed char>("V", -100, PDT_SINT8), s8, false},
      {"sint16 equal", s16, number<short>("V", 200, PDT_SINT16), true},
      {"sint16 other", number<short>("V", 201, PDT_SINT16), s16, false},
      {"sint32 equal", s32, number<int>("V", 200, PDT_SINT32), true},
      {"sint32 negated", number<int>("V", -200, PDT_SINT32), s32, false},
      {"sint64 equal", s64, sint64("V", 200), true},
      {"sint64 other", sint64("V", 1ll << 40), s64, false},
      {"uint8 against uint64", u8, u64, true},
      {"sint64 against uint16", s64, u16, true},
      {"uint32 against sint16", u32, s16, true},
      {"sint8 against uint8 of another value", s8, u8, false},
      {"-1 against the largest uint64", sint64("V", -1), number<unsigned long long>("V", ~0ull, PDT_UINT64), false},
      {"-56 against uint8 200", number<signed char>("V", -56, PDT_SINT8), u8, false},
      {"the largest uint32 against uint64 one past it",
       number<unsigned int>("V", 0xFFFFFFFFu, PDT_UINT32), number<unsigned long long>("V", 1ull << 32, PDT_UINT64), false},
      {"the number's text", text("V", "200"), u32, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sameHandedBackValue(c.handedBack, c.own), c.same) << c.what;
    EXPECT_EQ(sameHandedBackValue(c.own, c.handedBack), c.same) << c.what << ", sides swapped";
  }
}
