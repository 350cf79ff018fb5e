// The observer registry's deliveries and the comparison of the two cache
// sides, seen by recording observers.
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

// Drives the observer registry directly and through the event manager's comparison of the two
// cache sides, and looks at what a recording observer receives. The reading side plays the current
// state and the building side the previous one, so an object found on one side only has appeared
// or gone. Deliveries are flattened into names and values by the helpers below, and this struct is
// the comparable form of one key. The recorder is shared between tests, so it is emptied before
// each one. The last test covers the opposite step, bringing the previous side up to the current
// one.
struct KeyView {
  std::string name;
  std::string value;
  bool viewKey;
  bool operator==(const KeyView& o) const { return name == o.name && value == o.value && viewKey == o.viewKey; }
};

std::vector<KeyView> keysOf(const Delivery& delivery) {
  std::vector<KeyView> keys;
  for (const CIMProperty& key : delivery.keys) {
    // These checks run for each delivered key, so a test that compares key views also proves that
    // the keys are marked as keys and are strings.
    EXPECT_TRUE(key.m_isKey);
    EXPECT_EQ(key.getType(), PDT_STRING);
    keys.push_back({key.getName(), firstString(key), key.m_isViewKey});
  }
  return keys;
}

std::vector<std::string> propertyNames(const Delivery& delivery) {
  std::vector<std::string> names;
  for (const CIMProperty& p : delivery.properties) names.push_back(p.getName());
  return names;
}

class RegistryTest : public CacheTest {
 protected:
  // Taking the deliveries also clears them, so what an earlier test left in the shared recorder
  // cannot reach the counts of this one.
  RegistryTest() { recorder().take(); }
  RezIfPluginManagr& registry() { return *RezIfPluginManagr::getInstance(); }
};

TEST_F(RegistryTest, DeliveriesBuildTheKeysOfTheirType) {
  std::vector<CIMProperty> changed = {fwtest::stringOf("Name", "x")};
  registry().deliverPdEventToPlugins(QEL_EVENT_MODIFIED, 0, 1, 5, changed);
  registry().deliverContainerEventToPlugins(QEL_EVENT_CREATED, 2, 7, changed);
  registry().deliverEnclEventToPlugins(QEL_EVENT_DELETED, "tag1", changed);
  registry().deliverSESElementEventToPlugins(QEL_EVENT_MODIFIED, "2_0_3_1", changed);
  const std::vector<Delivery> seen = recorder().take();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].type, 0u);
  // Event codes as observers receive them: 0 for created, 1 for deleted, 2 for modified. The
  // comparison tests below use the bare numbers.
  EXPECT_EQ(seen[0].event, 2u);
  EXPECT_EQ(keysOf(seen[0]), (std::vector<KeyView>{{"DDDeviceID", "0_1_5", true}}));
  EXPECT_EQ(propertyNames(seen[0]), (std::vector<std::string>{"Name"}));
  EXPECT_EQ(keysOf(seen[1]), (std::vector<KeyView>{{"SPInstanceID", "2_7", false}}));
  EXPECT_EQ(keysOf(seen[2]), (std::vector<KeyView>{{"Tag", "tag1", true}, {"CreationClassName", "QEL_Enclosure", true}}));
  // SystemName is built from the element's own id by taking the first and third fields: "2_0_3_1"
  // gives "2_3".
  EXPECT_EQ(keysOf(seen[3]), (std::vector<KeyView>{{"DeviceID", "2_0_3_1", true},
                                                   {"CreationClassName", "QEL_SESElement", true},
                                                   {"SystemCreationClassName", "QEL_EnclosureChasis", true},
                                                   {"SystemName", "2_3", true}}));
  EXPECT_TRUE(log.has(LogCapture::trace("ENTER-SMIS:: deliverPdEventToPlugins")));
  EXPECT_TRUE(log.has(LogCapture::trace("EXIT-SMIS:: deliverPdEventToPlugins")));
}

TEST_F(RegistryTest, RegistrationOfOtherTypesIsRefused) {
  RecordingObserver& observer = recorder();
  for (uint32_t type : {14u, 2u, 13u}) {
    EXPECT_FALSE(registry().pushPluginVec(typeOf(type), &observer));
    EXPECT_TRUE(log.has(LogCapture::error("Non Supported type of plugin reg received:" + std::to_string(type))));
  }
  EXPECT_FALSE(registry().peekPluginVec(typeOf(14), 0, nullptr));
  EXPECT_TRUE(log.has(LogCapture::error("Non Supported type of plugin:14")));
  // A null output pointer is accepted, so the call can be used just to ask whether an observer
  // exists at that position. Positions past the end and negative ones answer false.
  EXPECT_TRUE(registry().peekPluginVec(QEL_OBJ_JOB, 0, nullptr));
  EXPECT_FALSE(registry().peekPluginVec(QEL_OBJ_JOB, 1000, nullptr));
  EXPECT_FALSE(registry().peekPluginVec(QEL_OBJ_JOB, -1, nullptr));
}

