/*
 * Pins how object paths compare, copy, turn into text and are read back from it. Small builders
 * make key properties and whole paths, and tables of cases feed them to operator==, toString and
 * fromString. Reading is checked from both sides: text written by toString must give an equal path
 * and the same text again, while malformed text must raise a CIMException with a fixed code,
 * prefix and complaint. Nesting of references is tried at each depth up to the parser's limit and
 * one past it.
 */
#include "CIM_Providers/framework/values/CIMObjectPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/ObjectPathParser.h"

using namespace CIM_NS::fwf;
using Keys = std::vector<CIMProperty>;

namespace {

// The key flag can be switched off because it takes part in equality: the "key flag differs" case
// compares two keys that are otherwise the same.
CIMProperty keyStr(const std::string& name, const std::string& value, bool isKey = true) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), isKey, PDT_STRING, false);
}
CIMProperty u32(const std::string& name, unsigned int value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), true, PDT_UINT32, false);
}
// Makes a whole path the value of a key, which is how the tests nest paths: path("A", {ref("R",
// path("X", ...))}) is two levels deep.
CIMProperty ref(const std::string& name, const CIMObjectPath& path) {
  return CIMProperty(name, CIMValue<CIMObjectPath>(path, false, false), true, PDT_REFERENCE, false);
}
CIMObjectPath path(const std::string& cls, Keys keys, const std::string& host = "h", const std::string& ns = "root/interop") {
  return CIMObjectPath(host, ns, cls, keys);
}

}  // namespace

