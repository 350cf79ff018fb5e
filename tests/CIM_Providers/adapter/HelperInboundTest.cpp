// CMPI objects into framework values: the three type columns, their null
// rules and the failures of the broker calls.
#include "tests/CIM_Providers/adapter/HelperTestSupport.h"

namespace cmpitest {
namespace {

// Each test builds its CMPI objects in its own simulated broker. The expected texts read name:type
// number=value, followed by [K] for a key, [A] for an array and [N] for a null.
class Inbound : public ::testing::Test {
 protected:
  // A misuse the broker noted during the conversion fails the test even when the converted values
  // are right.
  void TearDown() override { EXPECT_EQ(broker.faults(), std::vector<std::string>{}); }
  SimBroker broker;
  // The path carries a namespace, a class and keys but no host, so a host found in a converted
  // path was put there by the conversion.
  CMPIObjectPath* path(const std::vector<std::pair<std::string, CMPIData>>& keys = {}) {
    return broker.newPath("root/kyv/qel/smi_15", "QEL_DiskDrive", keys);
  }
};

// A key whose type has no place in the key column is dropped without an error; the path around it
// still converts.
TEST_F(Inbound, KeyColumn) {
  // Both state bits are set here, so a test for equality with either one alone would miss this
  // null.
  CMPIData nullKey = broker.text("x");
  nullKey.state = CMPI_keyValue | CMPI_nullValue;
  // The wide values show a cut: (1 << 32) + 5 is 4294967301 and would shrink to 5 in 32 bits, and
  // ~0 has all 64 bits set, which reads as -1 once taken as signed.
  struct Row {
    const char* what;
    CMPIData data;
    std::string expected;  // empty: the key is dropped
  } rows[] = {
      {"boolean", SimBroker::number(CMPI_boolean, 1), "K:0=1[K]"},
      {"string", broker.text("abc"), "K:18=abc[K]"},
      // Numbers keep the width they arrive in, all 64 bits of them.
      {"sint64 above 32 bits", SimBroker::number(CMPI_sint64, (1ull << 32) + 5), "K:14=4294967301[K]"},
      {"sint64 -1", SimBroker::number(CMPI_sint64, ~0ull), "K:14=-1[K]"},
      {"uint8", SimBroker::number(CMPI_uint8, 200), "K:26=200[K]"},
      {"uint16", SimBroker::number(CMPI_uint16, 1), "K:20=1[K]"},
      {"uint32", SimBroker::number(CMPI_uint32, 4000000000u), "K:22=4000000000[K]"},
      {"uint64", SimBroker::number(CMPI_uint64, 1ull << 33), "K:24=8589934592[K]"},
      {"sint32", SimBroker::number(CMPI_sint32, 1), "K:12=1[K]"},
      {"datetime", broker.dateTime("20261214101500.000000+000"), ""},
      {"array", SimBroker::array(CMPI_uint8A, broker.newArray(CMPI_uint8, {})), ""},
      {"key flagged null", nullKey, ""},
  };
  for (const Row& row : rows) {
    CIMObjectPath target;
    // The flag true asks for the key bindings as well; with false they are not touched.
    CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path({{"K", row.data}}), true, target);
    EXPECT_EQ(describe(target.getKeyBindings()), row.expected) << row.what;
    // These three hold for the rows with a dropped key too.
    EXPECT_EQ(target.getHostName(), localHost());
    EXPECT_EQ(target.getNameSpace(), "root/kyv/qel/smi_15");
    EXPECT_EQ(target.getClassName(), "QEL_DiskDrive");
  }
}

// Object managers hand keys over as good values or as key values; one of them
// hands over every key of the class, the unset ones null with a failing read.
// A key that is unset or cannot be read is left out, the others are kept.
TEST_F(Inbound, KeysAreKeptWhateverTheirSetStateAndUnsetOnesAreLeftOut) {
  // The state is the one a readable "a" has and only the string pointer is null, so a look at the
  // state alone would not catch this row.
  CMPIData noText = broker.text("a");
  noText.value.string = nullptr;
  struct Row {
    const char* what;
    CMPIData first;
    // Name of the broker call that is made to fail for the row, or null for none.
    const char* failingCall;
    std::string expected;
  } rows[] = {
      {"good value", broker.text("a", CMPI_goodValue), nullptr, "A:18=a[K],B:18=b[K]"},
      {"key value", broker.text("a", CMPI_keyValue), nullptr, "A:18=a[K],B:18=b[K]"},
      {"null", broker.text("a", CMPI_nullValue), nullptr, "B:18=b[K]"},
      {"not found", broker.text("a", CMPI_notFound), nullptr, "B:18=b[K]"},
      {"key flagged null", broker.text("a", CMPI_keyValue | CMPI_nullValue), nullptr, "B:18=b[K]"},
      {"read fails", broker.text("a"), "getKeyAt", "B:18=b[K]"},
      {"string without text", noText, nullptr, "B:18=b[K]"},
  };
  for (const Row& row : rows) {
    // B comes after the key under test, so its presence in the result proves that the loop went on
    // past the dropped one.
    CMPIObjectPath* source = path({{"A", row.first}, {"B", broker.text("b")}});
    // Set only after the path is built. B is read through the same call and still arrives, so the
    // failure must strike the read of A alone.
    if (row.failingCall != nullptr) broker.fail(row.failingCall);
    CIMObjectPath target;
    CMPIHelper::CMPIObjectPathToFrameworkObjectPath(source, true, target);
    EXPECT_EQ(describe(target.getKeyBindings()), row.expected) << row.what;
  }
  // Every key of the class, the unset one null.
  broker.handKeysOver(SimBroker::KeyHandover::EveryClassKey);
  // The path below sets DeviceID only, so SystemName is the unset class key the broker hands over
  // as null, and it must not show up as an empty binding.
  broker.addClassKeys("QEL_DiskDrive", {"SystemName", "DeviceID"});
  CIMObjectPath target;
  CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path({{"DeviceID", broker.text("d0")}}), true, target);
  EXPECT_EQ(describe(target.getKeyBindings()), "DeviceID:18=d0[K]");
}

