// Plug-ins answered from the instance cache: reads, modifications and the
// life-cycle indications of cache changes.
#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

using namespace fwtest;

namespace {

// Hooks read public fields at call time, so a test can turn one plug-in into another view between
// two calls. With the defaults it is a storage volume view with the prefix SV that neither
// translates keys nor raises indications.
class VolumeView : public AbstractCachedInstanceProviderPlugin {
 public:
  _eQELObjectType getViewClass() override { return view; }
  std::string getClassPrefix() override { return prefix; }
  // With the flag off the base class decides; for the prefix SV the modification table then
  // expects error 7. With it on, DeviceID 0_1 becomes SVDeviceID 0_1, the key name the gateway
  // must receive.
  bool getViewClassKeys(CIMObjectPath& path, std::vector<CIMProperty>& keys) override {
    if (!translatesKeys) return AbstractCachedInstanceProviderPlugin::getViewClassKeys(path, keys);
    keys.push_back(keyOf("SVDeviceID", stringValue(path.getKey("DeviceID"))));
    return true;
  }
  // Builds the view key from the first event key only and takes its value, not its name. front()
  // needs at least one event key.
  bool getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& viewKeys) override {
    if (!raisesIndications) return false;
    viewKeys.push_back(keyOf("DeviceID", stringValue(eventKeys.front())));
    return true;
  }
  // An empty name tells the base class that no indication can be named, and the event is dropped.
  std::string getConcreteClassName() override { return raisesIndications ? "QEL_StorageVolume" : ""; }

  _eQELObjectType view = QEL_OBJ_STORAGE_VOLUME;
  std::string prefix = "SV";
  bool translatesKeys = false;
  bool raisesIndications = false;
};

// One cached row holding properties of two prefixes. A read with the prefix SV should turn
// SVElementName into ElementName and leave SPInstanceID out altogether.
CIMInstance fatVolume(const std::string& id) {
  CIMInstance fat("Fat");
  fat.addProperty(stringOf("SVDeviceID", id, true, true));
  fat.addProperty(stringOf("SVElementName", "Volume " + id));
  fat.addProperty(stringOf("SPInstanceID", "pool-of-" + id, true, true));
  return fat;
}

// Keeps the order of the property list, so comparing the result checks order as well as presence.
std::vector<std::string> names(const CIMInstance& instance) {
  std::vector<std::string> out;
  for (const CIMProperty& p : instance.getPropertyList()) out.push_back(p.getName());
  return out;
}

class CachedBase : public FrameworkTest {
 protected:
  // Two objects, so that a read without keys is ambiguous. Nothing is stored here for the job
  // type, which the job view case relies on.
  void SetUp() override { doubles.cache.objects[QEL_OBJ_STORAGE_VOLUME] = {fatVolume("0_1"), fatVolume("0_2")}; }
  // The host is a fixed word so that tests can see it carried from the request into the results.
  // Indications have no request behind them and are expected to carry the local host name instead.
  CIMObjectPath volumePath(std::vector<CIMProperty> keys) {
    return CIMObjectPath("client", "root/kyv/qel/smi_15", "QEL_StorageVolume", std::move(keys));
  }
  VolumeView view;
};


// The request uses the unprefixed key DeviceID although the cached object calls it SVDeviceID. The
// result must again have the short names, plus the class and host of the request path.
TEST_F(CachedBase, GetReadsThePrefixedViewOfOneCachedObject) {
  CIMObjectPath path = volumePath({keyOf("DeviceID", "0_2")});
  std::vector<CIMInstance> out;
  view.getCIMInstance(path, out);
  ASSERT_EQ(doubles.cache.queries.size(), 1u);
  EXPECT_EQ(doubles.cache.queries[0].prefix, "SV");
  EXPECT_FALSE(doubles.cache.queries[0].keysOnly);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(names(out[0]), (std::vector<std::string>{"DeviceID", "ElementName"}));
  EXPECT_EQ(out[0].getClassName(), "QEL_StorageVolume");
  EXPECT_EQ(out[0].getPath().getHostName(), "client");
}

