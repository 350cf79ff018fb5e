// Framework values into CMPI objects: one table over every framework type
// for the key, property and argument columns, and the broker failures.
#include "tests/CIM_Providers/adapter/HelperTestSupport.h"

namespace cmpitest {
namespace {

// One string key, Tag, is enough to see in the rendered text whether keys travel with a path.
CIMObjectPath samplePath() {
  return CIMObjectPath(
      "h", "ns", "QEL_X",
      {CIMProperty("Tag", CIMValue<std::string>(std::string("t"), false, false), true, PDT_STRING, false)});
}

// Tag is put both into the path and into the property list, which is why the instance renders as
// its path followed by the same value in braces.
CIMInstance sampleInstance() {
  CIMInstance instance("QEL_X");
  CIMObjectPath path = samplePath();
  instance.setPath(path);
  instance.addProperty(path.getKeyBindings().front());
  return instance;
}

// Builds a property V of the given type number. Odd numbers are the array forms, so 22 is a single
// uint32 and 23 an array of them; T has to match the number.
template <typename T>
CIMProperty prop(uint32_t pdt, std::vector<T> values) {
  const bool isArray = pdt != 4 && pdt != 30 && pdt % 2 == 1;
  if constexpr (std::is_same<T, long long>::value) {
    // No typed constructor takes 64-bit signed values: set the member.
    CIMProperty property;
    // The property starts out blank here, so name and type must be set by hand along with the
    // value.
    property.setName("V");
    property.setType(static_cast<Primitive_DataType>(pdt));
    property.mutableSint64Value() = CIMValue<T>(values, isArray, false);
    return property;
  } else {
    return CIMProperty("V", CIMValue<T>(values, isArray, false), false, static_cast<Primitive_DataType>(pdt), false);
  }
}

// One value for each type number. Signed types get a negative number, so a lost sign would show,
// and most arrays get two elements, so their order shows as well.
CIMProperty sample(uint32_t pdt) {
  switch (pdt) {
    case 0:
      return prop<bool>(pdt, {true});
    case 1:
      return prop<bool>(pdt, {true, false});
    case 4:
      return prop<std::string>(pdt, {"20261214101500.000000+000"});
    case 10:
      return prop<short>(pdt, {-2});
    case 11:
      return prop<short>(pdt, {-2, 3});
    case 12:
      return prop<int>(pdt, {-5});
    case 13:
      return prop<int>(pdt, {-5, 6});
    case 14:
      return prop<long long>(pdt, {-7});
    case 15:
      return prop<long long>(pdt, {-7, 8});
    case 16:
      return prop<signed char>(pdt, {-1});
    case 17:
      return prop<signed char>(pdt, {-1, 2});
    case 18:
      return prop<std::string>(pdt, {"txt"});
    case 19:
      return prop<std::string>(pdt, {"a", "b"});
    case 20:
      return prop<unsigned short>(pdt, {2});
    case 21:
      return prop<unsigned short>(pdt, {2, 3});
    case 22:
      return prop<unsigned int>(pdt, {5});
    case 23:
      return prop<unsigned int>(pdt, {5, 6});
    case 24:
      return prop<unsigned long long>(pdt, {9});
    case 25:
      return prop<unsigned long long>(pdt, {9, 10});
    case 26:
      return prop<unsigned char>(pdt, {7});
    case 27:
      return prop<unsigned char>(pdt, {7, 8});
    case 28:
      return prop<CIMObjectPath>(pdt, {samplePath()});
    case 29:
      return prop<CIMObjectPath>(pdt, {samplePath()});
    case 30:
      return prop<CIMInstance>(pdt, {sampleInstance()});
    case 31:
      return prop<CIMInstance>(pdt, {sampleInstance()});
    // Numbers without a case get a string value under an unknown type, which lets the table test
    // how each column refuses them.
    default:
      return prop<std::string>(pdt, {"x"});
  }
}

// The three helpers send the same sample through the three outbound conversions and render what
// the simulated broker object then holds, so the columns can be compared line by line.
class Outbound : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(broker.faults(), std::vector<std::string>{}); }
  SimBroker broker;