// Three paths are chained, outer to middle to inner. References held as keys are followed with
// their own keys, unlike references held as properties, which lose them.
TEST_F(Inbound, KeysKeepTheirOrderAndReferencesConvertToFullDepth) {
  CMPIObjectPath* inner = broker.newPath("root/b", "QEL_C", {{"Id", broker.text("c1")}});
  CMPIObjectPath* middle = broker.newPath("root/b", "QEL_B", {{"Inner", SimBroker::reference(inner)}});
  // The names are not in alphabetical order, so a conversion that sorted them would give B, N, R,
  // S, U and fail the text below.
  CMPIObjectPath* outer = path({{"S", broker.text("s")},
                                {"B", SimBroker::number(CMPI_boolean, 0)},
                                {"N", SimBroker::number(CMPI_sint64, 3)},
                                {"U", SimBroker::number(CMPI_uint64, 4)},
                                {"R", SimBroker::reference(middle)}});
  CIMObjectPath target;
  CMPIHelper::CMPIObjectPathToFrameworkObjectPath(outer, true, target);
  const std::vector<CIMProperty> keys = target.getKeyBindings();
  ASSERT_EQ(keys.size(), 5u);
  // The first four keys are compared as text in their order; the fifth, the reference, is followed
  // by hand below.
  EXPECT_EQ(describe(std::vector<CIMProperty>(keys.begin(), keys.begin() + 4)),
            "S:18=s[K],B:0=0[K],N:14=3[K],U:24=4[K]");
  const CIMObjectPath middlePath = keys[4].getObjectPathValue().m_data.at(0);
  EXPECT_EQ(middlePath.getClassName(), "QEL_B");
  // The nested path gets the local host as well, although its source names none.
  EXPECT_EQ(middlePath.getHostName(), localHost());
  // The middle path has a single key, Inner, whose value is again a path; its Id shows that the
  // second level kept its keys too.
  const CIMObjectPath innerPath = middlePath.getKeyBindings().at(0).getObjectPathValue().m_data.at(0);
  EXPECT_EQ(describe(innerPath.getKeyBindings()), "Id:18=c1[K]");
}

