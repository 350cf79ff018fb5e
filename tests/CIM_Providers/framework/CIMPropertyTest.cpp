/*
 * Pins the rules of CIMValue, which holds a list with a null and an array flag, and of
 * CIMProperty, which has one such member per element type and a type code that selects the active
 * one. A table with a row per type code drives the same build, read, copy, compare and transfer
 * steps through type-erased functions. The later tests cover where those operations part ways:
 * copy construction carries only the selected member, while assignment goes over the members and
 * often keeps what an empty source would clear. Values are rendered to text so that lists of
 * different types can be checked alike.
 */
#include "CIM_Providers/framework/values/CIMProperty.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "CIM_Providers/framework/values/CIMException.h"

using namespace CIM_NS::fwf;

namespace {

// Distinct sample values per element type: seed 1 and seed 2 differ.
template <typename T>
T sample(int seed);
// Depends only on whether the seed is odd: 1 and 11 give true, 2 and 12 give false. Lists built
// from seeds 1 and 2 therefore differ in each place.
template <>
bool sample<bool>(int seed) { return seed % 2 == 1; }
template <>
std::string sample<std::string>(int seed) { return "v" + std::to_string(seed); }
template <>
signed char sample<signed char>(int seed) { return static_cast<signed char>(-seed * 3); }
// The largest seed used is 12, giving 212: it fits in 255 but lies above 127, so a mix-up with the
// signed type would change the value.
template <>
unsigned char sample<unsigned char>(int seed) { return static_cast<unsigned char>(200 + seed); }
template <>
short sample<short>(int seed) { return static_cast<short>(-1000 * seed); }
template <>
unsigned short sample<unsigned short>(int seed) { return static_cast<unsigned short>(60000 + seed); }
template <>
int sample<int>(int seed) { return -100000 * seed; }
// Above the int maximum of 2147483647, so a pass through a signed 32-bit value would be noticed.
template <>
unsigned int sample<unsigned int>(int seed) { return 4000000000u + static_cast<unsigned>(seed); }
// Minus five thousand million already needs more than 32 bits, so a narrowed value would not
// match.
template <>
long long sample<long long>(int seed) { return -5000000000LL * seed; }
template <>
unsigned long long sample<unsigned long long>(int seed) { return 18000000000000000000ULL + static_cast<unsigned>(seed); }
template <>
CIMObjectPath sample<CIMObjectPath>(int seed) {
  // The seed goes into the class name because path equality ignores host and namespace; varying
  // those would leave both samples equal.
  return CIMObjectPath("h", "root/interop", "C" + std::to_string(seed),
                       {CIMProperty("K", CIMValue<std::string>("k", false, false), true, PDT_STRING, false)});
}
template <>
CIMInstance sample<CIMInstance>(int seed) { return CIMInstance("I" + std::to_string(seed)); }

std::string text(const std::string& v) { return v; }
std::string text(bool v) { return v ? "T" : "F"; }
std::string text(const CIMObjectPath& v) { return v.toString(); }
std::string text(const CIMInstance& v) { return v.getClassName(); }
// Serves the integer types without an overload of their own. Each of them fits long long, and the
// character types come out as numbers.
template <typename T>
std::string text(T v) { return std::to_string(static_cast<long long>(v)); }
// As a plain function this is preferred to the template, whose cast to long long would turn a
// sample such as 18000000000000000001 negative.
std::string text(unsigned long long v) { return std::to_string(v); }

// The ";" after each element keeps list borders visible: one value "ab" gives "ab;", two values
// give "a;b;", and an empty list gives an empty string.
template <typename T>
std::string render(const CIMValue<T>& value) {
  std::string out;
  for (const T& v : value.m_data) out += text(static_cast<T>(v)) + ";";
  return out;
}

// One value of the element type, or two for an array code.
template <typename T>
CIMValue<T> valueFor(uint32_t code, int seed) {
  // Odd codes are treated as arrays: with seed 1, code 18 gives "v1;" and code 19 gives "v1;v11;".
  // Adding 10 keeps the seed odd or even, which the bool samples rely on.
  std::vector<T> values{sample<T>(seed)};
  if (code % 2 == 1) values.push_back(sample<T>(seed + 10));
  return CIMValue<T>(values, code % 2 == 1, false);
}

// Hides the element type behind functions so that rows of different types fit in one vector. The
// expected text is made from a fresh value that never passes through a property, so it is
// independent of what is being tested.
struct TypeRow {
  uint32_t code;
  std::function<CIMProperty(int seed)> make;            // through the typed constructor
  std::function<std::string(const CIMProperty&)> read;  // through the typed getter
  std::function<std::string(int seed)> expected;
  bool comparable;    // equal to an equal property
  bool transferable;  // setPropValue accepts the code
  bool copied;        // a copy carries the value
};

// The getter's signature ties it to T, so a row whose element type and getter disagree does not
// compile. Nothing ties the code to T, however; that pairing has to be kept right by hand in the
// table.
template <typename T>
TypeRow row(uint32_t code, CIMValue<T> (CIMProperty::*getter)() const, bool comparable, bool transferable,
            bool copied = true) {
  TypeRow r;
  r.code = code;
  // The code is captured by value, as the getter is below, because these functions outlive this
  // call inside the returned row.
  r.make = [code](int seed) {
    // Has to be decided at compile time: with a plain if, the typed constructor call below would
    // be compiled for long long too.
    if constexpr (std::is_same<T, long long>::value) {
      // sint64 has no typed constructor: the member is filled directly.
      CIMProperty p;
      p.setName("P");
      p.mutableSint64Value() = valueFor<long long>(code, seed);
      p.setType(static_cast<Primitive_DataType>(code));
      return p;
    } else {
      return CIMProperty("P", valueFor<T>(code, seed), false, static_cast<Primitive_DataType>(code), false);
    }
  };
  r.read = [getter](const CIMProperty& p) { return render((p.*getter)()); };
  r.expected = [code](int seed) { return render(valueFor<T>(code, seed)); };
  r.comparable = comparable;
  r.transferable = transferable;
  r.copied = copied;
  return r;
}

std::vector<TypeRow> typeRows() {
  using P = CIMProperty;
  // Code 4 is the one row that transfers but never compares equal. Codes 29, 30 and 31 do neither,
  // although a copy still carries their value.
  std::vector<TypeRow> rows = {
      row<bool>(0, &P::getBoolValue, true, true),
      row<bool>(1, &P::getBoolValue, true, true),
      row<std::string>(4, &P::getStringValue, false, true),  // date-times never compare equal
      row<short>(10, &P::getSint16Value, true, true),
      row<short>(11, &P::getSint16Value, true, true),
      row<int>(12, &P::getSint32Value, true, true),
      row<int>(13, &P::getSint32Value, true, true),
      row<long long>(14, &P::getSint64Value, true, true),
      row<long long>(15, &P::getSint64Value, true, true),
      row<signed char>(16, &P::getSint8Value, true, true),
      row<signed char>(17, &P::getSint8Value, true, true),
      row<std::string>(18, &P::getStringValue, true, true),
      row<std::string>(19, &P::getStringValue, true, true),
      row<unsigned short>(20, &P::getUint16Value, true, true),
      row<unsigned short>(21, &P::getUint16Value, true, true),
      row<unsigned int>(22, &P::getUint32Value, true, true),
      row<unsigned int>(23, &P::getUint32Value, true, true),
      row<unsigned long long>(24, &P::getUint64Value, true, true),
      row<unsigned long long>(25, &P::getUint64Value, true, true),
      row<unsigned char>(26, &P::getUint8Value, true, true),
      row<unsigned char>(27, &P::getUint8Value, true, true),
      row<CIMObjectPath>(28, &P::getObjectPathValue, true, true),
      row<CIMObjectPath>(29, &P::getObjectPathValue, false, false),  // reference arrays never equal
      row<CIMInstance>(30, &P::getInstanceValue, false, false),
      row<CIMInstance>(31, &P::getInstanceValue, false, false),
  };
  // Codes that select no member: a string value built with them is lost on copy.
  for (uint32_t unused : {2u, 3u, 5u, 6u, 7u, 8u, 9u, 32u, 100u})
    rows.push_back(row<std::string>(unused, &P::getStringValue, false, false, false));
  return rows;
}

}  // namespace