  std::string asKey(uint32_t pdt) {
    CIMObjectPath path("h", "ns", "QEL_T", {sample(pdt)});
    return outcome([&] {
      CMPIObjectPath* made = CMPIHelper::FrameworkObjectPathToCMPIObjectPath(path, broker.broker());
      return renderNamed(simOf<SimObjectPath>(made)->keys);
    });
  }
  std::string asProperty(uint32_t pdt) {
    CIMInstance instance("QEL_T");
    CIMObjectPath path("h", "ns", "QEL_T", {});
    instance.setPath(path);
    instance.addProperty(sample(pdt));
    // The null in the call below stands for no property list, so the instance is made without a
    // filter.
    return outcome([&] {
      CMPIInstance* made = CMPIHelper::FrameworkInstanceToCMPIInstance(instance, broker.broker(), nullptr);
      return renderNamed(simOf<SimInstance>(made)->properties);
    });
  }
  std::string asArgument(uint32_t pdt) {
    CIMMethodParam params;
    params.addArgument(sample(pdt));
    // The caller provides the argument object and the conversion fills it, unlike the other two,
    // which return a new object.
    CMPIArgs* args = broker.newArgs();
    return outcome([&] {
      CMPIHelper::FrameworkArgumentsToCMPIArguments(params, args, broker.broker());
      return renderNamed(simOf<SimArgs>(args)->args);
    });
  }
  template <typename Call>
  std::string outcome(Call call) {
    std::string out;
    long long code = thrownCode([&] { out = call(); });
    // A negative code means nothing was thrown and the rendered text counts. Otherwise the code is
    // the result, such as "fail 7".
    return code < 0 ? out : "fail " + std::to_string(code);
  }
};