// The flag decides between leaving and replacing: false keeps what the caller had set, while true
// replaces it even when the source has no keys at all.
TEST_F(Inbound, WithoutKeysTheTargetKeepsItsBindings) {
  CIMObjectPath target;
  target.setKeyBindings(
      {CIMProperty("Old", CIMValue<std::string>(std::string("o"), false, false), true, PDT_STRING, false)});
  CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path({{"K", broker.text("k")}}), false, target);
  EXPECT_EQ(describe(target.getKeyBindings()), "Old:18=o[K]");
  // Old came through the first call and must be gone now, so a reused target never mixes old
  // bindings with new ones.
  CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path(), true, target);
  EXPECT_TRUE(target.getKeyBindings().empty());
}

// A failed namespace read gives 3 and a failed class read 5, but only for the path being converted
// itself. The same namespace failure inside a reference key is reported as the general 1.
TEST_F(Inbound, PathFailures) {
  struct Row {
    const char* call;
    // Number of calls that still succeed before the failure. In the nested row the outer path's
    // namespace read uses up the one pass, so the referenced path's read fails.
    int skip;
    bool nested;
    long long code;
    const char* message;
  } rows[] = {
      {"getNameSpace", 0, false, 3, " :: Invalid namespace"},
      {"getClassName", 0, false, 5, " :: Invalid class"},
      {"getKeyCount", 0, false, 1, " :: Operation Failed"},
      // The referenced path's namespace fails inside the outer conversion.
      {"getNameSpace", 1, true, 1, " :: Operation Failed"},
  };
  for (const Row& row : rows) {
    // Only the nested row needs a reference key; without one there would be no second namespace
    // read to fail.
    CMPIObjectPath* source = row.nested ? path({{"R", SimBroker::reference(broker.newPath("root/b", "QEL_B"))}})
                                        : path({{"K", broker.text("k")}});
    broker.fail(row.call, CMPI_RC_ERR_FAILED, 1, row.skip);
    CIMObjectPath target;
    std::string message;
    EXPECT_EQ(thrownCode([&] { CMPIHelper::CMPIObjectPathToFrameworkObjectPath(source, true, target); }, &message),
              row.code)
        << row.call;
    EXPECT_EQ(message, row.message) << row.call;
    // Clears the fault, so that the next row meets only its own.
    broker.fail(row.call, CMPI_RC_OK, 0);
  }
}

// Here the namespace call succeeds but its string holds no text. The conversion then ends early
// without an error: the host is already set, while class and keys are left as they were.
TEST_F(Inbound, NullNamespaceTextSetsOnlyTheHost) {
  broker.fail("nullNamespaceText");
  CIMObjectPath target;
  // A class set beforehand tells "left alone" from "set to empty" in the check below.
  target.setClassName("Before");
  CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path({{"K", broker.text("k")}}), true, target);
  EXPECT_EQ(target.getHostName(), localHost());
  EXPECT_EQ(target.getNameSpace(), "");
  EXPECT_EQ(target.getClassName(), "Before");
  EXPECT_TRUE(target.getKeyBindings().empty());
}

