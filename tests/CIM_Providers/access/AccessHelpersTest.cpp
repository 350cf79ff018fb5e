// Reading and replacing single properties of cached controllers, logical
// drives and devices, and the device helpers over them.
#include <functional>

#include "CIM_Providers/access/capabilities/CapabilityNames.h"
#include "CIM_Providers/access/instances/CacheLookups.h"
#include "CIM_Providers/access/instances/CacheProperty.h"
#include "CIM_Providers/access/instances/DeviceHelpers.h"
#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

// Checks reads and writes of single cached properties and the helper classes around them. The
// HelpersTest fixture fills the cache with one controller, a few logical drives and one device,
// and its tests compare return codes, output values and log lines for present, missing, empty and
// ambiguous data. The remaining tests need no cache: they parse a device identifier out of an
// instance and check which types and key flags the instance wrapper gives its properties. The
// empty-value builders supply properties that exist but hold no value.
CIMProperty emptyUint16(const std::string& name) {
  return CIMProperty(name, CIMValue<unsigned short>(std::vector<unsigned short>(), false, false), false, PDT_UINT16,
                     false);
}
CIMProperty emptyUint32(const std::string& name) {
  return CIMProperty(name, CIMValue<unsigned int>(std::vector<unsigned int>(), false, false), false, PDT_UINT32,
                     false);
}

// Controller 0 with its capabilities; concrete pool 0_1, upper-range drive
// 0_2, two pools keyed 0_3; device 0_1_5 (an SES element, one locked
// property, one empty).
class HelpersTest : public CacheTest {
 protected:
  HelpersTest() {
    rezCIMInstanceWrapper controller = controllerInstance(0);
    // Names and values are parallel lists matched by position: feature 0 has value 1 and feature 8
    // has value 7, which the getADFeature checks rely on.
    controller.rezAddProp<std::vector<std::string>>(
        "CSfeatPropNames", {getFeatString(qel::FeatureEnum(0)), getFeatString(qel::FeatureEnum(8))}, false, false);
    controller.rezAddProp<std::vector<unsigned int>>("CSfeatPropValues", {1, 7}, false, false);
    controller.addProperty(emptyUint32("CSEmpty32"));
    readingSide().addObjInstance(QEL_OBJ_CONTROLLER, controller);

    // Swapped in whole: the cache refuses an added duplicate.
    std::vector<CIMInstance> pools = {logicalDriveInstance("0_1", 100), logicalDriveInstance("0_3", 1),
                                      logicalDriveInstance("0_3", 2)};
    // The two 0_3 pools differ in size, 1 and 2, so a lookup that wrongly picked one of them would
    // show in the value it returned.
    readingSide().swapObjectInstance(QEL_OBJ_CONCRETE_POOL, pools);
    rezCIMInstanceWrapper upper = logicalDriveInstance("0_2", 200);
    readingSide().addObjInstance(QEL_OBJ_UPPER_LOGICAL_DRIVE, upper);

    rezCIMInstanceWrapper device = deviceInstance("0_1_5");
    device.rezAddProp<bool>("isSesElement", true, false, false);
    // The value 2 is what makes setCacheProperty refuse this property later on.
    device.rezAddProp<unsigned short>("DDLocked", 2, false, false);
    device.addProperty(emptyUint16("DDEmpty"));
    readingSide().addObjInstance(QEL_OBJ_PHYSICAL_DEVICE, device);
    // Drops whatever was logged while the cache was filled, so that the tests see messages of
    // their own calls.
    log.reset();
  }
};

const _vdiskIdf kPool{0, 1};
const _vdiskIdf kUpper{0, 2};
const _vdiskIdf kTwins{0, 3};
const _vdiskIdf kNoDrive{0, 9};
const _pdiskIdf kDevice{0, 1, 5};