// An unsupported type gives 1 as a key and 7 as a property or argument. Arguments take arrays only
// of string, uint32, uint64, references and instances, and they refuse datetime. Reference and
// instance arrays work as arguments alone.
TEST_F(Outbound, TypeTableOverTheThreeColumns) {
  const std::string ref = "//h/ns:QEL_X.Tag:string=\"t\"";
  const std::string inst = ref + "{Tag:string=\"t\"}";
  struct Row {
    uint32_t pdt;
    std::string key, property, argument;
  } rows[] = {
      {0, "V:boolean=true", "V:boolean=true", "V:boolean=true"},
      {1, "V:booleanA=[true,false]", "V:booleanA=[true,false]", "fail 7"},
      {4, "V:dateTime=dt(20261214101500.000000+000)", "V:dateTime=dt(20261214101500.000000+000)", "fail 7"},
      {10, "V:sint16=-2", "V:sint16=-2", "V:sint16=-2"},
      {11, "V:sint16A=[-2,3]", "V:sint16A=[-2,3]", "fail 7"},
      {12, "V:sint32=-5", "V:sint32=-5", "V:sint32=-5"},
      {13, "V:sint32A=[-5,6]", "V:sint32A=[-5,6]", "fail 7"},
      {14, "V:sint64=-7", "V:sint64=-7", "V:sint64=-7"},
      {15, "V:sint64A=[-7,8]", "V:sint64A=[-7,8]", "fail 7"},
      {16, "V:sint8=-1", "V:sint8=-1", "V:sint8=-1"},
      {17, "V:sint8A=[-1,2]", "V:sint8A=[-1,2]", "fail 7"},
      {18, "V:string=\"txt\"", "V:string=\"txt\"", "V:string=\"txt\""},
      {19, "V:stringA=[\"a\",\"b\"]", "V:stringA=[\"a\",\"b\"]", "V:stringA=[\"a\",\"b\"]"},
      {20, "V:uint16=2", "V:uint16=2", "V:uint16=2"},
      {21, "V:uint16A=[2,3]", "V:uint16A=[2,3]", "fail 7"},
      {22, "V:uint32=5", "V:uint32=5", "V:uint32=5"},
      {23, "V:uint32A=[5,6]", "V:uint32A=[5,6]", "V:uint32A=[5,6]"},
      {24, "V:uint64=9", "V:uint64=9", "V:uint64=9"},
      {25, "V:uint64A=[9,10]", "V:uint64A=[9,10]", "V:uint64A=[9,10]"},
      {26, "V:uint8=7", "V:uint8=7", "V:uint8=7"},
      {27, "V:uint8A=[7,8]", "V:uint8A=[7,8]", "fail 7"},
      {28, "V:ref=" + ref, "V:ref=" + ref, "V:ref=" + ref},
      {29, "fail 1", "fail 7", "V:refA=[" + ref + "]"},
      {30, "fail 1", "V:instance=" + inst, "V:instance=" + inst},
      {31, "fail 1", "fail 7", "V:instanceA=[" + inst + "]"},
      {2, "fail 1", "fail 7", "fail 7"},
      {9, "fail 1", "fail 7", "fail 7"},
      {32, "fail 1", "fail 7", "fail 7"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(asKey(row.pdt), row.key) << row.pdt;
    EXPECT_EQ(asProperty(row.pdt), row.property) << row.pdt;
    EXPECT_EQ(asArgument(row.pdt), row.argument) << row.pdt;
  }
  // Checked after the whole table, so the objects of the refused rows are covered as well: a
  // second release of one object would raise this above 1.
  EXPECT_LE(broker.maxReleases(), 1);
}

// With no element to look at, the element type has to be derived from the property type: 21 must
// still give a uint16 array of uint16 elements and not an untyped one.
TEST_F(Outbound, EmptyArraysKeepTheirElementType) {
  CIMInstance instance("QEL_T");
  CIMObjectPath path("h", "ns", "QEL_T", {});
  instance.setPath(path);
  instance.addProperty(prop<unsigned short>(21, {}));
  CMPIInstance* made = CMPIHelper::FrameworkInstanceToCMPIInstance(instance, broker.broker(), nullptr);
  const CMPIData data = simOf<SimInstance>(made)->properties.at(0).data;
  EXPECT_EQ(data.type, CMPI_uint16A);
  EXPECT_EQ(simOf<SimArray>(data.value.array)->elementType, CMPI_uint16);
  EXPECT_TRUE(simOf<SimArray>(data.value.array)->elements.empty());
}

// A filter is set only when the caller passes a list; null must leave the instance unfiltered.
TEST_F(Outbound, PropertyFilterOnlyWithAList) {
  CIMInstance instance = sampleInstance();
  // V is added so that the list names a property the instance really has, next to the unlisted
  // Tag.
  instance.addProperty(prop<unsigned int>(22, {1}));
  const char* list[] = {"V", nullptr};
  SimInstance* filtered =
      simOf<SimInstance>(CMPIHelper::FrameworkInstanceToCMPIInstance(instance, broker.broker(), list));
  SimInstance* plain =
      simOf<SimInstance>(CMPIHelper::FrameworkInstanceToCMPIInstance(instance, broker.broker(), nullptr));
  EXPECT_TRUE(filtered->hasFilter);
  // The list reaches the broker as given: Tag is a key of the instance and is still not added to
  // it.
  EXPECT_EQ(filtered->filter, std::vector<std::string>{"V"});
  EXPECT_FALSE(plain->hasFilter);
}

// Whichever broker call fails, the conversion reports 1. An instance needs a path of its own, so
// newObjectPath is failed for both kinds.
TEST_F(Outbound, BrokerFailures) {
  struct Row {
    const char* call;
    int what;  // 0 path, 1 instance, 2 arguments
    long long code;
  } rows[] = {
      {"newObjectPath", 0, 1}, {"addKey", 0, 1},        {"newInstance", 1, 1},
      {"setProperty", 1, 1},   {"newObjectPath", 1, 1}, {"addArg", 2, 1},
  };
  for (const Row& row : rows) {
    // This broker code differs from the expected 1, so a conversion that merely passed it on would
    // be noticed.
    broker.fail(row.call, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    CIMObjectPath path = samplePath();
    CIMInstance instance = sampleInstance();
    CIMMethodParam params;
    // Type 22 is one the argument column accepts, so the failure can only come from addArg.
    params.addArgument(sample(22));
    long long code = thrownCode([&] {
      if (row.what == 0) CMPIHelper::FrameworkObjectPathToCMPIObjectPath(path, broker.broker());
      if (row.what == 1) CMPIHelper::FrameworkInstanceToCMPIInstance(instance, broker.broker(), nullptr);
      if (row.what == 2) CMPIHelper::FrameworkArgumentsToCMPIArguments(params, broker.newArgs(), broker.broker());
    });
    EXPECT_EQ(code, row.code) << row.call;
    broker.fail(row.call, CMPI_RC_OK, 0);
  }
  // The conversions cut short above must not release an object twice while cleaning up.
  EXPECT_LE(broker.maxReleases(), 1);
}

// An instance goes out addressed by its key list, as getPath gives it: a key
// property changed after it was added leaves the path's key as it was.
TEST_F(Outbound, InstancePathIsTheInstancesOwnPath) {
  CIMInstance plain = sampleInstance();
  plain.addProperty(prop<unsigned int>(22, {1}));
  CIMInstance changedKey = sampleInstance();
  // Changes only the entry in the property list. The key list keeps "t", so the instance goes out
  // as Tag "t" in its path and "later" among its properties.
  changedKey.getPropertyByName("Tag")->mutableStringValue() = CIMValue<std::string>(std::string("later"), false, false);
  // Without keys the rendered path ends after the class name, with no dot.
  CIMInstance keyless("QEL_T");
  keyless.setPath(CIMObjectPath("h", "ns", "QEL_T", {}));
  const struct {
    const char* name;
    CIMInstance* instance;
    const char* path;
    const char* properties;
  } rows[] = {
      {"plain", &plain, "//h/ns:QEL_X.Tag:string=\"t\"", "Tag:string=\"t\",V:uint32=1"},
      {"changed key", &changedKey, "//h/ns:QEL_X.Tag:string=\"t\"", "Tag:string=\"later\""},
      {"keyless", &keyless, "//h/ns:QEL_T", ""},
  };
  for (const auto& row : rows) {
    SimInstance* made = simOf<SimInstance>(CMPIHelper::FrameworkInstanceToCMPIInstance(*row.instance, broker.broker(), nullptr));
    // The path inside the instance and the one made from getPath are held against the same text,
    // so the two conversions cannot drift apart.
    EXPECT_EQ(renderPath(&made->path->face), row.path) << row.name;
    EXPECT_EQ(renderPath(CMPIHelper::FrameworkObjectPathToCMPIObjectPath(row.instance->getPath(), broker.broker())),
              row.path)
        << row.name;
    EXPECT_EQ(renderNamed(made->properties), row.properties) << row.name;
  }
}

// A refused host name is not fatal, unlike a failing addKey. The path comes back with an empty
// host, hence the three slashes, and with its namespace, class and keys in place.
TEST_F(Outbound, RejectedHostNameStillKeepsTheKeys) {
  broker.fail("setHostname");
  CIMObjectPath path = samplePath();
  CMPIObjectPath* made = CMPIHelper::FrameworkObjectPathToCMPIObjectPath(path, broker.broker());
  EXPECT_EQ(renderPath(made), "///ns:QEL_X.Tag:string=\"t\"");
}

}  // namespace
}  // namespace cmpitest