// The property column is narrower than the key column for sint64, which is dropped here and kept
// there, and wider for datetime, which is kept here and dropped there. Nulls and arrays are
// dropped without an error.
TEST_F(Inbound, PropertyColumn) {
  struct Row {
    const char* what;
    CMPIData data;
    std::string expected;
  } rows[] = {
      {"boolean", SimBroker::number(CMPI_boolean, 1), "P:0=1"},
      {"uint8", SimBroker::number(CMPI_uint8, 7), "P:26=7"},
      {"uint16", SimBroker::number(CMPI_uint16, 16), "P:20=16"},
      {"uint32", SimBroker::number(CMPI_uint32, 32), "P:22=32"},
      {"uint64", SimBroker::number(CMPI_uint64, 64), "P:24=64"},
      {"string", broker.text("s"), "P:18=s"},
      {"datetime", broker.dateTime("20261214101500.000000+000"), "P:4=20261214101500.000000+000"},
      {"sint64", SimBroker::number(CMPI_sint64, 1), ""},
      {"sint8", SimBroker::number(CMPI_sint8, 1), ""},
      {"real32", SimBroker::number(CMPI_real32, 1), ""},
      {"null string", broker.text("n", CMPI_nullValue), ""},
      {"uint8 array", SimBroker::array(CMPI_uint8A, broker.newArray(CMPI_uint8, {})), ""},
  };
  for (const Row& row : rows) {
    CIMObjectPath requestPath;
    requestPath.setClassName("QEL_DiskDrive");
    CIMInstance target;
    // The source instance's own path has no keys, so whatever lands in the target comes from the
    // property P.
    CMPIHelper::CMPIInstanceToFrameworkInstance(broker.newInstance(path(), {{"P", row.data}}), requestPath, target);
    EXPECT_EQ(describe(target.getPropertyList()), row.expected) << row.what;
    // P must stay an ordinary property; a key would also appear in this second list.
    EXPECT_TRUE(target.getKeyPropertyList().empty());
  }
}

// A reference property arrives with its class but without the Id its source path has, where the
// same reference given as a key or as an argument keeps its keys.
TEST_F(Inbound, ReferencePropertiesComeWithoutKeys) {
  CMPIObjectPath* referenced = broker.newPath("root/b", "QEL_B", {{"Id", broker.text("b1")}});
  CIMInstance target;
  CIMObjectPath requestPath;
  CMPIHelper::CMPIInstanceToFrameworkInstance(broker.newInstance(path(), {{"R", SimBroker::reference(referenced)}}),
                                              requestPath, target);
  // The conversion gave the target a single property, so R is at index 0.
  const CIMObjectPath value = target.getProperty(0).getObjectPathValue().m_data.at(0);
  EXPECT_EQ(value.getClassName(), "QEL_B");
  EXPECT_TRUE(value.getKeyBindings().empty());
}

// Array arguments carry the array flag and null ones the null flag, although
// a framework property copy keeps the array flag only for some value types.
TEST_F(Inbound, ArgumentColumnAndNullRules) {
  CMPIObjectPath* ref = broker.newPath("root/b", "QEL_B", {{"Id", broker.text("b1")}});
  // A reference argument is expected with its keys and with the local host filled in.
  const std::string refText = "//" + localHost() + "/root/b:QEL_B.Id=\"b1\"";
  // A null argument keeps its type but not the value it arrived with: the null uint8 carries 6 and
  // reads as 0. The sint8 element 0xFF reads as -1. A reference to nothing becomes an empty path,
  // printed as ///:. with host, namespace, class and keys all blank.
  struct Row {
    const char* what;
    CMPIData data;
    std::string expected;
  } rows[] = {
      {"boolean", SimBroker::number(CMPI_boolean, 1), "A:0=1"},
      // The controller's global settings take a uint8.
      {"uint8", SimBroker::number(CMPI_uint8, 6), "A:26=6"},
      {"null uint8", SimBroker::number(CMPI_uint8, 6, CMPI_nullValue), "A:26=0[N]"},
      {"uint16", SimBroker::number(CMPI_uint16, 2), "A:20=2"},
      {"uint32", SimBroker::number(CMPI_uint32, 3), "A:22=3"},
      {"uint64", SimBroker::number(CMPI_uint64, 4), "A:24=4"},
      {"string", broker.text("s"), "A:18=s"},
      {"datetime", broker.dateTime("20261214101500.000000+000"), "A:4=20261214101500.000000+000"},
      {"reference", SimBroker::reference(ref), "A:28=" + refText},
      {"uint8 array",
       SimBroker::array(CMPI_uint8A, broker.newArray(CMPI_uint8, {SimBroker::number(CMPI_uint8, 1),
                                                                  SimBroker::number(CMPI_uint8, 2)})),
       "A:27=1|2[A]"},
      {"uint32 array",
       SimBroker::array(CMPI_uint32A, broker.newArray(CMPI_uint32, {SimBroker::number(CMPI_uint32, 9)})), "A:23=9[A]"},
      {"sint8 array", SimBroker::array(CMPI_sint8A, broker.newArray(CMPI_sint8, {SimBroker::number(CMPI_sint8, 0xFF)})),
       "A:17=-1[A]"},
      {"string array",
       SimBroker::array(CMPI_stringA, broker.newArray(CMPI_string, {broker.text("x"), broker.text("y")})), "A:19=x|y[A]"},
      {"reference array",
       SimBroker::array(CMPI_refA,
                        broker.newArray(CMPI_ref, {SimBroker::reference(ref), SimBroker::reference(nullptr)})),
       "A:29=" + refText + "|///:.[A]"},
      {"null boolean", SimBroker::number(CMPI_boolean, 1, CMPI_nullValue), "A:0=0[N]"},
      {"null string", broker.text("s", CMPI_nullValue), "A:18=[N]"},
      {"null uint32 array", SimBroker::array(CMPI_uint32A, nullptr, CMPI_nullValue), "A:23=0[A][N]"},
      {"null reference", SimBroker::reference(nullptr, CMPI_nullValue), "A:28=///:.[N]"},
      {"empty uint8 array", SimBroker::array(CMPI_uint8A, broker.newArray(CMPI_uint8, {})), "A:27=[A]"},
  };
  for (const Row& row : rows) {
    // A fresh target for each row, since the conversion adds arguments to what it is given.
    CIMMethodParam target;
    CMPIHelper::CMPIArgsToFrameWorkMethodParam(broker.newArgs({{"A", row.data}}), target);
    EXPECT_EQ(describe(target), row.expected) << row.what;
  }
}