// No match is a normal empty answer, one match is returned, and several are an error. An empty key
// list matches both stored volumes, which gives the third case.
TEST_F(CachedBase, GetAnswersByTheNumberOfMatches) {
  struct Case {
    std::vector<CIMProperty> keys;
    size_t found;
    bool throws;
  } cases[] = {
      {{keyOf("DeviceID", "9_9")}, 0, false},
      {{keyOf("DeviceID", "0_1")}, 1, false},
      {{}, 2, true},
  };
  for (const Case& c : cases) {
    CIMObjectPath path = volumePath(c.keys);
    std::vector<CIMInstance> out;
    if (!c.throws) {
      view.getCIMInstance(path, out);
      EXPECT_EQ(out.size(), c.found);
      continue;
    }
    try {
      view.getCIMInstance(path, out);
      ADD_FAILURE() << "two matches must throw";
    } catch (const CIMException& e) {
      EXPECT_EQ(e.getErrCode(), 20u);
      EXPECT_EQ(e.getErrMessage(), "Key is not proper for  QEL_StorageVolume getInstance");
    }
    // The list is filled before the exception is thrown, so a caller that catches it must not take
    // the list for empty.
    EXPECT_EQ(out.size(), 2u) << "the instances stay in the list";
  }
  EXPECT_TRUE(log.has(LogCapture::debug("getCIMInstance :: Empty list returned for class QEL_StorageVolume")));
  EXPECT_TRUE(
      log.has(LogCapture::debug("getCIMInstance :: more than one instances returned for class QEL_StorageVolume")));
}

// Each pass runs one operation, so the failure line is reached exactly when that operation
// returned normally. One shared try block for all three calls would stop at the first exception
// and leave the others untested.
TEST_F(CachedBase, NoCacheIsAFailureOfEveryRead) {
  doubles.hasCache = false;
  CIMObjectPath path = volumePath({});
  std::vector<CIMInstance> out;
  std::vector<CIMObjectPath> paths;
  for (int op = 0; op < 3; ++op) {
    try {
      if (op == 0) view.getCIMInstance(path, out);
      if (op == 1) view.enumerateInstances(path, out, false);
      if (op == 2) view.enumerateInstanceNames(path, paths);
      ADD_FAILURE() << "operation " << op << " did not throw";
    } catch (const CIMException& e) {
      EXPECT_EQ(e.getErrCode(), 1u);
      EXPECT_EQ(e.getErrMessage(), "Failed to retrieve objects of QEL_StorageVolume");
    }
  }
}

TEST_F(CachedBase, EnumerationTakesTheStorageGuardAndTheJobViewStopsTheBuffer) {
  CIMObjectPath path = volumePath({});
  std::vector<CIMInstance> out;
  view.enumerateInstances(path, out, false);
  EXPECT_EQ(out.size(), 2u);
  // The journal is compared as a whole, so a second guard or any other recorded call would fail
  // here too.
  EXPECT_EQ(Journal::get().entries(), std::vector<std::string>{"gateway.guard"});
  EXPECT_TRUE(doubles.events.buffer) << "only the job view touches the buffer";

  // Only the view type changes; the path still names QEL_StorageVolume, which is why the log line
  // below carries that class and not a job class.
  view.view = QEL_OBJ_JOB;
  out.clear();
  view.enumerateInstances(path, out, false);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(doubles.events.buffer);
  EXPECT_TRUE(log.has(LogCapture::debug("enumerateInstances :: Empty list returned for class QEL_StorageVolume")));
}

// The names come from a keys-only query and keep the cache order, so the second path is volume
// 0_2. Its single key binding shows that SPInstanceID does not leak into the path.
TEST_F(CachedBase, NamesAskForViewKeysOnly) {
  CIMObjectPath path = volumePath({});
  std::vector<CIMObjectPath> out;
  view.enumerateInstanceNames(path, out);
  ASSERT_TRUE(doubles.cache.queries.back().keysOnly);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].getClassName(), "QEL_StorageVolume");
  EXPECT_EQ(out[1].getHostName(), "client");
  ASSERT_EQ(out[1].getKeyBindings().size(), 1u);
  EXPECT_EQ(stringValue(out[1].getKey("DeviceID")), "0_2");
}