TEST(CIMProperty, EveryTypeCodeThroughSetGetCompareAndTransfer) {
  for (const TypeRow& r : typeRows()) {
    SCOPED_TRACE("code " + std::to_string(r.code));
    const CIMProperty p = r.make(1);
    EXPECT_EQ(p.getType(), r.code);
    EXPECT_EQ(p.getName(), "P");
    EXPECT_EQ(r.read(p), r.expected(1));

    const CIMProperty copy(p);
    // A code that selects no member loses the value on copy but keeps the code itself, as the next
    // check shows.
    EXPECT_EQ(r.read(copy), r.copied ? r.expected(1) : "");
    EXPECT_EQ(copy.getType(), r.code);

    const CIMProperty same = r.make(1);
    const CIMProperty other = r.make(2);
    EXPECT_EQ(p.equals(same), r.comparable);
    EXPECT_EQ(p.subclassEqualsViewclass(same), r.comparable);
    // There is no shortcut for comparing an object with itself: where a type never compares equal,
    // a property is unequal even to itself.
    EXPECT_EQ(p.equals(p), r.comparable);
    EXPECT_FALSE(p.equals(other));
    EXPECT_FALSE(p.subclassEqualsViewclass(other));

    // Starts with its own name, type, value and both key flags set, so the checks can show that a
    // transfer changes the value and nothing else.
    CIMProperty target("T", CIMValue<std::string>("keep", false, false), true, PDT_STRING, true);
    if (r.transferable) {
      EXPECT_TRUE(target.setPropValue(static_cast<Primitive_DataType>(r.code), p));
      EXPECT_EQ(r.read(target), r.expected(1));
      EXPECT_EQ(target.getType(), PDT_STRING);
      EXPECT_EQ(target.getName(), "T");
      EXPECT_TRUE(target.m_isKey);
      EXPECT_TRUE(target.m_isViewKey);
    } else {
      try {
        target.setPropValue(static_cast<Primitive_DataType>(r.code), p);
        ADD_FAILURE() << "no exception";
      } catch (const CIMException& e) {
        EXPECT_EQ(e.getErrCode(), 1u);
        EXPECT_EQ(e.getErrMessage(), "setPropValue ::  :: Operation Failed.");
      }
      // A refused transfer must leave the target as it was. The instance and path members are read
      // too because codes 29 to 31 would have written there.
      EXPECT_EQ(render(target.getStringValue()), "keep;");
      EXPECT_EQ(render(target.getInstanceValue()), "");
      EXPECT_EQ(render(target.getObjectPathValue()), "");
    }
  }
}