// No method takes these types: the conversion stops with "type mismatch"
// naming the argument.
TEST_F(Inbound, UnsupportedArgumentsStopTheConversion) {
  // The value handed over is the plain number 1 for the array and instance types as well, so the
  // refusal has to come from the type, before the value is used as a pointer.
  const std::pair<CMPIType, const char*> unsupported[] = {{CMPI_sint8, "sint8"},     {CMPI_sint64, "sint64"},
                                                          {CMPI_real64, "real64"},   {CMPI_uint16A, "uint16[]"},
                                                          {CMPI_instance, "instance"}};
  for (const auto& [type, word] : unsupported) {
    CIMMethodParam target;
    std::string message;
    // Bad stands second, so that one good argument has been converted by the time the refusal
    // comes.
    CMPIArgs* args =
        broker.newArgs({{"First", SimBroker::number(CMPI_uint32, 1)}, {"Bad", SimBroker::number(type, 1)}});
    EXPECT_EQ(thrownCode([&] { CMPIHelper::CMPIArgsToFrameWorkMethodParam(args, target); }, &message), 13) << type;
    EXPECT_EQ(message, std::string("The argument Bad is ") + word + ", a type no method takes");
    // The target is not rolled back: First is still in it after the throw, so a caller must not
    // take a filled target for a complete one.
    EXPECT_EQ(describe(target), "First:22=1");
  }
}

// The arguments are chosen so that each of the five calls is reached: the datetime D needs
// getStringFormat, and the array L needs getSize and getElementAt.
TEST_F(Inbound, ArgumentReadFailuresBecomeOperationFailed) {
  const char* calls[] = {"getArgCount", "getArgAt", "getSize", "getElementAt", "getStringFormat"};
  for (const char* call : calls) {
    CMPIArgs* args = broker.newArgs(
        {{"D", broker.dateTime("20261214101500.000000+000")},
         {"L", SimBroker::array(CMPI_uint32A, broker.newArray(CMPI_uint32, {SimBroker::number(CMPI_uint32, 1)}))}});
    // Set after the arguments are built, so that the failure meets the conversion and not the
    // setup.
    broker.fail(call);
    CIMMethodParam target;
    EXPECT_EQ(thrownCode([&] { CMPIHelper::CMPIArgsToFrameWorkMethodParam(args, target); }), 1) << call;
    broker.fail(call, CMPI_RC_OK, 0);
  }
}