TEST_F(HelpersTest, ReadsByBehaviourClass) {
  struct Row {
    const char* label;
    std::function<uint32_t(unsigned&)> read;  // into a uint32 preset to 77, or a 16-bit value copied into it
    uint32_t code;
    unsigned value;
    const char* logLine;
  };
  auto u16 = [](std::function<uint32_t(unsigned short&)> f) {
    // Adapts a 16-bit read to the table's signature. The preset goes in and the result comes back
    // out, so an untouched 77 survives the round trip.
    return [f](unsigned& v) {
      unsigned short s = static_cast<unsigned short>(v);
      const uint32_t r = f(s);
      v = s;
      return r;
    };
  };
  // The width of the output matters: a missing property of a logical drive answers 0 and leaves a
  // 32-bit value alone, but answers 10 and logs an error for a 16-bit one. Lookup failures differ
  // too, 13 for no such drive and 14 for duplicate keys.
  const std::vector<Row> rows = {
      {"pool, present", [](unsigned& v) { return getCacheProperty("SPSize", kPool, v); }, 0, 100, nullptr},
      {"pool, 32-bit missing", [](unsigned& v) { return getCacheProperty("SPReduceRPMtimer", kPool, v); }, 0, 77,
       nullptr},
      {"pool, 16-bit missing", u16([](unsigned short& v) { return getCacheProperty("SPNoSuch", kPool, v); }), 10, 77,
       "Property not found in Cache"},
      {"upper-range drive", [](unsigned& v) { return getCacheProperty("SPSize", kUpper, v); }, 0, 200, nullptr},
      {"duplicate keys", [](unsigned& v) { return getCacheProperty("SPSize", kTwins, v); }, 14, 77, nullptr},
      {"no such drive", [](unsigned& v) { return getCacheProperty("SPSize", kNoDrive, v); }, 13, 77, nullptr},
      {"device, empty 16-bit list", u16([](unsigned short& v) { return getCacheProperty("DDEmpty", kDevice, v); }), 10,
       77, "Property not found in Cache"},
      {"controller, empty 32-bit list", [](unsigned& v) { return getCacheProperty("CSEmpty32", 0, v); }, 10, 77,
       "Property Not Found in Cache"},
      {"controller, 16-bit present",
       u16([](unsigned short& v) { return getCacheProperty("CSNoOfReadyDrives", 0, v); }), 0, 4, nullptr},
      {"no such controller", [](unsigned& v) { return getCacheProperty("CSSize", 5, v); }, 10, 77,
       "Failed to get Adapter Object from Cache"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Without this, a message logged by an earlier row could satisfy the check of a later one.
    log.reset();
    // No successful row expects 77, so finding it afterwards means that the read wrote nothing.
    unsigned value = 77;
    EXPECT_EQ(row.read(value), row.code);
    EXPECT_EQ(value, row.value);
    // A null line means that the log is not checked, not that it must be empty.
    if (row.logLine != nullptr) {
      EXPECT_TRUE(log.has(LogCapture::error(row.logLine)));
    }
  }
}

TEST_F(HelpersTest, ListAndTextReads) {
  // The old element shows that a missing list counts as success and empties the output, unlike the
  // 64-bit read below, which answers 10 and keeps its 5.
  std::vector<unsigned int> values = {9};
  EXPECT_EQ(getCacheProperty("CSNoSuchList", 0, values), 0u);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(getCacheProperty("CSfeatPropValues", 0, values), 0u);
  EXPECT_EQ(values, (std::vector<unsigned int>{1, 7}));
  std::string name;
  EXPECT_EQ(getCacheProperty("CSName", 0, name), 0u);
  EXPECT_EQ(name, "qelController_0");
  EXPECT_TRUE(log.has(LogCapture::trace("ENTER : getCacheProperty")));
  unsigned long long missing = 5;
  EXPECT_EQ(getCacheProperty("DDNoSuch", kDevice, missing), 10u);
  EXPECT_EQ(missing, 5u);
}

TEST_F(HelpersTest, SetCachePropertyReplacesOneValue) {
  unsigned short value = 0;
  EXPECT_EQ(setCacheProperty("CSNoOfReadyDrives", 0, 6), 0u);
  ASSERT_EQ(getCacheProperty("CSNoOfReadyDrives", 0, value), 0u);
  EXPECT_EQ(value, 6);
  // The same code has different meanings by overload: on a controller a missing property answers 3
  // and a missing controller 10, while on a device a missing property answers 10 and a missing
  // device 13.
  EXPECT_EQ(setCacheProperty("CSNoSuch", 0, 6), 3u);
  EXPECT_EQ(setCacheProperty("CSNoOfReadyDrives", 4, 6), 10u);

  EXPECT_EQ(setCacheProperty("DDLocked", kDevice, 1), 2u);  // current value 2: refused
  // A property without a value gets the same code as the locked one.
  EXPECT_EQ(setCacheProperty("DDEmpty", kDevice, 1), 2u);
  EXPECT_EQ(setCacheProperty("DDPowerState", kDevice, 3), 0u);
  ASSERT_EQ(getCacheProperty("DDPowerState", kDevice, value), 0u);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(setCacheProperty("DDNoSuch", kDevice, 1), 10u);
  EXPECT_EQ(setCacheProperty("DDPowerState", _pdiskIdf{0, 1, 6}, 1), 13u);
}

TEST_F(HelpersTest, DeviceHelpers) {
  EXPECT_TRUE(rezutIsSesElement(kDevice));
  // A device that is not in the cache counts as no SES element rather than as an error.
  EXPECT_FALSE(rezutIsSesElement(_pdiskIdf{0, 1, 6}));
  EXPECT_EQ(getADFeature(0, qel::FeatureEnum(8)), 7u);
  // Feature 3 is not among the cached names and controller 1 does not exist; both answer 0, so a
  // caller cannot tell these cases from a feature whose value is 0.
  EXPECT_EQ(getADFeature(0, qel::FeatureEnum(3)), 0u);
  EXPECT_EQ(getADFeature(1, qel::FeatureEnum(8)), 0u);
  // Names and values of different lengths answer 0.
  std::vector<CIMProperty> keys = {keyOf("CSName", "qelController_0")};
  std::vector<CIMProperty> longer = {CIMProperty(
      "CSfeatPropValues", CIMValue<unsigned int>(std::vector<unsigned int>{1, 7, 9}, false, false), false,
      PDT_UINT32_ARRAY, false)};
  // Asserted because a failed change would leave two names and two values, and the next check
  // would then see 7.
  ASSERT_EQ(readingSide().modifyObjectInstance(QEL_OBJ_CONTROLLER, keys, longer), 0u);
  EXPECT_EQ(getADFeature(0, qel::FeatureEnum(8)), 0u);
}

// "SEDeviceID" comes from CIM clients: only three numbers in range are read.
TEST(DeviceIdentifier, FromAnInstance) {
  LogCapture log;
  rezCIMInstanceWrapper good;
  good.rezAddProp<std::string>("SEDeviceID", "2_0_17", true, false);
  // The preset differs from each expected number, so all three fields must really be written.
  _pdiskIdf device{9, 9, 9};
  EXPECT_EQ(getPdiskIdfFromCI(good, device), 0u);
  EXPECT_EQ(device.adapterId, 2);
  EXPECT_EQ(device.channelId, 0);
  EXPECT_EQ(device.deviceId, 17);

  // Covers an empty text, too few and too many parts, letters, an empty part, a sign and a leading
  // space. The number 70000 is above the 16-bit limit of 65535, and 99999999999 does not fit in 32
  // bits either.
  for (const char* text : {"", "2_0", "2_0_17_4", "a_0_1", "2__1", "2_x_1", "70000_0_1", "2_0_99999999999", "-1_0_1",
                           " 2_0_1"}) {
    rezCIMInstanceWrapper bad;
    bad.rezAddProp<std::string>("SEDeviceID", text, true, false);
    _pdiskIdf untouched{9, 9, 9};
    EXPECT_EQ(getPdiskIdfFromCI(bad, untouched), 18u) << text;
    // Texts such as 2_0_17_4 and 2_x_1 start with a valid number, so a 2 here would mean that the
    // output was written before the whole text was accepted.
    EXPECT_EQ(untouched.adapterId, 9) << text;
  }
  EXPECT_EQ(getPdiskIdfFromCI(CIMInstance(), device), 18u);
  EXPECT_TRUE(log.has(LogCapture::error("[ORUIF] Failed to get Physical Disk identifiers!")));
  // Here the property exists but holds no value; the code is 18 as for a missing property, and the
  // log line tells the two apart.
  CIMInstance empty;
  empty.addProperty(CIMProperty("SEDeviceID", CIMValue<std::string>(std::vector<std::string>(), false, false), false,
                                PDT_STRING, false));
  EXPECT_EQ(getPdiskIdfFromCI(empty, device), 18u);
  EXPECT_TRUE(log.has(LogCapture::error("[ORUIF] Physical Disk Identifiers empty!")));
}

TEST(InstanceWrapper, PushBackGrowsOneArrayProperty) {
  rezCIMInstanceWrapper instance;
  instance.rezPushBack<std::string>("CSNames", "a");
  instance.rezPushBack<std::string>("CSNames", "b");
  instance.rezPushBack<unsigned int>("CSValues", 3u);
  instance.rezPushBack<unsigned char>("CSBytes", static_cast<unsigned char>(1));
  // Four pushes make three properties, because the second push to CSNames extends the array that
  // the first one created.
  ASSERT_EQ(instance.getPropertyCount(), 3u);
  const CIMProperty* names = instance.getPropertyByName("CSNames");
  EXPECT_EQ(names->getType(), PDT_STRING_ARRAY);
  EXPECT_EQ(names->getStringValue().m_data, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(names->m_isKey || names->m_isViewKey);
  EXPECT_EQ(instance.getPropertyByName("CSValues")->getType(), PDT_UINT32_ARRAY);
  EXPECT_EQ(instance.getPropertyByName("CSBytes")->getType(), PDT_UINT8_ARRAY);
}

TEST(InstanceWrapper, TypeCodesAndFlags) {
  rezCIMInstanceWrapper embedded;
  embedded.rezAddProp<short>("Inner", -3, false, false);
  rezCIMInstanceWrapper instance;
  instance.rezAddProp<std::vector<bool>>("Bits", {true, false}, false, false);
  instance.rezAddProp<std::vector<unsigned short>>("Shorts", {1, 2}, false, false);
  instance.rezAddProp<std::vector<unsigned long long>>("Longs", {5}, false, false);
  instance.rezAddProp<unsigned char>("Byte", 7, false, false);
  instance.rezAddProp<rezCIMInstanceWrapper>("Embedded", embedded, false, false);
  instance.rezAddProp<std::string>("Key", "k", true, true);
  // Called without a template argument, a plain literal must still be stored as a string, not as a
  // pointer or a bool.
  instance.rezAddProp("Literal", "text", true, false);
  const std::pair<const char*, Primitive_DataType> codes[] = {
      {"Bits", PDT_BOOLEAN_ARRAY}, {"Shorts", PDT_UINT16_ARRAY}, {"Longs", PDT_UINT64_ARRAY}, {"Byte", PDT_UINT8},
      {"Embedded", PDT_INSTANCE},  {"Key", PDT_STRING},          {"Literal", PDT_STRING}};
  for (const auto& [name, code] : codes) EXPECT_EQ(instance.getPropertyByName(name)->getType(), code) << name;
  // Of the two flags passed to rezAddProp the first sets the view key and the second the key.
  // Literal passes true and false, so it is a view key but stays out of this list, which leaves
  // Key alone in it.
  EXPECT_EQ(instance.getKeyPropertyList().size(), 1u);
  EXPECT_TRUE(instance.getPropertyByName("Literal")->m_isViewKey);
  // An embedded instance is held as a list of one, hence the access through at(0).
  EXPECT_EQ(instance.getPropertyByName("Embedded")->getInstanceValue().m_data.at(0).getPropertyCount(), 1u);
}

}  // namespace
}  // namespace accesstest