TEST(CIMProperty, DefaultAndMismatchedCodes) {
  const CIMProperty empty;
  EXPECT_EQ(empty.getName(), "");
  EXPECT_FALSE(empty.m_isKey);
  EXPECT_FALSE(empty.m_isViewKey);
  // Reading a member that was never filled gives an empty holder with both flags off instead of
  // failing.
  EXPECT_TRUE(empty.getBoolValue().m_data.empty());
  EXPECT_TRUE(empty.getStringValue().m_data.empty());
  EXPECT_TRUE(empty.getUint64Value().m_data.empty());
  EXPECT_TRUE(empty.getInstanceValue().m_data.empty());
  EXPECT_FALSE(empty.getStringValue().m_isNull);
  EXPECT_EQ(empty.getStringValue().m_isArray, 0u);

  // A string list read through another getter is just an empty member.
  const CIMProperty strings("S", CIMValue<std::string>(std::vector<std::string>{"a", "b"}, true, false), false,
                            PDT_STRING_ARRAY, false);
  EXPECT_EQ(render(strings.getStringValue()), "a;b;");
  EXPECT_TRUE(strings.getUint16Value().m_data.empty());

  // A boolean built with the string code: readable as a boolean, gone on copy.
  const CIMProperty misfiled("B", CIMValue<bool>(true, false, false), false, PDT_STRING, false);
  EXPECT_TRUE(misfiled.getStringValue().m_data.empty());
  EXPECT_EQ(render(misfiled.getBoolValue()), "T;");
  // The copy takes the member that the string code selects, which is empty here, so the boolean is
  // left behind.
  const CIMProperty misfiledCopy(misfiled);
  EXPECT_TRUE(misfiledCopy.getBoolValue().m_data.empty());
  EXPECT_TRUE(misfiledCopy.getStringValue().m_data.empty());

  // setType moves no value between members.
  CIMProperty retyped(strings);
  retyped.setType(PDT_UINT16);
  EXPECT_EQ(retyped.getType(), PDT_UINT16);
  EXPECT_TRUE(retyped.getUint16Value().m_data.empty());
  EXPECT_EQ(render(retyped.getStringValue()), "a;b;");
  // The code now selects the uint16 member, so a copy drops the strings that the property itself
  // still holds.
  EXPECT_TRUE(CIMProperty(retyped).getStringValue().m_data.empty());

  // The real members are filled only by their own constructors and never copied.
  const CIMProperty real("R", CIMValue<double>(2.5, false, false), false, PDT_STRING, false);
  EXPECT_EQ(real.real64Value().m_data, std::vector<double>{2.5});
  EXPECT_TRUE(CIMProperty(real).real64Value().m_data.empty());
}