TEST_F(RegistryTest, AnObserverRegisteredTwiceHearsTwice) {
  // Static because the registry goes on holding the pointer after this test has ended; a local
  // observer would leave it dangling.
  static RecordingObserver twice;
  // The static initialiser runs once per process, so running the body again adds no further
  // registrations to the two made here.
  static const bool registered = [] {
    RezIfPluginManagr::getInstance()->pushPluginVec(QEL_OBJ_CONTROLLER, &twice);
    RezIfPluginManagr::getInstance()->pushPluginVec(QEL_OBJ_CONTROLLER, &twice);
    return true;
  }();
  ASSERT_TRUE(registered);
  registry().deliverAdapterEventToPlugins(QEL_EVENT_DELETED, 3, {});
  EXPECT_EQ(twice.take().size(), 2u);
  const std::vector<Delivery> seen = recorder().take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(keysOf(seen[0]), (std::vector<KeyView>{{"CSName", "qelController_3", false}}));
}

// InstanceID is the only key and decides which jobs are matched between the sides. The other two
// properties are what can differ between matched jobs.
rezCIMInstanceWrapper jobInstance(const std::string& id, unsigned short percent, const std::string& state) {
  rezCIMInstanceWrapper job;
  job.rezAddProp<std::string>("InstanceID", id, true, true);
  job.rezAddProp<std::string>("JobState", state, false, false);
  job.rezAddProp<unsigned short>("PercentComplete", percent, false, false);
  return job;
}

// An ASSERT leaves only the function it stands in, so a failed add is reported but the calling
// test goes on.
void add(QelCacheManager& side, uint32_t type, CIMInstance instance) { ASSERT_EQ(side.addObjInstance(typeOf(type), instance), 0u); }

TEST_F(RegistryTest, ComparisonDeliversAppearedChangedAndDisappearedObjects) {
  QelCacheManager& now = readingSide();
  QelCacheManager& before = buildingSide();
  // Controller 0 is the same on both sides and must cause no delivery; only controller 3, missing
  // from the current side, is reported.
  add(now, 1, controllerInstance(0));
  add(before, 1, controllerInstance(0));
  add(before, 1, controllerInstance(3));  // gone
  add(now, 4, logicalDriveInstance("2_7", 10));  // new
  add(now, 0, deviceInstance("0_1_12"));
  rezCIMInstanceWrapper olderDevice = deviceInstance("0_1_12");
  olderDevice.getPropertyByName("DDPowerState")->mutableUint16Value().m_data = {2};
  // A property found only on the previous side is not reported as a change, so the delivery below
  // names DDPowerState alone.
  olderDevice.rezAddProp<unsigned int>("DDOnlyOld", 1, false, false);
  add(before, 0, olderDevice);

  RezIfEventManager manager;
  EXPECT_EQ(manager.compareAdapters(), 1);
  EXPECT_EQ(manager.compareVdisks(), 1);
  EXPECT_EQ(manager.comparePdisks(), 1);
  // Deliveries arrive in the order of the three calls above: the lost controller, the new logical
  // drive, then the changed device.
  const std::vector<Delivery> seen = recorder().take();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].event, 1u);
  EXPECT_EQ(keysOf(seen[0]), (std::vector<KeyView>{{"CSName", "qelController_3", false}}));
  // A lost controller is delivered with its key alone. A lost job, in the next test, still carries
  // its properties.
  EXPECT_TRUE(seen[0].properties.empty());
  EXPECT_EQ(seen[1].event, 0u);
  EXPECT_EQ(keysOf(seen[1]), (std::vector<KeyView>{{"SPInstanceID", "2_7", false}}));
  // A new object is delivered with all its properties, the key among them, while a modified one
  // brings only those that differ.
  EXPECT_EQ(propertyNames(seen[1]), (std::vector<std::string>{"SPInstanceID", "SPSize"}));
  EXPECT_EQ(seen[2].event, 2u);
  EXPECT_EQ(keysOf(seen[2]), (std::vector<KeyView>{{"DDDeviceID", "0_1_12", true}}));
  EXPECT_EQ(propertyNames(seen[2]), (std::vector<std::string>{"DDPowerState"}));
  EXPECT_TRUE(log.has(LogCapture::trace("ENTER-SMIS:: compareAdapters")));
}