// Each row sets up the view and the gateway, then gives the error code the caller must see.
// Gateway result 4 comes back as 4, whereas 3 is reported as the general code 1.
TEST_F(CachedBase, ModificationsReachTheGatewayOrFail) {
  struct Case {
    const char* name;
    std::string prefix;
    bool translatesKeys;
    std::vector<std::string> properties;
    bool hasGateway;
    uint32_t gatewayResult;
    uint32_t code;  // 0: no exception
    // Compared only in rows that expect success, so failing rows leave it empty.
    std::vector<std::string> sentNames;
  } cases[] = {
      {"plain view", "", false, {"ElementName"}, true, 0, 0, {"ElementName"}},
      {"prefixed view", "SV", true, {"ElementName"}, true, 0, 0, {"SVElementName"}},
      {"no key translation", "SV", false, {"ElementName"}, true, 0, 7, {}},
      {"missing property", "", false, {"Nope"}, true, 0, 7, {}},
      {"empty list", "", false, {}, true, 0, 0, {}},
      {"gateway refuses the change", "", false, {"ElementName"}, true, 4, 4, {}},
      {"gateway fails", "", false, {"ElementName"}, true, 3, 1, {}},
      {"no gateway", "", false, {"ElementName"}, false, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The doubles outlive a row. Without clearing, a gateway call from an earlier row would count
    // as reached in a later row that must stop before the gateway.
    Journal::get().clear();
    view.prefix = c.prefix;
    view.translatesKeys = c.translatesKeys;
    doubles.hasGateway = c.hasGateway;
    doubles.gateway.modifyResult = c.gatewayResult;
    doubles.gateway.modifiedChanges.clear();
    CIMObjectPath path = volumePath({keyOf("DeviceID", "0_1")});
    CIMInstance changed("QEL_StorageVolume");
    changed.addProperty(stringOf("ElementName", "renamed"));
    std::vector<std::string> list = c.properties;
    uint32_t code = 0;
    std::string message;
    try {
      view.modifyInstance(path, changed, list);
    } catch (const CIMException& e) {
      code = e.getErrCode();
      message = e.getErrMessage();
    }
    EXPECT_EQ(code, c.code);
    if (code == 7) {
      EXPECT_EQ(message, " :: Not supported");
    }
    if (code == 1) {
      EXPECT_EQ(message, "Modify Instance Failed");
    }
    bool reached = !Journal::get().entries().empty();
    // Code 7 is decided before the gateway is called, so those rows leave no entry. Refused and
    // failed changes do leave one, and so does the empty property list, which succeeds with
    // nothing to change.
    EXPECT_EQ(reached, c.hasGateway && c.code != 7);
    if (c.code != 0) continue;
    std::vector<std::string> sent;
    for (const CIMProperty& p : doubles.gateway.modifiedChanges) sent.push_back(p.getName());
    EXPECT_EQ(sent, c.sentNames);
    ASSERT_EQ(doubles.gateway.modifiedKeys.size(), 1u);
    // The key has to follow the same naming as the changed properties: prefix SV sends SVDeviceID,
    // an empty prefix sends DeviceID.
    EXPECT_EQ(doubles.gateway.modifiedKeys[0].getName(), c.prefix.empty() ? "DeviceID" : "SVDeviceID");
  }
  // The log gathers the lines of all rows. The last but one keeps the gateway's own number 3,
  // which the caller no longer sees in code 1.
  EXPECT_TRUE(log.has(LogCapture::error("modifyInstance :: QEL_StorageVolume Modify Not supported")));
  EXPECT_TRUE(log.has(LogCapture::error("modifyInstance :: QEL_StorageVolume refuses the change")));
  EXPECT_TRUE(log.has(LogCapture::error("modifyInstance :: modifyInstance failed on QEL_StorageVolume with error 3")));
  EXPECT_TRUE(log.has(LogCapture::error("modifyInstance :: REZ access failed before modifying QEL_StorageVolume.")));
}


// Filled by the callback below and shared by the tests that register it, so each has to clear it
// before raising events.
std::vector<CIMInstance> g_indications;
bool keepIndication(CIMInstance& indication) {
  g_indications.push_back(indication);
  return true;
}


// An event runs from EventNotify through the facade to keepIndication, and only with a
// subscription set. Deletion has no SourceInstance, because its object is not looked up; the model
// path is built from the event keys alone.
TEST_F(CachedBase, CacheChangesBecomeLifeCycleIndications) {
  view.raisesIndications = true;
  FrameworkFacade::registerForEvent(keepIndication);
  m_subscription = true;
  struct Case {
    _eQELEventType kind;
    const char* indicationClass;
    std::vector<std::string> properties;
  } cases[] = {
      {QEL_EVENT_CREATED, "CIM_InstCreation",
       {"SourceInstance", "SourceInstanceModelPath", "SourceInstanceHost", "PerceivedSeverity"}},
      {QEL_EVENT_MODIFIED, "CIM_InstModification",
       {"SourceInstance", "SourceInstanceModelPath", "SourceInstanceHost", "PerceivedSeverity"}},
      {QEL_EVENT_DELETED, "CIM_InstDeletion", {"SourceInstanceModelPath", "SourceInstanceHost", "PerceivedSeverity"}},
  };
  // Zero-filled, so it is a valid empty string even if the call writes nothing.
  char host[256] = {};
  KyvGetHostName(host, sizeof host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indicationClass);
    g_indications.clear();
    // Query counts below are per event, so those of the previous kind must go first.
    doubles.cache.queries.clear();
    std::vector<CIMProperty> eventKeys{keyOf("DeviceID", "0_2")};
    std::vector<CIMProperty> changes;
    view.EventNotify(QEL_OBJ_STORAGE_VOLUME, c.kind, "now", eventKeys, changes);
    ASSERT_EQ(g_indications.size(), 1u);
    CIMInstance& indication = g_indications[0];
    EXPECT_EQ(indication.getClassName(), c.indicationClass);
    EXPECT_EQ(indication.getPath().getNameSpace(), "root/kyv/qel/smi_15");
    EXPECT_EQ(names(indication), c.properties);
    EXPECT_TRUE(indication.getKeyPropertyList().empty());
    const CIMProperty* model = indication.getPropertyByName("SourceInstanceModelPath");
    EXPECT_EQ(stringValue(*model),
              CIMObjectPath(host, "root/kyv/qel/smi_15", "QEL_StorageVolume", {keyOf("DeviceID", "0_2")}).toString());
    EXPECT_EQ(stringValue(*indication.getPropertyByName("SourceInstanceHost")), host);
    std::vector<unsigned short> severity;
    indication.getPropertyByName("PerceivedSeverity")->getUint16Value().getuint16Data(severity);
    EXPECT_EQ(severity, std::vector<unsigned short>{6});
    // Only a creation or modification looks the source object up.
    EXPECT_EQ(doubles.cache.queries.size(), c.kind == QEL_EVENT_DELETED ? 0u : 1u);
    // The checks below use a query and a SourceInstance, neither of which a deletion has.
    if (c.kind == QEL_EVENT_DELETED) continue;
    EXPECT_EQ(doubles.cache.queries[0].keys[0].getName(), "DeviceID") << "the event's keys, not the view's";
    std::vector<CIMInstance> source;
    indication.getPropertyByName("SourceInstance")->getInstanceValue().getInstanceData(source);
    ASSERT_EQ(source.size(), 1u);
    EXPECT_EQ(source[0].getClassName(), "QEL_StorageVolume");
  }
  EXPECT_TRUE(log.has(LogCapture::debug("Successfully Delivered Indication of classname = CIM_InstDeletion")));
}

