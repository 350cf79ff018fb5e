// Class views served from one stored fat controller instance, and the codes
// for absent and empty types.
#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

// One read of the cache and its expected result. A row that expects no instance leaves names
// empty, and the loop then checks only the code, the log line and that nothing came back.
struct ViewCase {
  const char* label;
  std::string prefix;
  std::vector<CIMProperty> keys;
  bool keysOnly;
  uint32_t code;
  std::vector<std::string> names;     // of the one instance returned; none when empty and code != 0
  std::vector<std::string> keyNames;  // properties of that instance with the key flag
  const char* logLine;                // error line logged, if any
};

// A value-only key of a class view, as a provider class sends it.
CIMProperty viewKey(const std::string& name, const std::string& value) {
  // The last argument leaves the key flag off, so a lookup with this property has to match by name
  // and value alone.
  return CIMProperty(name, CIMValue<std::string>(value, false, false), false, PDT_STRING, false);
}

// A prefix picks the properties whose stored names begin with it and cuts it off: under "CS",
// CSName is served as Name. An empty prefix serves the stored names unchanged.
TEST_F(CacheTest, ControllerViewsByPrefixKeysAndKeysOnly) {
  rezCIMInstanceWrapper controller = controllerInstance(1);
  ASSERT_EQ(readingSide().addObjInstance(QEL_OBJ_CONTROLLER, controller), 0u);
  // Compared as whole vectors, so the order of the names counts as well.
  const std::vector<std::string> all = {"CSCreationClassName", "CSName", "CSNoOfReadyDrives", "DADeviceID",
                                        "DAPCIVendor", "SPInstanceID", "SPElementName"};
  const std::vector<std::string> identity = {"CSCreationClassName", "CSName"};
  // Lookup keys are named as the view names them: CSName without a prefix, InstanceID under "SP".
  // Key flags depend on the view too: SPInstanceID is no key of the whole instance, yet InstanceID
  // is the key of the "SP" view. A lookup without a match returns 1 in both forms, but the logged
  // line differs.
  const std::vector<ViewCase> cases = {
      {"whole instance", "", {}, false, 0, all, identity, nullptr},
      {"identity keys only", "", {}, true, 0, identity, identity, nullptr},
      {"keyed, whole instance", "", {keyOf("CSName", "qelController_1")}, false, 0, all, identity, nullptr},
      {"keyed without a match", "", {keyOf("CSName", "qelController_2")}, false, 1, {}, {},
       "QEL_CM_ENTRY_NOT_EXISTS--View CLass--Device Type:: 1"},
      {"computer system view", "CS", {}, false, 0, {"CreationClassName", "Name", "NoOfReadyDrives"},
       {"CreationClassName", "Name"}, nullptr},
      {"computer system keys", "CS", {}, true, 0, {"CreationClassName", "Name"}, {"CreationClassName", "Name"},
       nullptr},
      {"initiator ports by value", "SP", {viewKey("InstanceID", "ports_1")}, false, 0,
       {"InstanceID", "ElementName"}, {"InstanceID"}, nullptr},
      {"initiator ports, other value", "SP", {viewKey("InstanceID", "ports_2")}, false, 1, {}, {},
       "QEL_CM_ENTRY_NOT_EXISTS--SubView Class--Device Type:: 1"},
      {"target port with its PCI identifiers", "DA", {}, false, 0, {"DeviceID", "PCIVendor"}, {"DeviceID"}, nullptr},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared for each row, so that a line logged by an earlier row cannot satisfy this one.
    log.reset();
    std::vector<CIMInstance> out;
    EXPECT_EQ(readingSide().getRepositoryObject(QEL_OBJ_CONTROLLER, c.prefix, c.keys, c.keysOnly, out), c.code);
    if (c.logLine != nullptr) {
      EXPECT_TRUE(log.has(LogCapture::error(c.logLine)));
    }
    if (c.names.empty()) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    // Stops the test here on a wrong count, because out[0] is read next.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(namesOf(out[0]), c.names);
    std::vector<std::string> keys;
    for (const CIMProperty& p : out[0].getKeyPropertyList()) keys.push_back(p.getName());
    EXPECT_EQ(keys, c.keyNames);
  }
}

// Three outcomes are kept apart: 3 for a type never stored, 0 with no instances for a type stored
// empty, and 1 when keys were given and nothing matches.
TEST_F(CacheTest, AbsentAndEmptyTypes) {
  std::vector<CIMInstance> out;
  EXPECT_EQ(readingSide().getRepositoryObject(typeOf(3), "", {}, false, out), 3u);
  EXPECT_TRUE(log.has(LogCapture::error("QEL_CM_DEVTYPE_NOT_EXIST--Device Type:: 3")));

  std::vector<CIMInstance> none;
  // Swapping in an empty list makes the type known to the cache, so the reads below return 0 and
  // not 3.
  ASSERT_EQ(readingSide().swapObjectInstance(QEL_OBJ_ENCLOSURE, none), 0u);
  for (const std::string& prefix : {std::string(), std::string("CS")}) {
    for (bool keysOnly : {false, true}) {
      out.clear();
      EXPECT_EQ(readingSide().getRepositoryObject(QEL_OBJ_ENCLOSURE, prefix, {}, keysOnly, out), 0u);
      EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(readingSide().getRepositoryObject(QEL_OBJ_ENCLOSURE, prefix, {keyOf("Tag", "x")}, false, out), 1u);
  }
}

// The framework reaches the cache only through its storage side.
TEST_F(CacheTest, ServesTheFrameworkThroughTheStorageSide) {
  rezCIMInstanceWrapper controller = controllerInstance(2);
  ASSERT_EQ(readingSide().addObjInstance(QEL_OBJ_CONTROLLER, controller), 0u);
  StorageSide::Accessors accessors;
  accessors.cacheManager = QelCacheManager::cacheService;
  StorageSide::install(accessors);
  std::vector<CIMInstance> out;
  InstanceCacheService* service = StorageSide::cacheManager(true);
  // Default accessors go back before the first assertion that can end the test, so a failure
  // leaves nothing installed for later tests.
  StorageSide::install(StorageSide::Accessors());
  // The cast compares both sides as the interface type: the service must be the very object the
  // test filled, not a second cache.
  ASSERT_EQ(service, static_cast<InstanceCacheService*>(&readingSide()));
  EXPECT_EQ(service->getRepositoryObject(QEL_OBJ_CONTROLLER, "CS", {}, true, out), 0u);
  ASSERT_EQ(out.size(), 1u);
}

}  // namespace
}  // namespace accesstest