TEST_F(RegistryTest, JobsReportOnlyProgressChanges) {
  QelCacheManager& now = readingSide();
  QelCacheManager& before = buildingSide();
  // State and percentage both differ here, but only the percentage is delivered. Job 0_2 differs
  // in state alone and causes no delivery at all.
  add(now, 12, jobInstance("0_1", 20, "Running"));
  add(before, 12, jobInstance("0_1", 10, "Starting"));
  add(now, 12, jobInstance("0_2", 50, "Running"));  // only its state changed
  add(before, 12, jobInstance("0_2", 50, "Starting"));
  add(before, 12, jobInstance("0_3", 90, "Running"));  // gone
  add(now, 12, jobInstance("0_4", 0, "New"));           // new

  RezIfEventManager manager;
  EXPECT_EQ(manager.compareWholeCache(true), 1);
  const std::vector<Delivery> seen = recorder().take();
  // Four jobs give three deliveries. Those on the current side come first in stored order, 0_1 and
  // then 0_4, and the lost 0_3 follows.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].event, 2u);
  EXPECT_EQ(keysOf(seen[0]), (std::vector<KeyView>{{"InstanceID", "0_1", true}}));
  EXPECT_EQ(propertyNames(seen[0]), (std::vector<std::string>{"PercentComplete"}));
  EXPECT_EQ(seen[1].event, 0u);
  EXPECT_EQ(propertyNames(seen[1]).size(), 3u);
  EXPECT_EQ(seen[2].event, 1u);
  EXPECT_EQ(keysOf(seen[2]), (std::vector<KeyView>{{"InstanceID", "0_3", true}}));
  EXPECT_EQ(propertyNames(seen[2]).size(), 3u);
}

TEST_F(RegistryTest, ComparisonRefusesToRunOnTheUpdatingThread) {
  // Stored on one side only, this controller would be delivered as new if the comparison ran, so
  // the empty recorder at the end proves that it did not.
  add(readingSide(), 1, controllerInstance(0));
  QelCacheManager::initCacheUpdate();
  RezIfEventManager manager;
  EXPECT_EQ(manager.compareAdapters(), 0);
  EXPECT_EQ(manager.updateWholeOldCache(), 0);
  // Ends the update before the checks, so that the thread does not stay marked as the updating one
  // for later tests.
  QelCacheManager::exitCacheUpdate();
  EXPECT_TRUE(log.has(LogCapture::error("Failed to acquire Cache Manager Handle!")));
  EXPECT_TRUE(recorder().take().empty());
}

TEST_F(RegistryTest, OldSideUpdates) {
  QelCacheManager& now = readingSide();
  QelCacheManager& before = buildingSide();
  add(now, 0, deviceInstance("0_1_12"));
  rezCIMInstanceWrapper olderDevice = deviceInstance("0_1_12");
  olderDevice.rezAddProp<unsigned int>("DDOnlyOld", 1, false, false);
  add(before, 0, olderDevice);
  add(before, 12, jobInstance("0_1", 1, "x"));

  RezIfEventManager manager;
  // With both flags false the old instance is deleted and the current one added. DDOnlyOld
  // disappears, which shows a replacement and not a merge of properties.
  EXPECT_EQ(manager.updatePDOldCache(0, 1, 12, false, false), 1);  // replaced
  std::vector<CIMInstance> out;
  ASSERT_EQ(before.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "", {}, false, out), 0u);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].getPropertyByName("DDOnlyOld"), nullptr);
  EXPECT_EQ(manager.updatePDOldCache(0, 1, 12, true, false), 1);  // removed only
  EXPECT_EQ(countOf(before, 0), 0u);
  // The current side still holds the device, but a replacement starts with the delete. With
  // nothing to delete it stops there, returns 0 and leaves the old side empty.
  EXPECT_EQ(manager.updatePDOldCache(0, 1, 12, false, false), 0);  // the delete fails: nothing added
  EXPECT_TRUE(log.has(LogCapture::error("Failed to delete pdisk instance")));
  EXPECT_EQ(countOf(before, 0), 0u);

  add(now, 4, logicalDriveInstance("0_2", 5));
  // The marker shows that the function appends to the caller's list: it survives both calls, and
  // the list stays at one entry when neither side has the drive.
  std::vector<CIMProperty> changed = {fwtest::stringOf("Marker", "kept")};
  findContainerChangedProps(0, 9, changed);  // on neither side
  EXPECT_EQ(changed.size(), 1u);
  // Only one property is added, although the instance has both SPInstanceID and SPSize.
  findContainerChangedProps(0, 2, changed);  // new side only
  EXPECT_EQ(changed.size(), 2u);
  // The last flag asks for an add without a delete first, which is needed here because the old
  // side does not have this drive yet. Once both sides match, no changed properties are found.
  EXPECT_EQ(manager.updateContainerOldCache(0, 2, false, true), 1);  // added
  changed.clear();
  findContainerChangedProps(0, 2, changed);
  EXPECT_TRUE(changed.empty());

  EXPECT_EQ(manager.updateWholeOldCache(), 1);
  EXPECT_EQ(countOf(before, 0), 1u);
  EXPECT_EQ(countOf(before, 4), 1u);
  std::vector<CIMInstance> jobs;
  // The current side holds no jobs, so the whole update also removes the one stored on the old
  // side at the start. The query then returns 3 instead of 0.
  EXPECT_EQ(before.getRepositoryObject(QEL_OBJ_JOB, "", {}, false, jobs), 3u);
}

}  // namespace
}  // namespace accesstest