TEST(CIMObjectPath, Equality) {
  const CIMObjectPath drive = path("AbcDrive", {keyStr("A", "x"), keyStr("B", "y")});
  // Each left key is held against the first right key of the same name. So K=v,K=v equals K=v,L=w:
  // both sides have two keys, K matches twice, and L is never looked up. For the same reason a
  // matching second K on the right does not help when the first one differs.
  const struct {
    const char* what;
    CIMObjectPath left;
    CIMObjectPath right;
    bool equal;
  } cases[] = {
      {"class case, host and namespace ignored", drive, path("abcdrive", {keyStr("A", "x"), keyStr("B", "y")}, "other", "root/x"), true},
      {"key order ignored", drive, path("AbcDrive", {keyStr("B", "y"), keyStr("A", "x")}), true},
      {"other class", drive, path("AbcDisk", {keyStr("A", "x"), keyStr("B", "y")}), false},
      {"key names compare without case", path("C", {keyStr("DeviceID", "1")}), path("C", {keyStr("deviceid", "1")}),
       true},
      {"key name case aside, the value still counts", path("C", {keyStr("DeviceID", "1")}),
       path("C", {keyStr("deviceid", "2")}), false},
      {"key count differs", path("C", {keyStr("A", "x")}), path("C", {keyStr("A", "x"), keyStr("B", "y")}), false},
      {"key value differs", path("C", {keyStr("A", "x")}), path("C", {keyStr("A", "X")}), false},
      {"key flag differs", path("C", {keyStr("A", "x")}), path("C", {keyStr("A", "x", false)}), false},
      {"key type differs", path("C", {u32("A", 1)}), path("C", {keyStr("A", "1")}), false},
      {"repeated left key matches the first right key", path("C", {keyStr("K", "v"), keyStr("K", "v")}),
       path("C", {keyStr("K", "v"), keyStr("L", "w")}), true},
      {"only the first same-named right key is looked at", path("C", {keyStr("K", "w"), keyStr("L", "w")}),
       path("C", {keyStr("K", "v"), keyStr("K", "w")}), false},
      {"references compare by the same rule", path("A", {ref("R", path("X", {keyStr("K", "1")}, "h1"))}),
       path("A", {ref("R", path("x", {keyStr("K", "1")}, "h2"))}), true},
      {"two empty paths", CIMObjectPath(), CIMObjectPath(), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.left == c.right, c.equal) << c.what;
}

TEST(CIMObjectPath, AccessorsAndKeys) {
  CIMObjectPath p = path("C", {keyStr("K", "first"), keyStr("K", "second"), u32("N", 3)});
  EXPECT_EQ(p.getKey("K").getStringValue().m_data, std::vector<std::string>{"first"});
  // A key name in another case names the same key.
  EXPECT_EQ(p.getKey("k").getStringValue().m_data, std::vector<std::string>{"first"});
  // A missing key comes back as a property with an empty name, not as an exception, so a caller
  // has to check the name to tell the two apart.
  EXPECT_EQ(p.getKey("missing").getName(), "");

  // Getters hand out copies.
  Keys keys = p.getKeyBindings();
  keys[0].setName("changed");
  EXPECT_EQ(p.getKeyBindings()[0].getName(), "K");

  CIMObjectPath assigned;
  assigned = p;
  // Every part of the source changes after the assignment, so anything still shared with the
  // assigned path would show in the checks below.
  p.setHost("h2");
  p.setNameSpace("root/other");
  p.setClassName("D");
  p.setKeyBindings({});
  EXPECT_EQ(assigned.getHostName(), "h");
  EXPECT_EQ(assigned.getNameSpace(), "root/interop");
  EXPECT_EQ(assigned.getClassName(), "C");
  EXPECT_EQ(assigned.getKeyBindings().size(), 3u);
  // The dot after the class name is written even without keys. The reader depends on it: "//h/n:C"
  // is refused because the class name is not ended.
  EXPECT_EQ(p.toString(), "//h2/root/other:D.");

  // Assigning a path never lets a key keep a value its source leaves empty.
  CIMObjectPath target = path("C", {keyStr("K", "stale")});
  // Assigning a string value from an empty list keeps the target's old list, so assigning keys one
  // onto another would leave "stale" here. The old keys have to be replaced as a whole.
  target = path("C", {CIMProperty("K", CIMValue<std::string>(std::vector<std::string>{}, false, false), true, PDT_STRING, false)});
  EXPECT_TRUE(target.getKey("K").getStringValue().m_data.empty());

  assigned.clearObjectPath();
  // With all parts empty only the separators remain: "//" before the host, "/" before the
  // namespace, ":" before the class and "." before the keys.
  EXPECT_EQ(assigned.toString(), "///:.");
  EXPECT_TRUE(assigned.getKeyBindings().empty());
}

TEST(CIMObjectPath, ObjectIsNull) {
  // A default path does not count as null although its class name is empty, so this check cannot
  // be used to detect an empty path.
  EXPECT_FALSE(CommonFunctions::ObjectIsNull(CIMObjectPath()));
  EXPECT_TRUE(CommonFunctions::ObjectIsNull(CIMObjectPath("h", "n", "", {keyStr("K", "v")})));
  EXPECT_FALSE(CommonFunctions::ObjectIsNull(CIMObjectPath("h", "n", "C", {keyStr("K", "v")})));
  EXPECT_FALSE(CommonFunctions::ObjectIsNull(CIMObjectPath("", "", "C", {})));
}

TEST(CIMObjectPath, TextOfEveryKeyType) {
  // The element type is deduced from the argument while the code is passed separately, so the two
  // must agree. That is why the small integers are cast: a plain 255 would build a CIMValue<int>,
  // which does not belong to PDT_UINT8.
  auto key = [](const char* name, auto value, Primitive_DataType code) {
    using T = decltype(value);
    return CIMProperty(name, CIMValue<T>(value, false, false), true, code, false);
  };
  // Name, type and value are set one by one because long long has no typed constructor. The key
  // flag stays false, which makes no difference to the text.
  CIMProperty sint64;
  sint64.setName("I64");
  sint64.setType(PDT_SINT64);
  sint64.mutableSint64Value() = CIMValue<long long>(-9000000000LL, false, false);
  const CIMObjectPath inner = path("Inner", {keyStr("Tag", "t")}, "h2", "root/cimv2");
  // Quotes and backslashes in strings are escaped with a backslash. Array and instance keys write
  // nothing after '=', and fromString refuses such text as a key without a value. A string key
  // with no value at all writes the same "" as an empty string, so the two cannot be told apart
  // after reading.
  const struct {
    CIMProperty key;
    const char* text;
  } cases[] = {
      {keyStr("S", "x"), "S=\"x\""},
      {keyStr("Q", "say \"hi\" \\o/"), "Q=\"say \\\"hi\\\" \\\\o/\""},
      {keyStr("E", ""), "E=\"\""},
      {key("B", true, PDT_BOOLEAN), "B=true"},
      {key("B", false, PDT_BOOLEAN), "B=false"},
      {key("U8", static_cast<unsigned char>(255), PDT_UINT8), "U8=255"},
      {key("S8", static_cast<signed char>(-128), PDT_SINT8), "S8=-128"},
      {key("U16", static_cast<unsigned short>(65535), PDT_UINT16), "U16=65535"},
      {key("S16", static_cast<short>(-32768), PDT_SINT16), "S16=-32768"},
      {key("U32", 4294967295u, PDT_UINT32), "U32=4294967295"},
      {key("S32", -2147483647 - 1, PDT_SINT32), "S32=-2147483648"},
      {key("U64", 18446744073709551615ull, PDT_UINT64), "U64=18446744073709551615"},
      {sint64, "I64=-9000000000"},
      {key("D", std::string("20110304050607.000008+330"), PDT_DATETIME), "D=\"20110304050607.000008+330\""},
      {ref("R", inner), "R=//h2/root/cimv2:Inner.Tag=\"t\""},
      {key("A", std::string("x"), PDT_STRING_ARRAY), "A="},
      {key("I", CIMInstance("X"), PDT_INSTANCE), "I="},
      {CIMProperty("N", CIMValue<std::string>(std::vector<std::string>{}, false, false), true, PDT_STRING, false), "N=\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(path("C", {c.key}).toString(), std::string("//h/root/interop:C.") + c.text);

  EXPECT_EQ(path("C", {keyStr("A", "x"), keyStr("B", "y")}).toString(), "//h/root/interop:C.A=\"x\",B=\"y\"");
  EXPECT_EQ(path("C", {}).toString(), "//h/root/interop:C.");
}

TEST(CIMObjectPath, TextRoundTrips) {
  // Ten kilobytes in one value, to show that neither writing nor reading cuts long text.
  const std::string big(10 * 1024, 'k');
  const CIMObjectPath drive("host.example:5989", "root/kyv/qel/smi_15", "QEL_DiskDrive",
                            {keyStr("SystemName", "sys"), u32("Count", 7), keyStr("Quote", "a\"b,c=d\\e")});
  CIMProperty negative;
  negative.setName("Neg");
  negative.setType(PDT_SINT64);
  // Needed for the comparison below: the reader marks keys as keys, and paths whose key flags
  // differ are not equal.
  negative.m_isKey = true;
  // The smallest long long is written as a subtraction because 9223372036854775808 does not fit
  // the type as a literal.
  negative.mutableSint64Value() = CIMValue<long long>(-9223372036854775807LL - 1, false, false);
  // The number keys use the types that the reader itself picks, since the key type counts in
  // equality. A uint16 key with value 7 would be written as 7, come back as uint32 and compare
  // unequal.
  const CIMObjectPath cases[] = {
      CIMObjectPath(),
      path("C", {}),
      path("C", {}, "", ""),
      drive,
      path("C", {keyStr("Big", big)}),
      path("C", {CIMProperty("B", CIMValue<bool>(false, false, false), true, PDT_BOOLEAN, false)}),
      path("C", {CIMProperty("U", CIMValue<unsigned long long>(4294967296ull, false, false), true, PDT_UINT64, false)}),
      path("C", {negative}),
      path("Assoc", {keyStr("First", "1"), ref("Ref", drive)}),
      path("Outer", {ref("Ref", path("Assoc", {ref("Inner", drive)}))}),
      // References followed by other keys, at the top and inside a reference.
      path("Assoc", {ref("Antecedent", drive), ref("Dependent", path("C", {keyStr("K", "v")}))}),
      path("Assoc", {ref("Ref", drive), keyStr("After", "a"), u32("N", 3)}),
      path("Outer", {ref("Ref", path("Assoc", {ref("Inner", drive), keyStr("Tail", ")(")})), keyStr("Last", "l")}),
      // References without a path, last and followed by a key.
      path("C", {CIMProperty("R", CIMValue<CIMObjectPath>(std::vector<CIMObjectPath>{}, false, false), true,
                             PDT_REFERENCE, false)}),
      path("C", {CIMProperty("R", CIMValue<CIMObjectPath>(std::vector<CIMObjectPath>{}, false, false), true,
                             PDT_REFERENCE, false),
                 keyStr("K", "k")}),
  };
  for (const CIMObjectPath& original : cases) {
    const std::string text = original.toString();
    const CIMObjectPath parsed = CIMObjectPath::fromString(text);
    EXPECT_TRUE(parsed == original) << text.substr(0, 200);
    EXPECT_EQ(parsed.toString(), text);
    // Host and namespace need checks of their own because path equality ignores both.
    EXPECT_EQ(parsed.getHostName(), original.getHostName());
    EXPECT_EQ(parsed.getNameSpace(), original.getNameSpace());
  }

  // The text carries no width: small numbers come back as uint32 keys, and
  // date-times as strings; the text itself is kept.
  const struct {
    const char* text;
    Primitive_DataType code;
  } typed[] = {
      {"//h/n:C.K=5", PDT_UINT32},
      {"//h/n:C.K=4294967296", PDT_UINT64},
      {"//h/n:C.K=-1", PDT_SINT64},
      {"//h/n:C.K=true", PDT_BOOLEAN},
      {"//h/n:C.K=\"20110304050607.000008+330\"", PDT_STRING},
      {"//h/n:C.K=//h/n:D.", PDT_REFERENCE},
  };
  for (const auto& t : typed) {
    const CIMObjectPath parsed = CIMObjectPath::fromString(t.text);
    ASSERT_EQ(parsed.getKeyBindings().size(), 1u) << t.text;
    EXPECT_EQ(parsed.getKey("K").getType(), t.code) << t.text;
    EXPECT_TRUE(parsed.getKey("K").m_isKey);
    EXPECT_EQ(parsed.toString(), t.text);
  }
  // An unbracketed reference's keys run to the end of the text; a bracketed
  // one ends at its parenthesis.
  const CIMObjectPath nested = CIMObjectPath::fromString("//h/n:A.R=//h/n:B.K=\"x\",L=\"y\"");
  // L goes to the inner path B, so A has one key and B has two. This is why a reference followed
  // by further keys has to be written in parentheses; without them, reading would move those keys
  // into the reference.
  ASSERT_EQ(nested.getKeyBindings().size(), 1u);
  EXPECT_EQ(nested.getKey("R").getObjectPathValue().m_data.at(0).getKeyBindings().size(), 2u);
  const CIMObjectPath bracketed = CIMObjectPath::fromString("//h/n:A.R=(//h/n:B.K=\"x\"),L=\"y\"");
  // The parenthesis ends B after K, so L belongs to A again: two keys outside, one inside.
  ASSERT_EQ(bracketed.getKeyBindings().size(), 2u);
  EXPECT_EQ(bracketed.getKey("R").getObjectPathValue().m_data.at(0).getKeyBindings().size(), 1u);
}

// A chain of references, each followed by a key, at every depth the reader
// takes: the text reads back to an equal path; one level more is refused.
TEST(CIMObjectPath, NestedReferencesAtEveryDepth) {
  CIMObjectPath chain = path("Leaf", {keyStr("K", "leaf")});
  for (int depth = 1; depth <= ObjectPathParser::kMaxNesting + 1; ++depth) {
    // Each pass wraps the previous chain, so depth equals the number of nested references. Without
    // hosts and namespaces, depth 2 reads Level2.Ref=(Level1.Ref=(Leaf.K="leaf"),Depth=1),Depth=2.
    // The Depth key after each reference keeps the bracketed form in use at every level.
    chain = path("Level" + std::to_string(depth), {ref("Ref", chain), u32("Depth", static_cast<unsigned>(depth))});
    const std::string text = chain.toString();
    if (depth <= ObjectPathParser::kMaxNesting) {
      const CIMObjectPath parsed = CIMObjectPath::fromString(text);
      EXPECT_TRUE(parsed == chain) << depth;
      EXPECT_EQ(parsed.toString(), text) << depth;
    } else {
      // Only reading is limited: toString has already written the text that is one level too deep.
      EXPECT_THROW(CIMObjectPath::fromString(text), CIMException) << depth;
    }
  }
}

TEST(CIMObjectPath, MalformedTextIsRefused) {
  std::string deep = "//h/n:C.";
  // Appends a new path as the value of the previous path's R, giving 20 nested references without
  // parentheses, so the depth limit is checked for that form too.
  for (int i = 0; i < 20; ++i) deep += "R=//h/n:C.";
  const std::string bigOpen = "//h/n:C.K=\"" + std::string(10 * 1024, 'v');
  // Each complaint is a fragment searched for in the message. The two out-of-range numbers lie one
  // step beyond the uint64 maximum and the sint64 minimum; the limits themselves are accepted at
  // the end of the test. A ')' with no open parenthesis to close is just an unexpected character.
  const struct {
    std::string text;
    const char* complaint;
  } cases[] = {
      {"", "empty object path"},
      {"/", "does not start"},
      {"h/n:C.K=1", "does not start"},
      {"//", "host name not ended"},
      {"//h", "host name not ended"},
      {"//h/n", "namespace not ended"},
      {"//h/n:C", "class name not ended"},
      {"//h/n:C,K=1", "class name not ended"},
      {"//h/n:C.K", "key name not followed by '='"},
      {"//h/n:C.K=", "key without a value"},
      {"//h/n:C.K=,L=1", "key without a value"},
      {"//h/n:C.=1", "key without a name"},
      {"//h/n:C.K=1,", "key name not followed by '='"},
      {"//h/n:C.K=\"abc", "without its closing quote"},
      {"//h/n:C.K=\"abc\\", "without its closing quote"},
      {bigOpen, "without its closing quote"},
      {"//h/n:C.K=\"a\\n\"", "unknown escape"},
      {"//h/n:C.K=\"a\"b", "unexpected character"},
      {"//h/n:C.K=\"a\"\"", "unexpected character"},
      {"//h/n:C.K=12a", "bad digit"},
      {"//h/n:C.K=1.5", "bad digit"},
      {"//h/n:C.K=-", "sign without digits"},
      {"//h/n:C.K=18446744073709551616", "out of range"},
      {"//h/n:C.K=-9223372036854775809", "out of range"},
      {"//h/n:C.K=abc", "neither quoted text"},
      {"//h/n:C.K=tru", "neither quoted text"},
      {"//h/n:C.K=truex", "unexpected character"},
      {"//h/n:C.K=//h/n", "namespace not ended"},
      {"//h/n:C.K=(//h/n:D.L=1", "not closed by ')'"},
      {"//h/n:C.K=(//h/n:D.L=1,", "key name not followed by '='"},
      {"//h/n:C.K=(//h/n:D.L=1)x", "unexpected character"},
      {"//h/n:C.K=(//h/n:D.L=1))", "unexpected character"},
      {"//h/n:C.K=(//h/n:D.L=)", "key without a value"},
      {"//h/n:C.K=(", "does not start"},
      {"//h/n:C.K=(h/n:D.)", "does not start"},
      {"//h/n:C.K=1)", "unexpected character"},
      {"//h/n:C(.K=1", "class name not ended"},
      {"//h/n:C.K(=1", "key name not followed by '='"},
      {deep, "nested too deeply"},
  };
  for (const auto& c : cases) {
    try {
      CIMObjectPath::fromString(c.text);
      // Reached only when no exception came. The failure is recorded without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << "accepted: " << c.text.substr(0, 80);
    } catch (const CIMException& e) {
      EXPECT_EQ(e.getErrCode(), 1u) << c.text.substr(0, 80);
      EXPECT_NE(e.getErrMessage().find(c.complaint), std::string::npos) << c.text.substr(0, 80) << ": " << e.getErrMessage();
      // Searching backwards from position 0 can match only at the very start, so a result of 0
      // means that the message begins with this prefix.
      EXPECT_EQ(e.getErrMessage().rfind("CIMObjectPath::fromString :: ", 0), 0u) << e.getErrMessage();
    }
  }
  // Extremes that are well-formed.
  EXPECT_EQ(CIMObjectPath::fromString("//h/n:C.K=18446744073709551615").getKey("K").getUint64Value().m_data.at(0),
            18446744073709551615ull);
  EXPECT_EQ(CIMObjectPath::fromString("//h/n:C.K=-9223372036854775808").getKey("K").getSint64Value().m_data.at(0),
            -9223372036854775807LL - 1);
}

// Copies of a path read the same keys; a change of one copy's keys reaches
// no other copy.
TEST(CIMObjectPath, EachCopyChangesOnlyItsOwnKeys) {
  const CIMObjectPath original = path("QEL_A", {keyStr("K", "1")});
  // All three copies, two constructed and one assigned, exist before any of them changes, so a
  // change that leaked through shared keys would be seen in the others.
  CIMObjectPath rekeyed(original);
  CIMObjectPath cleared(original);
  CIMObjectPath assigned;
  assigned = original;
  rekeyed.setKeyBindings({keyStr("K", "2"), u32("L", 3)});
  cleared.clearObjectPath();
  EXPECT_EQ(original.toString(), "//h/root/interop:QEL_A.K=\"1\"");
  EXPECT_EQ(assigned.toString(), original.toString());
  EXPECT_EQ(rekeyed.toString(), "//h/root/interop:QEL_A.K=\"2\",L=3");
  EXPECT_EQ(cleared.toString(), "///:.");
  EXPECT_TRUE(cleared.getKeyBindings().empty());
  EXPECT_EQ(original.getKey("K").getStringValue().m_data.at(0), "1");
}