// A number array with an element without a value is refused (4) naming the
// argument: the element would read as 0, which no caller gave. A string
// array's such element stays the empty string.
TEST_F(Inbound, ANumberArrayWithAnElementWithoutAValueIsRefused) {
  const std::pair<CMPIType, CMPIType> arrays[] = {
      {CMPI_uint8A, CMPI_uint8}, {CMPI_uint32A, CMPI_uint32}, {CMPI_sint8A, CMPI_sint8}};
  for (const auto& [arrayType, elementType] : arrays) {
    // The element without a value is tried first and last, because a check of the first element
    // alone would let 5, null through.
    for (size_t at : {0, 1}) {
      std::vector<CMPIData> elements{SimBroker::number(elementType, 5), SimBroker::number(elementType, 7)};
      // Its stored number is 0, so only the state tells it from an element that was really given
      // as 0.
      elements[at] = SimBroker::number(elementType, 0, CMPI_nullValue);
      CMPIArgs* args = broker.newArgs(
          {{"First", SimBroker::number(CMPI_uint32, 1)},
           {"PoolIDList", SimBroker::array(arrayType, broker.newArray(elementType, elements))}});
      CIMMethodParam target;
      std::string message;
      EXPECT_EQ(thrownCode([&] { CMPIHelper::CMPIArgsToFrameWorkMethodParam(args, target); }, &message), 4)
          << arrayType << " " << at;
      EXPECT_EQ(message, "The argument PoolIDList has an element without a value");
    }
  }
  // The string array takes the other branch: two elements go in and two come out, "x" and "",
  // printed as x| with nothing after the bar.
  CIMMethodParam target;
  CMPIHelper::CMPIArgsToFrameWorkMethodParam(
      broker.newArgs({{"S", SimBroker::array(CMPI_stringA, broker.newArray(CMPI_string, {broker.text("x"),
                                                                                       broker.text("", CMPI_nullValue)}))}}),
      target);
  EXPECT_EQ(describe(target), "S:19=x|[A]");
}

// A string array whose element is a number holds no string object there:
// the conversion fails (1) without reading the number as one.
TEST_F(Inbound, AStringArrayWithAnElementOfAnotherTypeFails) {
  CMPIArgs* args = broker.newArgs(
      {{"S", SimBroker::array(CMPI_stringA,
                              broker.newArray(CMPI_string, {broker.text("x"), SimBroker::number(CMPI_uint64, 0x1234)}))}});
  CIMMethodParam target;
  // The message is not checked here, only the code; it differs from the 4 given for a number
  // element without a value.
  EXPECT_EQ(thrownCode([&] { CMPIHelper::CMPIArgsToFrameWorkMethodParam(args, target); }), 1);
  EXPECT_TRUE(broker.faults().empty());
}

// The lists end at a null pointer and carry no count. Names are appended, so "kept" stays in
// front, and a list holding only the null adds nothing.
TEST_F(Inbound, PropertyListStopsAtTheFirstNull) {
  const char* two[] = {"A", "B", nullptr};
  const char* none[] = {nullptr};
  std::vector<std::string> target{"kept"};
  CMPIHelper::ConvertChartoStringVector(two, target);
  CMPIHelper::ConvertChartoStringVector(none, target);
  EXPECT_EQ(target, (std::vector<std::string>{"kept", "A", "B"}));
}

// Zero maps to 1 too, so a success code must not be sent through this conversion. The last row
// checks that the largest unsigned value does not slip under the lower bound as a negative number.
TEST(ErrorCodes, TwoToEighteenPassEverythingElseIsOne) {
  const std::pair<uint32_t, uint32_t> rows[] = {{0, 1},   {1, 1},  {2, 2},  {7, 7},
                                                {18, 18}, {19, 1}, {24, 1}, {0xFFFFFFFF, 1}};
  for (const auto& row : rows) EXPECT_EQ(CMPIHelper::ConvertFrameWorkErrorCodeToCmpiErrorCode(row.first), row.second);
}

}  // namespace
}  // namespace cmpitest
