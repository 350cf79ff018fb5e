// The test object manager behaves as the object managers in use do, so that
// provider tests meet their rules: strict by default, lenient on request.
#include "tests/CIM_Providers/adapter/HelperTestSupport.h"

namespace cmpitest {
namespace {

// Provider mistakes that a real object manager punishes, each reported in
// the strict mode and let through in the lenient one.
TEST(TestObjectManager, ReportsUseAfterReleaseDoubleReleaseAndRepeatedDone) {
  struct Row {
    const char* what;
    void (*mistake)(SimBroker&);
    std::string fault;
  } rows[] = {
      {"call through a released string",
       [](SimBroker& b) {
         CMPIString* text = b.newString("x");
         CMRelease(text);
         CMGetCharsPtr(text, nullptr);
       },
       "call through a released object"},
      {"second release",
       [](SimBroker& b) {
         CMPIObjectPath* path = b.newPath("root/a", "QEL_A");
         CMRelease(path);
         CMRelease(path);
       },
       "second release of an object"},
      {"second done",
       [](SimBroker& b) {
         SimResult* result = b.newResult();
         CMReturnDone(&result->face);
         CMReturnDone(&result->face);
       },
       "second done"},
      {"data after done",
       [](SimBroker& b) {
         SimResult* result = b.newResult();
         CMReturnDone(&result->face);
         CMPIValue value{};
         CMReturnData(&result->face, &value, CMPI_uint32);
       },
       "result data after done"},
  };
  for (const Row& row : rows) {
    SimBroker strict;
    row.mistake(strict);
    EXPECT_EQ(strict.faults(), std::vector<std::string>{row.fault}) << row.what;
    SimBroker lenient;
    lenient.setLenient(true);
    row.mistake(lenient);
    EXPECT_TRUE(lenient.faults().empty()) << row.what;
  }
}

// Values are copied when they are set: the provider may release what it
// handed over.
TEST(TestObjectManager, CopiesValuesWhenTheyAreSet) {
  SimBroker broker;
  CMPIInstance* instance = broker.newInstance(broker.newPath("root/a", "QEL_A"), {});
  CMPIString* text = broker.newString("kept");
  CMPIValue value{};
  value.string = text;
  CMSetProperty(instance, "S", &value, CMPI_string);
  CMRelease(text);
  const CMPIData stored = CMGetProperty(instance, "S", nullptr);
  EXPECT_STREQ(CMGetCharsPtr(stored.value.string, nullptr), "kept");
  EXPECT_TRUE(broker.faults().empty());
}

// The text of a string is the returned pointer; the status is left as the
// caller set it.
TEST(TestObjectManager, CharsPtrLeavesTheStatusUnwritten) {
  SimBroker broker;
  CMPIString* text = broker.newString("t");
  CMPIStatus status{CMPI_RC_ERR_FAILED, nullptr};
  EXPECT_STREQ(CMGetCharsPtr(text, &status), "t");
  EXPECT_EQ(status.rc, CMPI_RC_ERR_FAILED);
  broker.setLenient(true);
  CMGetCharsPtr(text, &status);
  EXPECT_EQ(status.rc, CMPI_RC_OK);
}

// Keys arrive as good values, or every key of the class with the set ones
// as key values and the unset ones null, whose read reports an error.
TEST(TestObjectManager, HandsKeysOverInEitherWayOfTheObjectManagersInUse) {
  SimBroker broker;
  broker.addClassKeys("QEL_A", {"First", "Second"});
  CMPIObjectPath* good = broker.newPath("root/a", "QEL_A", {{"Second", broker.text("2")}});
  ASSERT_EQ(CMGetKeyCount(good, nullptr), 1u);
  EXPECT_EQ(CMGetKeyAt(good, 0, nullptr, nullptr).state, CMPI_goodValue);

  broker.handKeysOver(SimBroker::KeyHandover::EveryClassKey);
  CMPIObjectPath* every = broker.newPath("root/a", "QEL_A", {{"Second", broker.text("2")}});
  ASSERT_EQ(CMGetKeyCount(every, nullptr), 2u);
  CMPIStatus status{CMPI_RC_OK, nullptr};
  EXPECT_EQ(CMGetKeyAt(every, 0, nullptr, &status).state, CMPI_keyValue);
  EXPECT_EQ(status.rc, CMPI_RC_OK);
  CMPIString* name = nullptr;
  EXPECT_EQ(CMGetKeyAt(every, 1, &name, &status).state, CMPI_nullValue);
  EXPECT_STREQ(CMGetCharsPtr(name, nullptr), "First");
  EXPECT_NE(status.rc, CMPI_RC_OK);
}

// The end of a request frees its objects; only the contexts prepared for the
// provider's threads stay, with their entries.
TEST(TestObjectManager, FreesTheObjectsOfARequestAtItsEnd) {
  SimBroker broker;
  CMPIContext* context = broker.newContext("root");
  broker.newPath("root/a", "QEL_A", {{"K", broker.text("k")}});
  CMPIContext* prepared = broker.broker()->bft->prepareAttachThread(broker.broker(), context);
  ASSERT_NE(prepared, nullptr);
  broker.endCall();
  EXPECT_EQ(broker.objectCount(), 2u);
  EXPECT_EQ(broker.broker()->bft->attachThread(broker.broker(), prepared).rc, CMPI_RC_OK);
  const CMPIData principal = prepared->ft->getEntry(prepared, CMPIPrincipal, nullptr);
  EXPECT_STREQ(CMGetCharsPtr(principal.value.string, nullptr), "root");
}

}  // namespace
}  // namespace cmpitest