// Each event is stopped at a different step, and its log line shows which. The steps build on each
// other's settings, so their order matters.
TEST_F(CachedBase, IndicationsThatCannotBeBuiltAreDropped) {
  FrameworkFacade::registerForEvent(keepIndication);
  m_subscription = true;
  g_indications.clear();
  std::vector<CIMProperty> keys{keyOf("DeviceID", "0_2")};
  std::vector<CIMProperty> none;

  // raisesIndications is still false here, so the class name is empty and the event ends before
  // any cache query.
  view.EventNotify(QEL_OBJ_STORAGE_VOLUME, QEL_EVENT_CREATED, "now", keys, none);
  EXPECT_TRUE(log.has(LogCapture::debug("getConcreteClassName: Method Not Defined")));
  EXPECT_TRUE(doubles.cache.queries.empty());

  view.raisesIndications = true;
  view.EventNotify(QEL_OBJ_STORAGE_VOLUME, static_cast<_eQELEventType>(5), "now", keys, none);
  EXPECT_TRUE(log.has(LogCapture::error("EventNotify :: Unknown event type 5, indication dropped")));

  view.EventNotify(QEL_OBJ_STORAGE_VOLUME, QEL_EVENT_DELETED, "now", none, none);
  EXPECT_TRUE(log.has(LogCapture::debug("ViewClass Key corrupted")));

  // No stored volume has this key. The event must be a modification, since a deletion would not
  // look the object up and would not notice.
  std::vector<CIMProperty> gone{keyOf("DeviceID", "7_7")};
  view.EventNotify(QEL_OBJ_STORAGE_VOLUME, QEL_EVENT_MODIFIED, "now", gone, none);
  EXPECT_TRUE(log.has(LogCapture::debug("Empty instance vector")));

  doubles.hasCache = false;
  // A deletion needs no lookup, yet it is dropped as well when there is no cache manager.
  view.EventNotify(QEL_OBJ_STORAGE_VOLUME, QEL_EVENT_DELETED, "now", keys, none);
  EXPECT_TRUE(log.has(LogCapture::debug("Cache Manager not available")));
  EXPECT_TRUE(g_indications.empty());

  // Without a subscription the facade refuses the indication.
  doubles.hasCache = true;
  // With the cache back, the subscription is all that is lacking: the indication is built, and
  // delivery is what fails.
  m_subscription = false;
  view.EventNotify(QEL_OBJ_STORAGE_VOLUME, QEL_EVENT_DELETED, "now", keys, none);
  EXPECT_TRUE(g_indications.empty());
  EXPECT_TRUE(log.has(LogCapture::error("Failed To Deliver Indication of classname = CIM_InstDeletion")));
}

}  // namespace
