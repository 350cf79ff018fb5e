// The test object manager behaves as the object managers in use do, so that
// provider tests meet their rules: strict by default, lenient on request.
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <atomic>
#include <functional>
#include <thread>

#include "sim/cmpi/SimIndicationRequests.h"
#include "sim/cmpi/SimModifyRequest.h"
#include "tests/CIM_Providers/adapter/HelperTestSupport.h"
#include "tests/support/ProgressWait.h"
#include "tests/support/TempDir.h"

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

// Objects a provider's own thread makes (an indication it is delivering)
// outlive the end of a request on another thread, and go at that thread's
// detach.
TEST(TestObjectManager, ObjectsOfAProviderThreadLiveUntilItDetaches) {
  SimBroker broker;
  CMPIContext* prepared = broker.broker()->bft->prepareAttachThread(broker.broker(), broker.newContext("root"));
  ASSERT_NE(prepared, nullptr);
  broker.endCall();
  const size_t kept = broker.objectCount();
  std::promise<void> made;
  std::promise<void> requestEnded;
  std::thread provider([&] {
    EXPECT_EQ(broker.broker()->bft->attachThread(broker.broker(), prepared).rc, CMPI_RC_OK);
    CMPIObjectPath* path = broker.newPath("root/a", "QEL_A", {{"K", broker.text("k")}});
    made.set_value();
    requestEnded.get_future().wait();
    EXPECT_STREQ(CMGetCharsPtr(CMGetClassName(path, nullptr), nullptr), "QEL_A");
    EXPECT_EQ(broker.broker()->bft->detachThread(broker.broker(), prepared).rc, CMPI_RC_OK);
  });
  made.get_future().wait();
  broker.endCall();
  EXPECT_GT(broker.objectCount(), kept);
  requestEnded.set_value();
  provider.join();
  EXPECT_EQ(broker.objectCount(), kept);
}