namespace {

// Assignment from an empty holder: most element types keep the target's list
// and array flag; bool, short and CIMInstance become an exact copy.
template <typename T>
void checkValueAssignment(bool exact) {
  CIMValue<T> target(std::vector<T>{sample<T>(1), sample<T>(2)}, true, false);
  // Differs from the target in its list, its array flag and its null flag, so the checks show
  // which of the three are taken over. The null flag follows the source for both kinds of element
  // type.
  const CIMValue<T> emptyNull(std::vector<T>{}, false, true);
  target = emptyNull;
  EXPECT_EQ(target.m_data.size(), exact ? 0u : 2u);
  EXPECT_TRUE(target.m_isNull);
  EXPECT_EQ(target.m_isArray, exact ? 0u : 1u);

  const CIMValue<T> one(sample<T>(3), false, false);
  target = one;
  // Where the old list was kept, the target still had two values, so a size of 1 shows that a
  // non-empty source replaces the list and does not append to it.
  ASSERT_EQ(target.m_data.size(), 1u);
  EXPECT_EQ(text(static_cast<T>(target.m_data[0])), text(sample<T>(3)));
  EXPECT_FALSE(target.m_isNull);
  // The types that keep their list also keep their array flag, so a holder once flagged as an
  // array remains so after taking a single value.
  EXPECT_EQ(target.m_isArray, exact ? 0u : 1u);

  // A version that emptied the list before reading the source would lose the value here.
  target = target;  // self-assignment keeps the values
  EXPECT_EQ(target.m_data.size(), 1u);
}

}  // namespace

TEST(CIMValue, AssignmentByElementType) {
  checkValueAssignment<std::string>(false);
  checkValueAssignment<unsigned char>(false);
  checkValueAssignment<signed char>(false);
  checkValueAssignment<unsigned short>(false);
  checkValueAssignment<unsigned int>(false);
  checkValueAssignment<int>(false);
  checkValueAssignment<unsigned long long>(false);
  checkValueAssignment<long long>(false);
  checkValueAssignment<CIMObjectPath>(false);
  checkValueAssignment<bool>(true);
  checkValueAssignment<short>(true);
  checkValueAssignment<CIMInstance>(true);

  CIMValue<float> f(1.5f, true, false);
  // Float follows the keeping rule as well: the empty source leaves 1.5 in place.
  f = CIMValue<float>();
  EXPECT_EQ(f.m_data, std::vector<float>{1.5f});

  // Copies are deep and carry both flags; accessors hand out copies.
  CIMValue<std::string> v(std::vector<std::string>{"x"}, true, true);
  CIMValue<std::string> c(v);
  v.m_data[0] = "changed";
  // Filled beforehand to show that getStringData replaces the caller's list and does not append to
  // it.
  std::vector<std::string> out{"old", "list"};
  c.getStringData(out);
  EXPECT_EQ(out, std::vector<std::string>{"x"});
  EXPECT_EQ(c.m_isArray, 1u);
  EXPECT_TRUE(c.m_isNull);
  EXPECT_EQ(CIMValue<unsigned int>(7u, false, false).getuint32Data(), std::vector<unsigned int>{7u});
  EXPECT_EQ(CIMValue<unsigned long long>(8ull, false, false).getuint64Data(), std::vector<unsigned long long>{8ull});
}