// A held call blocks its caller until released, as an object manager that
// shuts down holds it; every other broker call goes on meanwhile, and the
// call then answers as usual.
TEST(TestObjectManager, HoldsCallsUntilReleased) {
  struct Case {
    const char* call;
    std::function<CMPIrc(SimBroker&)> make;  // on the held thread
    std::function<size_t(SimBroker&)> seen;  // what the call left behind
  };
  SimBroker broker;
  const CMPIBroker* face = broker.broker();
  broker.addClass("QEL_AlertIndication", "CIM_Indication");
  CMPIContext* prepared = face->bft->prepareAttachThread(face, broker.newContext());
  CMPIInstance* indication = broker.newInstance(broker.newPath("root/a", "QEL_AlertIndication"), {});
  SimResult* result = broker.newResult();
  std::atomic<size_t> made{0};
  const std::vector<Case> cases = {
      {"deliverIndication",
       [&](SimBroker&) { return face->bft->deliverIndication(face, prepared, "root/a", indication).rc; },
       [](SimBroker& b) { return b.indications().size(); }},
      {"newInstance",
       [&](SimBroker& b) {
         CMPIStatus status{CMPI_RC_ERR_FAILED, nullptr};
         made += face->eft->newInstance(face, b.newPath("root/a", "QEL_AlertIndication"), &status) != nullptr;
         return status.rc;
       },
       [&](SimBroker&) { return made.load(); }},
      {"classPathIsA",
       [&](SimBroker& b) {
         CMPIStatus status{CMPI_RC_ERR_FAILED, nullptr};
         made += face->eft->classPathIsA(face, b.newPath("root/a", "QEL_AlertIndication"), "CIM_Indication",
                                         &status) != 0;
         return status.rc;
       },
       [&](SimBroker&) { return made.load(); }},
      {"enumerateInstanceNames",
       [&](SimBroker& b) {
         CMPIStatus status{CMPI_RC_ERR_FAILED, nullptr};
         made += face->bft->enumerateInstanceNames(face, b.newContext(), b.newPath(b.interopNamespace(), "CIM_Namespace"),
                                                   &status) != nullptr;
         return status.rc;
       },
       [&](SimBroker&) { return made.load(); }},
      {"returnInstance", [&](SimBroker&) { return CMReturnInstance(&result->face, indication).rc; },
       [&](SimBroker&) { return result->ofKind("instance").size(); }},
      {"returnDone", [&](SimBroker&) { return CMReturnDone(&result->face).rc; },
       [&](SimBroker&) { return static_cast<size_t>(result->done ? 1 : 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    made = 0;
    const size_t before = c.seen(broker);
    broker.hold(c.call);
    CMPIrc answered = CMPI_RC_ERR_FAILED;
    std::thread caller([&] { answered = c.make(broker); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return broker.awaitHeld(c.call, 1, std::chrono::milliseconds(10)); }));
    EXPECT_STREQ(CMGetCharsPtr(face->eft->newString(face, "meanwhile", nullptr), nullptr), "meanwhile");
    EXPECT_EQ(c.seen(broker), before);
    broker.releaseHeld();
    caller.join();
    EXPECT_EQ(answered, CMPI_RC_OK);
    EXPECT_EQ(c.seen(broker), before + 1);
  }
}

// The indication requests of each object manager kind, as a recording MI
// receives them.
std::vector<std::string> g_indicationRequests;
void noteRequest(const std::string& line) { g_indicationRequests.push_back(line); }
CMPIStatus okStatus() { return CMPIStatus{CMPI_RC_OK, nullptr}; }
const CMPIIndicationMIFT kRecordingIndicationFT = {
    CMPICurrentVersion,
    CMPICurrentVersion,
    "recording",
    [](CMPIIndicationMI*, const CMPIContext*, CMPIBoolean) { return okStatus(); },
    [](CMPIIndicationMI*, const CMPIContext*, const CMPISelectExp*, const char* cn, const CMPIObjectPath*,
       const char*) {
      noteRequest(std::string("authorize ") + cn);
      return okStatus();
    },
    [](CMPIIndicationMI*, const CMPIContext*, const CMPISelectExp*, const char* cn, const CMPIObjectPath*) {
      noteRequest(std::string("mustPoll ") + cn);
      return okStatus();
    },
    [](CMPIIndicationMI*, const CMPIContext*, const CMPISelectExp*, const char* cn, const CMPIObjectPath*,
       CMPIBoolean first) {
      noteRequest(std::string("activate ") + cn + " first=" + std::to_string(first));
      return okStatus();
    },
    [](CMPIIndicationMI*, const CMPIContext*, const CMPISelectExp*, const char* cn, const CMPIObjectPath*,
       CMPIBoolean last) {
      noteRequest(std::string("deactivate ") + cn + " last=" + std::to_string(last));
      return okStatus();
    },
    [](CMPIIndicationMI*, const CMPIContext*) {
      noteRequest("enable");
      return okStatus();
    },
    [](CMPIIndicationMI*, const CMPIContext*) {
      noteRequest("disable");
      return okStatus();
    },
};

TEST(TestObjectManager, SendsSubscriptionsAsEachObjectManagerDoes) {
  struct Row {
    ObjectManagerKind kind;
    std::vector<std::string> requests;
  } rows[] = {
      {ObjectManagerKind::Sfcb,
       {"authorize QEL_A", "mustPoll QEL_A", "activate QEL_A first=1", "enable",  // subscribe S
        "authorize QEL_A", "mustPoll QEL_A", "activate QEL_A first=1",            // subscribe T
        "deactivate QEL_A last=1",                                                // remove S
        "deactivate QEL_A last=1",                                                // remove T
        "authorize QEL_A", "mustPoll QEL_A", "activate QEL_A first=1"}},          // subscribe U
      {ObjectManagerKind::Pegasus,
       {"activate QEL_A first=1", "activate QEL_B first=0", "enable",      // subscribe S
        "activate QEL_A first=1", "activate QEL_B first=0",                // subscribe T
        "deactivate QEL_A last=0", "deactivate QEL_B last=1",              // remove S
        "deactivate QEL_A last=0", "deactivate QEL_B last=1", "disable",   // remove T
        "activate QEL_A first=1", "activate QEL_B first=0", "enable"}},    // subscribe U
  };
  for (const Row& row : rows) {
    SimBroker broker;
    CMPIIndicationMI mi{nullptr, &kRecordingIndicationFT};
    SimIndicationRequests objectManager(broker, &mi, row.kind, "root/a");
    g_indicationRequests.clear();
    const std::vector<std::string> classes{"QEL_A", "QEL_B"};
    EXPECT_EQ(objectManager.subscribe("S", classes), CMPI_RC_OK);
    EXPECT_EQ(objectManager.subscribe("T", classes), CMPI_RC_OK);
    EXPECT_EQ(objectManager.unsubscribe("S"), CMPI_RC_OK);
    EXPECT_EQ(objectManager.unsubscribe("T"), CMPI_RC_OK);
    EXPECT_EQ(objectManager.subscribe("U", classes), CMPI_RC_OK);
    EXPECT_EQ(g_indicationRequests, row.requests) << (row.kind == ObjectManagerKind::Sfcb ? "sfcb" : "pegasus");
  }
}


// The up-call for instance names answers from what the test set, as paths
// with their keys; a namespace the object manager does not hold and an
// unknown class are refused; a failure can be injected.
TEST(TestObjectManager, EnumeratesInstanceNamesItHolds) {
  SimBroker b;
  CMPIContext* context = b.newContext();
  CMPIObjectPath* profiles = b.newPath("root/PG_InterOp", "PG_RegisteredProfile");
  const CMPIBrokerFT* ft = b.broker()->bft;
  CMPIStatus status{CMPI_RC_OK, nullptr};
  EXPECT_EQ(ft->enumerateInstanceNames(b.broker(), context, profiles, &status), nullptr);
  EXPECT_EQ(status.rc, CMPI_RC_ERR_INVALID_NAMESPACE);
  EXPECT_EQ(ft->enumerateInstanceNames(b.broker(), context, b.newPath("root/interop", "PG_RegisteredProfile"), &status),
            nullptr);
  EXPECT_EQ(status.rc, CMPI_RC_ERR_INVALID_CLASS);

  b.setRegisteredProfiles({"SNIA+SMI-S+1.5.0", "SNIA+Server+1.5.0"});
  b.setInstanceNames("root/other", "PG_RegisteredProfile", {{}, {SimBroker::ScriptedKey{"InstanceID", "", false, 7}}});
  CMPIEnumeration* names = ft->enumerateInstanceNames(b.broker(), context, profiles, &status);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(status.rc, CMPI_RC_OK);
  std::vector<std::string> seen;
  while (names->ft->hasNext(names, nullptr)) {
    CMPIData element = names->ft->getNext(names, &status);
    ASSERT_EQ(element.type, CMPI_ref);
    seen.push_back(renderPath(element.value.ref));
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find("SNIA+SMI-S+1.5.0"), std::string::npos) << seen[0];
  EXPECT_NE(seen[1].find("SNIA+Server+1.5.0"), std::string::npos) << seen[1];
  names->ft->getNext(names, &status);
  EXPECT_EQ(status.rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
  CMRelease(names);

  // Keyless paths and keys without a string come as set.
  CMPIEnumeration* other = ft->enumerateInstanceNames(b.broker(), context, b.newPath("ROOT/OTHER", "pg_registeredprofile"), &status);
  ASSERT_NE(other, nullptr);
  CMPIData keyless = other->ft->getNext(other, nullptr);
  EXPECT_EQ(keyless.value.ref->ft->getKeyCount(keyless.value.ref, nullptr), 0u);
  CMPIData numeric = other->ft->getNext(other, nullptr);
  EXPECT_EQ(numeric.value.ref->ft->getKey(numeric.value.ref, "InstanceID", nullptr).type, CMPI_uint32);

  b.fail("enumerateInstanceNames", CMPI_RC_ERR_ACCESS_DENIED);
  EXPECT_EQ(ft->enumerateInstanceNames(b.broker(), context, profiles, &status), nullptr);
  EXPECT_EQ(status.rc, CMPI_RC_ERR_ACCESS_DENIED);
  EXPECT_TRUE(b.faults().empty());
}

// Each object manager answers for its namespace instances in its own
// interop namespace only, naming the namespaces it holds; elsewhere the
// namespace is refused.
TEST(TestObjectManager, AnswersForItsNamespacesInItsOwnInteropNamespace) {
  const struct {
    ObjectManagerKind kind;
    const char* interop;
    const char* other;
  } rows[] = {{ObjectManagerKind::Sfcb, "root/interop", "root/PG_InterOp"},
              {ObjectManagerKind::Pegasus, "root/PG_InterOp", "root/interop"}};
  for (const auto& row : rows) {
    SimBroker b;
    b.imitate(row.kind);
    b.addClass("root/kyv/qel/smi_15", "QEL_A", "CIM_A");
    EXPECT_EQ(b.interopNamespace(), row.interop);
    CMPIContext* context = b.newContext();
    const CMPIBrokerFT* ft = b.broker()->bft;
    CMPIStatus status{CMPI_RC_OK, nullptr};
    EXPECT_EQ(ft->enumerateInstanceNames(b.broker(), context, b.newPath(row.other, "CIM_Namespace"), &status), nullptr);
    EXPECT_EQ(status.rc, CMPI_RC_ERR_INVALID_NAMESPACE) << row.other;
    CMPIEnumeration* names =
        ft->enumerateInstanceNames(b.broker(), context, b.newPath(row.interop, "cim_namespace"), &status);
    ASSERT_NE(names, nullptr) << row.interop;
    EXPECT_EQ(status.rc, CMPI_RC_OK);
    std::vector<std::string> seen;
    while (names->ft->hasNext(names, nullptr)) seen.push_back(renderPath(names->ft->getNext(names, nullptr).value.ref));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[1].find("Name:string=\"root/kyv/qel/smi_15\""), std::string::npos) << seen[1];
    b.endCall();
  }
}

// ModifyInstance without a client's property list reaches the provider with
// a null list under sfcb, and under OpenPegasus with a list naming every
// property of the instance sent, those without a value among them; a
// client's own list passes as it is.
TEST(TestObjectManager, HandsModifyInstanceOverAsEachObjectManagerDoes) {
  SimBroker b;
  CMPIObjectPath* path = b.newPath("root/a", "QEL_A", {{"Id", b.text("1")}});
  CMPIInstance* sent = b.newInstance(
      path, {{"ElementName", b.text("x")}, {"Caption", CMPIData{CMPI_string, CMPI_nullValue, {}}}, {"Id", b.text("1")}});
  const std::vector<std::string> clientList{"ElementName"};
  const std::vector<std::string> every{"ElementName", "Caption", "Id"};
  EXPECT_EQ(handedOverPropertyList(b, sent, nullptr), std::nullopt);
  EXPECT_EQ(handedOverPropertyList(b, sent, &clientList), clientList);
  b.imitate(ObjectManagerKind::Pegasus);
  EXPECT_EQ(handedOverPropertyList(b, sent, nullptr), every);
  EXPECT_EQ(handedOverPropertyList(b, sent, &clientList), clientList);
  b.endCall();
}

// A provider that keeps what a ModifyInstance hands it.
struct ModifyRecorder {
  static std::string& seen() {
    static std::string rendered;
    return rendered;
  }
  static CMPIStatus modify(CMPIInstanceMI*, const CMPIContext*, const CMPIResult*, const CMPIObjectPath*,
                           const CMPIInstance* handed, const char**) {
    seen() = renderNamed(objectOf<SimInstance>(handed)->properties);
    return CMPIStatus{CMPI_RC_OK, nullptr};
  }
};

// sfcb hands the provider an instance it makes from the class: every
// declared property under the class's spelling with its default or no
// value, the path's keys, then each client's property with a value by its
// rules (a string, datetime or array property refuses a value of another
// kind and keeps its default; another number or a boolean replaces a
// number; an undeclared name is added as sent). OpenPegasus hands the
// client's instance, and so does the sfcb imitation for a class it does not
// hold (sfcb itself serves none).
TEST(TestObjectManager, HandsModifyInstanceTheInstanceEachObjectManagerMakes) {
  SimBroker b;
  ASSERT_EQ(b.classes().loadMof("root/a", R"MOF(
class QEL_Held {
  [Key] string Id;
  string Label = "none";
  uint16 Level;
  uint16 Codes[];
  datetime Since;
  boolean Ready = TRUE;
  uint8 Kept = 4;
};
)MOF").rc,
            CMPI_RC_OK);
  CMPIInstanceMIFT table{};
  table.modifyInstance = &ModifyRecorder::modify;
  CMPIInstanceMI mi{nullptr, &table};
  const CMPIData none{CMPI_uint8, CMPI_nullValue, {}};
  const auto handed = [&](const char* className, ObjectManagerKind kind) {
    b.imitate(kind);
    CMPIObjectPath* path = b.newPath("root/a", className, {{"Id", b.text("1")}});
    CMPIInstance* sent = b.newInstance(path, {{"label", b.text("new")},
                                              {"Level", SimBroker::number(CMPI_uint32, 7)},
                                              {"Codes", SimBroker::number(CMPI_uint16, 3)},
                                              {"Since", b.text("yesterday")},
                                              {"Ready", SimBroker::number(CMPI_boolean, 0)},
                                              {"Kept", none},
                                              {"Extra", SimBroker::number(CMPI_uint8, 1)}});
    EXPECT_EQ(modifyAsObjectManager(b, &mi, b.newContext("root"), &b.newResult()->face, path, sent).rc, CMPI_RC_OK);
    b.endCall();
    return ModifyRecorder::seen();
  };
  EXPECT_EQ(handed("QEL_Held", ObjectManagerKind::Sfcb),
            "Codes:uint16A=null,Id:string=\"1\",Kept:uint8=4,Label:string=\"new\",Level:uint32=7,"
            "Ready:boolean=false,Since:dateTime=null,Extra:uint8=1");
  const std::string asSent =
      "label:string=\"new\",Level:uint32=7,Codes:uint16=3,Since:string=\"yesterday\",Ready:boolean=false,"
      "Kept:uint8=null,Extra:uint8=1";
  EXPECT_EQ(handed("QEL_Unheld", ObjectManagerKind::Sfcb), asSent);
  EXPECT_EQ(handed("QEL_Held", ObjectManagerKind::Pegasus), asSent);
  EXPECT_EQ(handed("QEL_Unheld", ObjectManagerKind::Pegasus), asSent);
  EXPECT_TRUE(b.faults().empty());
}

// Schema classes as the CIM schema writes them: qualifiers whose texts hold
// brackets, semicolons and quotes, methods with qualified parameters,
// defaults, arrays and references.
constexpr const char* kIndicationSchema = R"MOF(
// Copyright (c) DMTF.
   [Indication, Abstract, Version ( "2.29.0" ), Description (
       "A class; [not] the end; of \"anything\"." )]
class CIM_Indication {
      [Description ( "When." )]
   datetime IndicationTime;
   string CorrelatedIndications[];
   uint16 PerceivedSeverity = 0;
};
   [Indication, Version ( "2.27.0" )]
class CIM_AlertIndication : CIM_Indication {
      [Description ( "Identified by {braces}." ), ValueMap { "0", "1" }]
   string Description;
   datetime EventTime;
      [Description ( "A method." )]
   uint32 Acknowledge(
         [IN, Description ( "Who; said (it)." )]
      string Who,
         [IN ( false ), OUT]
      uint16 Codes[]);
};
   [Association]
class CIM_Dependency {
      [Key]
   CIM_ManagedElement REF Antecedent;
      [Key]
   CIM_ManagedElement REF Dependent;
};
)MOF";

// Loading classes as OpenPegasus loads them: a class whose property has a
// superclass property's name (without case) with another type is refused
// with the object manager's error, and so is every class after it; the
// classes before it stay. Narrowing a reference or repeating a property in
// another case is no retyping; a superclass neither held nor in the schema
// folder is refused too.
TEST(TestObjectManager, RefusesAClassThatRetypesItsSuperclasssProperty) {
  SimClassStore store;
  ASSERT_EQ(store.loadMof("root/a", kIndicationSchema).rc, CMPI_RC_OK);
  const SimClassStore::Answer refused = store.loadMof("root/a", R"MOF(
class QEL_Before : CIM_AlertIndication { string eventID; };
[Indication]
class QEL_EventIndication : CIM_AlertIndication {
  string eventTime;
};
class QEL_After : CIM_AlertIndication { };
)MOF");
  EXPECT_EQ(refused.rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(refused.message.rfind("type mismatch", 0), 0u) << refused.message;
  EXPECT_NE(refused.message.find("eventTime string against datetime EventTime"), std::string::npos) << refused.message;
  EXPECT_NE(store.find("root/a", "qel_before"), nullptr);
  EXPECT_EQ(store.find("root/a", "QEL_EventIndication"), nullptr);
  EXPECT_EQ(store.find("root/a", "QEL_After"), nullptr);

  struct Row {
    const char* what;
    const char* mof;
    CMPIrc rc;
  } rows[] = {
      {"an array against a single value", "class QEL_A : CIM_Indication { string CorrelatedIndications; };",
       CMPI_RC_ERR_FAILED},
      {"a number of another width", "class QEL_A : CIM_Indication { uint32 PERCEIVEDSEVERITY; };", CMPI_RC_ERR_FAILED},
      {"the same type in another case", "class QEL_A : CIM_AlertIndication { DateTime EVENTTIME; };", CMPI_RC_OK},
      {"a narrowed reference", "[Association] class QEL_D : CIM_Dependency { QEL_A REF Antecedent; };", CMPI_RC_OK},
      {"a superclass nowhere", "class QEL_B : CIM_Nowhere { };", CMPI_RC_ERR_INVALID_SUPERCLASS},
      {"a class held already", "class QEL_Before : CIM_AlertIndication { };", CMPI_RC_ERR_ALREADY_EXISTS},
      {"a broken declaration", "class QEL_C : CIM_Indication { string ; };", CMPI_RC_ERR_FAILED},
  };
  for (const Row& row : rows) EXPECT_EQ(store.loadMof("root/a", row.mof).rc, row.rc) << row.what;

  // Other namespaces hold classes of their own.
  EXPECT_EQ(store.find("root/b", "CIM_Indication"), nullptr);
  EXPECT_EQ(store.loadMof("root/b", "class QEL_B : CIM_Indication { };").rc, CMPI_RC_ERR_INVALID_SUPERCLASS);
}

// A superclass not yet held is loaded from the schema folder's file named
// after it, its own superclasses first, as the schema's files come.
TEST(TestObjectManager, LoadsSuperclassesFromTheSchemaFolder) {
  testsupport::TempDir schema;
  mkdir(schema.file("Event").c_str(), 0755);
  const std::string classes = kIndicationSchema;
  const size_t alert = classes.find("   [Indication, Version ( \"2.27.0\" )]");
  const size_t dependency = classes.find("   [Association]");
  std::ofstream(schema.file("Event/CIM_Indication.mof")) << classes.substr(0, alert);
  std::ofstream(schema.file("Event/CIM_AlertIndication.mof")) << classes.substr(alert, dependency - alert);
  SimClassStore store;
  store.setSchemaFolder(schema.path());
  ASSERT_EQ(store.loadMof("root/a", "class QEL_Alert : CIM_AlertIndication { uint32 eventCode; };").rc, CMPI_RC_OK);
  const SimClassStore::HeldClass* held = store.find("root/a", "QEL_ALERT");
  ASSERT_NE(held, nullptr);
  std::vector<std::string> properties;
  for (const auto& property : held->properties) properties.push_back(property.second.name + " " + property.second.type);
  EXPECT_EQ(properties, (std::vector<std::string>{"CorrelatedIndications string[]", "Description string",
                                                  "eventCode uint32", "EventTime datetime",
                                                  "IndicationTime datetime", "PerceivedSeverity uint16"}));
  EXPECT_EQ(store.find("root/a", "CIM_Indication")->superClass, "");
  EXPECT_EQ(store.loadMof("root/a", "class QEL_Bad : CIM_AlertIndication { string EventTime; };").rc,
            CMPI_RC_ERR_FAILED);
}

// A class's methods are held with their parameters as the MOF declares
// them, inherited ones too; a parameter is an input unless IN (false) says
// otherwise.
TEST(TestObjectManager, HoldsMethodsWithTheirParameters) {
  SimClassStore store;
  ASSERT_EQ(store.loadMof("root/a", R"MOF(
class QEL_Base { uint32 Rescan(); };
class QEL_Service : QEL_Base {
  [Description ("Takes (IN) spares")]
  uint32 AssignSpares([IN, Description ("a (list)")] CIM_StorageExtent REF InExtents[],
                      [IN (false), OUT] CIM_ConcreteJob REF Job, uint16 Mode);
  string Name;
  uint32 GetMembers([OUT, EmbeddedInstance ("QEL_Member")] string Members[], [IN] sint8 User[]);
};
)MOF").rc, CMPI_RC_OK);
  const SimClassStore::HeldClass* held = store.find("root/a", "qel_service");
  ASSERT_NE(held, nullptr);
  std::vector<std::string> methods;
  for (const auto& [key, method] : held->methods) {
    std::string text = method.declaredBy + "." + method.declaration.name + ":" + method.declaration.returnType + "(";
    for (const MofParameter& parameter : method.declaration.parameters) {
      text += parameter.name + " " + parameter.type + (parameter.in ? " in" : "") + (parameter.out ? " out" : "") + ";";
    }
    methods.push_back(text + ")");
  }
  EXPECT_EQ(methods, (std::vector<std::string>{
                         "QEL_Service.AssignSpares:uint32(InExtents ref[] in;Job ref out;Mode uint16 in;)",
                         "QEL_Service.GetMembers:uint32(Members string[] out;User sint8[] in;)",
                         "QEL_Base.Rescan:uint32()"}));
  EXPECT_EQ(held->properties.count("name"), 1u);
}

// A provider's instance as each object manager hands it on: sfcb as the
// provider made it; OpenPegasus keeps only the properties its class declares
// (own and inherited, names without case) and notes what it dropped. An
// instance of a class it does not hold is noted as such.
TEST(TestObjectManager, PegasusDropsAPropertyTheClassDoesNotDeclare) {
  SimBroker b;
  ASSERT_EQ(b.classes().loadMof("root/a", kIndicationSchema).rc, CMPI_RC_OK);
  ASSERT_EQ(b.classes().loadMof("root/a", "class QEL_Alert : CIM_AlertIndication { uint32 eventCode; };").rc,
            CMPI_RC_OK);
  const auto returned = [&b](const std::string& className) {
    CMPIInstance* instance = b.newInstance(b.newPath("root/a", className),
                                           {{"EVENTCODE", SimBroker::number(CMPI_uint32, 7)},
                                            {"description", b.text("inherited")},
                                            {"Undeclared", b.text("extra")}});
    SimResult* result = b.newResult();
    EXPECT_EQ(CMReturnInstance(&result->face, instance).rc, CMPI_RC_OK);
    return result->ofKind("instance");
  };
  const std::string whole = renderPath(b.newPath("root/a", "QEL_Alert")) +
                            "{EVENTCODE:uint32=7,description:string=\"inherited\",Undeclared:string=\"extra\"}";
  EXPECT_EQ(b.imitated(), ObjectManagerKind::Sfcb);
  EXPECT_EQ(returned("QEL_Alert"), std::vector<std::string>{whole});
  EXPECT_TRUE(b.dropped().empty());

  b.imitate(ObjectManagerKind::Pegasus);
  EXPECT_EQ(returned("qel_alert"),
            std::vector<std::string>{renderPath(b.newPath("root/a", "qel_alert")) +
                                     "{EVENTCODE:uint32=7,description:string=\"inherited\"}"});
  EXPECT_EQ(returned("QEL_Alert").size(), 1u);
  EXPECT_EQ(returned("QEL_Unheld").size(), 1u);
  EXPECT_EQ(b.dropped(), (std::vector<std::string>{"QEL_Alert.Undeclared", "QEL_Unheld (not held)"}));
  EXPECT_TRUE(b.faults().empty());
}

// Both object managers build a new instance from the class they hold (sfcb
// as built with its default properties, its configure default): the scalar
// defaults of the class and its superclasses are there before the provider
// sets anything (an override without a default keeps the inherited one;
// NULL and array defaults give no value), and the provider's own value
// replaces a default under the class's name. During a modification
// OpenPegasus answers instead with a copy of the client's instance of the
// request's class; sfcb does not.
TEST(TestObjectManager, ANewInstanceStartsWithTheClassDefaults) {
  SimBroker b;
  ASSERT_EQ(b.classes().loadMof("root/a", R"MOF(
class CIM_Base {
  [Key] string Name;
  uint16 EnabledState = 5;
  uint16 RequestedState = 0x0C;
  sint32 Offset = -3;
  string Label = "a \"quoted\" " "label";
  boolean Ready = TRUE;
  datetime Since = "20260101000000.000000+000";
  string Nothing = NULL;
  uint16 Levels[] = {1, 2};
};
class QEL_Derived : CIM_Base {
  uint16 RequestedState;
  boolean Ready = false;
};
)MOF").rc,
            CMPI_RC_OK);
  const auto made = [&b](const char* className) {
    CMPIStatus status{CMPI_RC_OK, nullptr};
    CMPIInstance* instance = CMNewInstance(b.broker(), b.newPath("root/a", className), &status);
    EXPECT_EQ(status.rc, CMPI_RC_OK);
    CMPIValue value{};
    value.uint16 = 2;
    EXPECT_EQ(CMSetProperty(instance, "enabledstate", &value, CMPI_uint16).rc, CMPI_RC_OK);
    return renderNamed(objectOf<SimInstance>(instance)->properties);
  };
  const char* const kDefaults =
      "EnabledState:uint16=2,Label:string=\"a \"quoted\" label\",Offset:sint32=-3,Ready:boolean=false,"
      "RequestedState:uint16=12,Since:dateTime=dt(20260101000000.000000+000)";
  CMPIObjectPath* requestPath = b.newPath("root/a", "QEL_Derived");
  CMPIInstance* sent = b.newInstance(requestPath, {{"Label", b.text("sent")}, {"EnabledState", SimBroker::number(CMPI_uint16, 3)}});
  for (const ObjectManagerKind kind : {ObjectManagerKind::Sfcb, ObjectManagerKind::Pegasus}) {
    b.imitate(kind);
    EXPECT_EQ(made("QEL_Derived"), kDefaults);
    EXPECT_EQ(made("QEL_Unheld"), "enabledstate:uint16=2");
    b.beginModification(sent);
    EXPECT_EQ(made("QEL_Derived"),
              kind == ObjectManagerKind::Pegasus ? "Label:string=\"sent\",EnabledState:uint16=2" : kDefaults);
    EXPECT_EQ(made("QEL_Unheld"), "enabledstate:uint16=2");
    b.endModification();
    EXPECT_EQ(made("QEL_Derived"), kDefaults);
  }
  EXPECT_TRUE(b.faults().empty());
}

}  // namespace
}  // namespace cmpitest