TEST(CIMProperty, AssignmentKeepsWhatTheSourceLeavesEmpty) {
  const CIMProperty uint16("U", CIMValue<unsigned short>(5, false, false), false, PDT_UINT16, false);
  const CIMProperty stringX("S", CIMValue<std::string>("x", false, false), false, PDT_STRING, false);

  CIMProperty p(uint16);
  // Each member is assigned by its own rule: the string takes "x", while the source's empty uint16
  // list leaves the 5 in place, now behind a code that no longer selects it.
  p = stringX;
  EXPECT_EQ(p.getType(), PDT_STRING);
  EXPECT_EQ(p.getName(), "S");
  EXPECT_EQ(render(p.getStringValue()), "x;");
  EXPECT_EQ(render(p.getUint16Value()), "5;");  // the earlier value stays
  // Copying sheds the leftover 5, since only the member chosen by PDT_STRING is carried. A copy
  // can therefore hold less than the property it was made from.
  const CIMProperty copy(p);
  EXPECT_EQ(render(copy.getStringValue()), "x;");
  EXPECT_TRUE(copy.getUint16Value().m_data.empty());

  CIMProperty s(stringX);
  s = CIMProperty("S", CIMValue<std::string>(std::vector<std::string>{}, false, true), false, PDT_STRING, false);
  EXPECT_EQ(render(s.getStringValue()), "x;");
  // Null and a kept list can occur together, so a reader has to look at m_isNull before using the
  // values.
  EXPECT_TRUE(s.getStringValue().m_isNull);

  CIMProperty b("B", CIMValue<bool>(true, false, false), false, PDT_BOOLEAN, false);
  // A bool holder is copied exactly, so an empty source clears the list here, where the string
  // above kept its "x".
  b = CIMProperty("B", CIMValue<bool>(std::vector<bool>{}, false, false), false, PDT_BOOLEAN, false);
  EXPECT_TRUE(b.getBoolValue().m_data.empty());

  // A null value still carries its list, through getters and copies.
  const CIMProperty nullWithList("N", CIMValue<unsigned int>(9u, false, true), false, PDT_UINT32, false);
  const CIMProperty nullCopy(nullWithList);
  EXPECT_EQ(render(nullCopy.getUint32Value()), "9;");
  EXPECT_TRUE(nullCopy.getUint32Value().m_isNull);
}

TEST(CIMProperty, MembersHeldForChangeAtOnceStayApart) {
  // Each member handed out for change keeps its place while others are
  // handed out after it, and reads back as written.
  CIMProperty p("P", CIMValue<std::string>("s", false, false), false, PDT_STRING, false);
  CIMValue<std::string>& text = p.mutableStringValue();
  CIMValue<unsigned int>& number = p.mutableUint32Value();
  CIMValue<bool>& flag = p.mutableBoolValue();
  // Writing starts only after all three references have been handed out, so one made invalid by a
  // later call would show up in the values read back.
  text.m_data.push_back("t");
  number.m_data.push_back(4u);
  flag.m_data.push_back(true);
  EXPECT_EQ(render(p.getStringValue()), "s;t;");
  EXPECT_EQ(render(p.getUint32Value()), "4;");
  EXPECT_EQ(render(p.getBoolValue()), "T;");
  EXPECT_TRUE(p.uint16Value().m_data.empty());

  // A copy still carries the active member only; assignment every member.
  EXPECT_TRUE(CIMProperty(p).getUint32Value().m_data.empty());
  CIMProperty assigned;
  assigned = p;
  EXPECT_EQ(render(assigned.getUint32Value()), "4;");
  EXPECT_EQ(render(assigned.getBoolValue()), "T;");
}

TEST(CIMProperty, ComparisonRules) {
  auto str = [](const char* name, const char* value, bool key = false) {
    return CIMProperty(name, CIMValue<std::string>(value, false, false), key, PDT_STRING, false);
  };
  auto u16s = [](std::vector<unsigned short> v) {
    return CIMProperty("U", CIMValue<unsigned short>(v, true, false), false, PDT_UINT16_ARRAY, false);
  };
  auto bools = [](std::vector<bool> v) {
    return CIMProperty("B", CIMValue<bool>(v, true, false), false, PDT_BOOLEAN_ARRAY, false);
  };
  // The value is a single path for either code; only the array flag follows the code. The
  // reference array rows thus differ from the scalar one in kind, not in length.
  auto ref = [](const char* cls, const char* host, const char* ns, Primitive_DataType code) {
    CIMObjectPath path(host, ns, cls, {CIMProperty("K", CIMValue<std::string>("k", false, false), true, PDT_STRING, false)});
    return CIMProperty("R", CIMValue<CIMObjectPath>(path, code == PDT_REFERENCE_ARRAY, false), false, code, false);
  };
  auto date = [](const char* name) {
    return CIMProperty(name, CIMValue<std::string>("20110304050607.000008+330", false, false), false, PDT_DATETIME, false);
  };
  // The second comparison leaves out the name and the key flag, so A="a" matches B="a" there but
  // not under equals. Type and value count in both: 5 as uint32 never matches 5 as uint64, and
  // strings are compared with case. The null flag counts in neither.
  const struct {
    const char* what;
    CIMProperty left;
    CIMProperty right;
    bool equals;
    bool subclassEquals;
  } cases[] = {
      {"same string", str("Name", "a"), str("Name", "a"), true, true},
      {"name case differs", str("Name", "a"), str("name", "a"), false, true},
      {"value case differs", str("Name", "ABC"), str("Name", "abc"), false, false},
      {"value prefix", str("Name", "ab"), str("Name", "abc"), false, false},
      {"key flag differs", str("Name", "a", true), str("Name", "a"), false, true},
      {"names differ", str("A", "a"), str("B", "a"), false, true},
      {"list length differs", u16s({1, 2}), u16s({1, 2, 3}), false, false},
      {"two empty lists", u16s({}), u16s({}), true, true},
      {"booleans in order", bools({true, false}), bools({true, false}), true, true},
      {"booleans swapped", bools({true, false}), bools({false, true}), false, false},
      {"date-times", date("D"), date("D"), false, false},
      {"references by class case, host, namespace", ref("AbcDrive", "h1", "root/a", PDT_REFERENCE),
       ref("abcdrive", "h2", "root/b", PDT_REFERENCE), true, true},
      {"identical reference arrays", ref("C", "h", "n", PDT_REFERENCE_ARRAY), ref("C", "h", "n", PDT_REFERENCE_ARRAY),
       false, false},
      {"null flag ignored",
       CIMProperty("N", CIMValue<std::string>("a", false, true), false, PDT_STRING, false), str("N", "a"), true, true},
      {"uint32 against uint64",
       CIMProperty("N", CIMValue<unsigned int>(5u, false, false), false, PDT_UINT32, false),
       CIMProperty("N", CIMValue<unsigned long long>(5ull, false, false), false, PDT_UINT64, false), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.left.equals(c.right), c.equals) << c.what;
    EXPECT_EQ(c.left.subclassEqualsViewclass(c.right), c.subclassEquals) << c.what;
  }
  const CIMProperty d = date("D");
  EXPECT_FALSE(d.equals(d));
}

TEST(CIMProperty, ValueTransferRules) {
  auto strings = [](std::vector<std::string> v, bool isNull) {
    return CIMProperty("S", CIMValue<std::string>(v, false, isNull), true, PDT_STRING, true);
  };
  // A non-empty source replaces the list; an empty one only passes its null flag.
  CIMProperty p = strings({"old1", "old2"}, false);
  // Two old values give way to one, so the transfer replaces the list as a whole.
  p.setPropValue(PDT_STRING, strings({"x"}, false));
  EXPECT_EQ(render(p.getStringValue()), "x;");
  p.setPropValue(PDT_STRING, strings({}, true));
  EXPECT_EQ(render(p.getStringValue()), "x;");
  EXPECT_TRUE(p.getStringValue().m_isNull);
  EXPECT_EQ(p.getName(), "S");
  EXPECT_TRUE(p.m_isKey);

  // sint16 (like boolean) is copied exactly, so an empty source empties it.
  CIMProperty s16("I", CIMValue<short>(3, false, false), false, PDT_SINT16, false);
  s16.setPropValue(PDT_SINT16, CIMProperty("I", CIMValue<short>(std::vector<short>{}, false, false), false, PDT_SINT16, false));
  EXPECT_TRUE(s16.getSint16Value().m_data.empty());

  // The code argument picks the member, whatever the properties' own codes.
  CIMProperty target = strings({"keep"}, false);
  // The target's code stays PDT_STRING, so the 7 lands in a member that this code does not select.
  // It can be read through its getter, but a copy of the target would not carry it.
  target.setPropValue(PDT_UINT16, CIMProperty("U", CIMValue<unsigned short>(7, false, false), false, PDT_UINT16, false));
  EXPECT_EQ(target.getType(), PDT_STRING);
  EXPECT_EQ(render(target.getUint16Value()), "7;");
  EXPECT_EQ(render(target.getStringValue()), "keep;");

  // Arrays grow by transfer of the longer list with the array code.
  CIMProperty arr("A", CIMValue<unsigned int>(std::vector<unsigned int>{1}, true, false), false, PDT_UINT32_ARRAY, false);
  // The longer list takes the place of the old one, turning {1} into {1, 2}; appending would have
  // given "1;1;2;".
  arr.setPropValue(PDT_UINT32_ARRAY,
                   CIMProperty("A", CIMValue<unsigned int>(std::vector<unsigned int>{1, 2}, false, false), false,
                               PDT_UINT32_ARRAY, false));
  EXPECT_EQ(render(arr.getUint32Value()), "1;2;");
  // A uint32 holder never takes the array flag by assignment, not even from
  // the typed constructor: the type code tells arrays apart.
  EXPECT_EQ(arr.getUint32Value().m_isArray, 0u);
}
