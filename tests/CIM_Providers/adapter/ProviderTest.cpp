// Requests through the loaded provider, as an object manager makes them:
// instances, methods and modifications with the administrator check,
// associations, indications, argument checks and concurrent requests.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <thread>

#include "sim/cmpi/SimModifyRequest.h"
#include "tests/CIM_Providers/adapter/ProviderTestSupport.h"
#include "tests/support/TempDir.h"

namespace cmpitest {
namespace {

// The creation-class key every host path carries after its name, as the journal shows it.
#define kHostClassKey "CreationClassName:18=QEL_HostComputerSystem[K]"

class Provider : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    root = new testsupport::TempDir();
    mkdir((root->path() + "/etc").c_str(), 0700);
    std::ofstream(root->path() + "/etc/passwd") << "root:x:0:0:root:/root:/bin/bash\n"
                                                   "oper:x:1002:1002::/home/oper:/bin/sh\n";
    p = new LoadedProvider();
    ASSERT_TRUE(p->host.loaded()) << p->host.error();
    p->setRoot(root->path().c_str());
    p->broker.addClass("QEL_HostPhysicalPackage", "CIM_PhysicalPackage");
    p->broker.addClass("QEL_HostComputerSystem", "CIM_ComputerSystem");
    p->broker.addClass("QEL_RegisteredProfile", "CIM_RegisteredProfile");
    p->broker.addClass("QEL_HostComputerSystemPackage", "CIM_SystemPackaging");
    p->broker.addClass("CIM_SystemPackaging", "CIM_Dependency");
    p->broker.addClass("QEL_HostComputerSystemConformsToProfile", "CIM_ElementConformsToProfile");
    p->createAll();
  }
  static void TearDownTestSuite() {
    p->cleanUpEveryMI();
    p->setRoot("");
    delete p;
    delete root;
  }

 protected:
  void SetUp() override {
    TestProviderScript& s = *p->script;
    s.throwCode = 0;
    s.throwMessage.clear();
    s.instanceCount = 3;
    s.unsupportedAt = -1;
    s.methodReturn = 0;
    s.methodOutArgs = false;
    s.takeJournal();
  }
  void TearDown() override {
    EXPECT_EQ(p->broker.faults(), std::vector<std::string>{});
    p->broker.endCall();
  }

  SimBroker& broker() { return p->broker; }
  CMPIObjectPath* system(const std::string& name = "") {
    if (name.empty()) return broker().newPath(kNs, "QEL_HostComputerSystem");
    // Every key of the host class, as a client that read the instance's path gives them.
    return broker().newPath(kNs, "QEL_HostComputerSystem",
                            {{"Name", broker().text(name)}, {"CreationClassName", broker().text("QEL_HostComputerSystem")}});
  }
  CMPIStatus enumerate(SimResult* result, CMPIObjectPath* path, const char** properties = nullptr) {
    return p->instance->ft->enumerateInstances(p->instance, broker().newContext(), &result->face, path, properties);
  }
  CMPIStatus invoke(const std::string& principal, SimResult* result, CMPIArgs* out, CMPIArgs* in = nullptr) {
    CMPIContext* context = principal == "<none>" ? broker().newContext() : broker().newContext(principal);
    return p->method->ft->invokeMethod(p->method, context, &result->face, system("host1"), "RequestStateChange",
                                       in == nullptr ? broker().newArgs() : in, out);
  }

  static testsupport::TempDir* root;
  static LoadedProvider* p;
};

testsupport::TempDir* Provider::root = nullptr;
LoadedProvider* Provider::p = nullptr;

TEST_F(Provider, FactoriesGiveStaticMIsWithTheirTables) {
  EXPECT_EQ(p->instance, p->host.createInstanceMI());
  EXPECT_EQ(p->instance->hdl, nullptr);
  EXPECT_STREQ(p->instance->ft->miName, "instanceKalvorin");
  EXPECT_STREQ(p->association->ft->miName, "associationKalvorin");
  EXPECT_STREQ(p->method->ft->miName, "methodKalvorin");
  EXPECT_STREQ(p->indication->ft->miName, "IndicationKalvorin");
  for (int version : {p->instance->ft->ftVersion, p->instance->ft->miVersion, p->association->ft->ftVersion,
                      p->method->ft->miVersion, p->indication->ft->ftVersion}) {
    EXPECT_EQ(version, 200);
  }
  // The entries are reached through the tables only.
  EXPECT_EQ(p->host.symbol("QelCmpiMIGetInstance"), nullptr);
  EXPECT_EQ(p->host.symbol("QelInitialize"), nullptr);
  // The extra factory call did not start anything again.
  CMPIStatus status = p->instance->ft->cleanup(p->instance, broker().newContext(), 1);
  EXPECT_EQ(status.rc, CMPI_RC_OK);
}

TEST_F(Provider, EnumerateGetAndNames) {
  SimResult* all = broker().newResult();
  EXPECT_EQ(enumerate(all, system()).rc, CMPI_RC_OK);
  ASSERT_EQ(all->ofKind("instance").size(), 3u);
  EXPECT_NE(all->ofKind("instance")[1].find("Name:string=\"host1\",Count:uint32=1,Label:string=\"label1\""),
            std::string::npos);
  EXPECT_EQ(all->events.back(), "done");
  EXPECT_EQ(all->doneCount(), 1);
  p->script->takeJournal();

  SimResult* one = broker().newResult();
  const char* list[] = {"Count", nullptr};
  EXPECT_EQ(p->instance->ft->getInstance(p->instance, broker().newContext(), &one->face, system("host2"), list).rc,
            CMPI_RC_OK);
  ASSERT_EQ(one->ofKind("instance").size(), 1u);
  EXPECT_EQ(one->filters.at(0), std::vector<std::string>{"Count"});
  EXPECT_EQ(one->ofKind("instance")[0].find("Label"), std::string::npos);
  EXPECT_EQ(p->script->takeJournal(), std::vector<std::string>{"get Name:18=host2[K]," kHostClassKey ""});

  SimResult* unfiltered = broker().newResult();
  p->instance->ft->getInstance(p->instance, broker().newContext(), &unfiltered->face, system("host0"), nullptr);
  EXPECT_EQ(unfiltered->filters.at(0), std::vector<std::string>{"<none>"});

  SimResult* names = broker().newResult();
  EXPECT_EQ(p->instance->ft->enumerateInstanceNames(p->instance, broker().newContext(), &names->face, system()).rc,
            CMPI_RC_OK);
  ASSERT_EQ(names->ofKind("path").size(), 3u);
  EXPECT_NE(names->ofKind("path")[0].find(":QEL_HostComputerSystem.Name:string=\"host0\""), std::string::npos);
  EXPECT_EQ(names->doneCount(), 1);
}

// GetInstance answers only the instance whose keys a request gives exactly;
// a method on a path that names no instance reaches no class.
TEST_F(Provider, RequestsThatNameNoInstanceAreNotFound) {
  const auto get = [&](CMPIObjectPath* path) {
    SimResult* result = broker().newResult();
    const CMPIStatus status = p->instance->ft->getInstance(p->instance, broker().newContext(), &result->face, path,
                                                           nullptr);
    return std::make_pair(status.rc, result->ofKind("instance").size());
  };
  using Answer = std::pair<CMPIrc, size_t>;
  EXPECT_EQ(get(system()), Answer(CMPI_RC_ERR_NOT_FOUND, 0u));
  EXPECT_EQ(p->script->takeJournal(), std::vector<std::string>{}) << "a request without keys asks no class";
  EXPECT_EQ(get(system("host9")), Answer(CMPI_RC_ERR_NOT_FOUND, 0u));
  EXPECT_EQ(get(broker().newPath(kNs, "QEL_HostComputerSystem",
                                 {{"Name", broker().text("host1")}, {"Extra", broker().text("x")}})),
            Answer(CMPI_RC_ERR_NOT_FOUND, 0u));
  EXPECT_EQ(get(broker().newPath(kNs, "qel_hostcomputersystem", {{"Name", broker().text("host1")},
                                                                  {"creationclassname", broker().text("QEL_HostComputerSystem")}})),
            Answer(CMPI_RC_OK, 1u));
  p->script->takeJournal();

  SimResult* result = broker().newResult();
  const CMPIStatus status = p->method->ft->invokeMethod(p->method, broker().newContext("root"), &result->face,
                                                        system("host9"), "RequestStateChange", broker().newArgs(),
                                                        broker().newArgs());
  EXPECT_EQ(status.rc, CMPI_RC_ERR_NOT_FOUND);
  EXPECT_TRUE(result->events.empty());
  EXPECT_EQ(p->script->takeJournal(), std::vector<std::string>{});
}

TEST_F(Provider, InstanceFailures) {
  struct Row {
    const char* what;
    std::function<void()> arrange;
    CMPIrc rc;
    std::string message;
    size_t delivered;
    int done;
  } rows[] = {
      {"plug-in throws 7", [] { p->script->throwCode = 7, p->script->throwMessage = "nope"; },
       CMPI_RC_ERR_NOT_SUPPORTED, "nope", 0, 0},
      {"plug-in throws 24", [] { p->script->throwCode = 24, p->script->throwMessage = "adapter"; }, CMPI_RC_ERR_FAILED,
       "adapter", 0, 0},
      {"unsupported property in the second", [] { p->script->unsupportedAt = 1; }, CMPI_RC_ERR_NOT_SUPPORTED,
       " :: Not supported", 1, 0},
      {"second converts without a handle", [] { p->broker.fail("nullHandle:instance", CMPI_RC_OK, 1, 1); },
       CMPI_RC_ERR_FAILED, "Failed to convert CIM Instance to CMPI Instance", 2, 1},
      {"class name text null", [] { p->broker.fail("nullClassNameText"); }, CMPI_RC_ERR_FAILED,
       "Failed to convert CMPI ObjectPath to CIM ObjectPath", 0, 0},
      {"namespace unreadable", [] { p->broker.fail("getNameSpace"); }, CMPI_RC_ERR_INVALID_NAMESPACE,
       " :: Invalid namespace", 0, 0},
  };
  for (const Row& row : rows) {
    SetUp();
    CMPIObjectPath* path = system();
    row.arrange();
    SimResult* result = broker().newResult();
    const CMPIStatus status = enumerate(result, path);
    EXPECT_EQ(status.rc, row.rc) << row.what;
    EXPECT_EQ(messageOf(status), row.message) << row.what;
    EXPECT_EQ(result->ofKind("instance").size(), row.delivered) << row.what;
    EXPECT_EQ(result->doneCount(), row.done) << row.what;
  }
}

TEST_F(Provider, ClassWithoutPlugInAnswersNothing) {
  SimResult* result = broker().newResult();
  const CMPIStatus status = enumerate(result, broker().newPath(kNs, "QEL_NoSuchClass"));
  EXPECT_EQ(status.rc, CMPI_RC_OK);
  EXPECT_EQ(status.msg, nullptr);
  EXPECT_EQ(result->events, std::vector<std::string>{"done"});
}

TEST_F(Provider, CreateAndDeleteAreNotSupported) {
  SimResult* result = broker().newResult();
  CMPIInstance* instance = broker().newInstance(system("new"), {});
  CMPIStatus created =
      p->instance->ft->createInstance(p->instance, broker().newContext(), &result->face, system("new"), instance);
  CMPIStatus deleted = p->instance->ft->deleteInstance(p->instance, broker().newContext(), &result->face, system("x"));
  EXPECT_EQ(created.rc, CMPI_RC_ERR_NOT_SUPPORTED);
  EXPECT_EQ(deleted.rc, CMPI_RC_ERR_NOT_SUPPORTED);
  EXPECT_NE(messageOf(deleted).find("not supported"), std::string::npos);
  EXPECT_TRUE(result->events.empty());
  EXPECT_TRUE(p->script->takeJournal().empty());
}

TEST_F(Provider, EveryEntryRefusesMissingArguments) {
  SimBroker& b = broker();
  CMPIInstanceMI* im = p->instance;
  CMPIAssociationMI* am = p->association;
  CMPIMethodMI* mm = p->method;
  CMPIIndicationMI* xm = p->indication;
  const CMPIContext* c = b.newContext("root");
  const CMPIResult* r = &b.newResult()->face;
  CMPIObjectPath* op = system("host1");
  CMPIInstance* in = b.newInstance(system("host1"), {});
  CMPIArgs* args = b.newArgs();
  const char* props[] = {nullptr};
  // A handle-less path, as a broker fault might hand over.
  CMPIObjectPath* noHandle = b.newPath(kNs, "QEL_HostComputerSystem");
  CMPIObjectPath noHandleFace = *noHandle;
  noHandleFace.hdl = nullptr;
  const CMPISelectExp* filter = reinterpret_cast<const CMPISelectExp*>(op);  // any object with a handle
  std::vector<std::pair<const char*, std::function<CMPIStatus()>>> calls = {
      {"enumNames mi", [&] { return im->ft->enumerateInstanceNames(nullptr, c, r, op); }},
      {"enumNames ctx", [&] { return im->ft->enumerateInstanceNames(im, nullptr, r, op); }},
      {"enumNames result", [&] { return im->ft->enumerateInstanceNames(im, c, nullptr, op); }},
      {"enumNames path", [&] { return im->ft->enumerateInstanceNames(im, c, r, nullptr); }},
      {"enumNames handle", [&] { return im->ft->enumerateInstanceNames(im, c, r, &noHandleFace); }},
      {"enum ctx", [&] { return im->ft->enumerateInstances(im, nullptr, r, op, props); }},
      {"get path", [&] { return im->ft->getInstance(im, c, r, nullptr, props); }},
      {"create instance", [&] { return im->ft->createInstance(im, c, r, op, nullptr); }},
      {"modify ctx", [&] { return im->ft->modifyInstance(im, nullptr, r, op, in, props); }},
      {"modify path", [&] { return im->ft->modifyInstance(im, c, r, nullptr, in, props); }},
      {"modify instance", [&] { return im->ft->modifyInstance(im, c, r, op, nullptr, props); }},
      {"delete result", [&] { return im->ft->deleteInstance(im, c, nullptr, op); }},
      {"query text", [&] { return im->ft->execQuery(im, c, r, op, "", "WQL"); }},
      {"query language", [&] { return im->ft->execQuery(im, c, r, op, "SELECT", nullptr); }},
      {"associators ctx",
       [&] { return am->ft->associators(am, nullptr, r, op, nullptr, nullptr, nullptr, nullptr, props); }},
      {"associatorNames path",
       [&] { return am->ft->associatorNames(am, c, r, nullptr, nullptr, nullptr, nullptr, nullptr); }},
      {"references mi", [&] { return am->ft->references(nullptr, c, r, op, nullptr, nullptr, props); }},
      {"referenceNames result", [&] { return am->ft->referenceNames(am, c, nullptr, op, nullptr, nullptr); }},
      {"invoke method name", [&] { return mm->ft->invokeMethod(mm, c, r, op, "", args, args); }},
      {"invoke in", [&] { return mm->ft->invokeMethod(mm, c, r, op, "M", nullptr, args); }},
      {"invoke out", [&] { return mm->ft->invokeMethod(mm, c, r, op, "M", args, nullptr); }},
      {"authorize owner", [&] { return xm->ft->authorizeFilter(xm, c, filter, "QEL_A", op, nullptr); }},
      {"mustPoll class", [&] { return xm->ft->mustPoll(xm, c, filter, "", op); }},
      {"activate mi", [&] { return xm->ft->activateFilter(nullptr, c, filter, "QEL_A", op, 1); }},
      {"activate ctx", [&] { return xm->ft->activateFilter(xm, nullptr, filter, "QEL_A", op, 1); }},
      {"deactivate ctx", [&] { return xm->ft->deActivateFilter(xm, nullptr, filter, "QEL_A", op, 1); }},
      {"enable ctx", [&] { return xm->ft->enableIndications(xm, nullptr); }},
      {"disable mi", [&] { return xm->ft->disableIndications(nullptr, c); }},
  };
  for (auto& call : calls) {
    const CMPIStatus status = call.second();
    EXPECT_EQ(status.rc, CMPI_RC_ERR_INVALID_PARAMETER) << call.first;
    EXPECT_EQ(messageOf(status), "The input parameters are invalid") << call.first;
  }
  EXPECT_TRUE(p->script->takeJournal().empty());
  EXPECT_EQ(p->subscriptions(), 0);
  // The three requests the entries answer themselves.
  EXPECT_EQ(im->ft->execQuery(im, c, r, op, "SELECT * FROM QEL_A", "WQL").rc, CMPI_RC_OK);
  EXPECT_EQ(xm->ft->authorizeFilter(xm, c, filter, "QEL_A", op, "owner").rc, CMPI_RC_OK);
  EXPECT_EQ(xm->ft->mustPoll(xm, c, filter, "QEL_A", op).rc, CMPI_RC_OK);
}

TEST_F(Provider, InvokeMethodAsAdministratorAndAsPlainUser) {
  struct Row {
    const char* principal;
    CMPIrc rc;
    std::string message;
    bool reachesPlugIn;
  } rows[] = {
      {"root", CMPI_RC_OK, "<null>", true},
      {"root remote-session", CMPI_RC_OK, "<null>", true},
      {"oper", CMPI_RC_ERR_ACCESS_DENIED, "oper : is not a member of Administrator/root", false},
      {"roo", CMPI_RC_ERR_ACCESS_DENIED, "roo : is not a member of Administrator/root", false},
      {"", CMPI_RC_ERR_ACCESS_DENIED, " : is not a member of Administrator/root", false},
      {"<none>", CMPI_RC_ERR_FAILED, "Failed to get context entry type CMPIPrinciple", false},
  };
  for (const Row& row : rows) {
    SimResult* result = broker().newResult();
    const CMPIStatus status = invoke(row.principal, result, broker().newArgs());
    EXPECT_EQ(status.rc, row.rc) << row.principal;
    EXPECT_EQ(messageOf(status), row.message) << row.principal;
    EXPECT_EQ(p->script->takeJournal().size(), row.reachesPlugIn ? 1u : 0u) << row.principal;
    const std::vector<std::string> expected =
        row.reachesPlugIn ? std::vector<std::string>{"data uint32=0", "done"} : std::vector<std::string>{};
    EXPECT_EQ(result->events, expected) << row.principal;
  }
}

TEST_F(Provider, MethodReturnValuesAndOutArguments) {
  const std::pair<uint32_t, CMPIrc> rows[] = {{0, CMPI_RC_OK},        {5, CMPI_RC_OK},  {6, CMPI_RC_OK},
                                              {24, CMPI_RC_OK},       {25, CMPI_RC_OK}, {4, CMPI_RC_ERR_FAILED},
                                              {1, CMPI_RC_ERR_FAILED}};
  for (const auto& row : rows) {
    p->script->methodReturn = row.first;
    p->script->methodOutArgs = true;
    SimResult* result = broker().newResult();
    CMPIArgs* out = broker().newArgs();
    const CMPIStatus status = invoke("root", result, out);
    EXPECT_EQ(status.rc, row.second) << row.first;
    const bool accepted = row.second == CMPI_RC_OK;
    EXPECT_EQ(result->events,
              (std::vector<std::string>{"data uint32=" + std::to_string(accepted ? row.first : 1), "done"}));
    const std::string outText = renderNamed(static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args);
    if (accepted) {
      EXPECT_EQ(outText.substr(0, 45), "Result:uint32=7,Names:stringA=[\"a\",\"b\"],Job:r");
    } else {
      EXPECT_EQ(messageOf(status), " :: Operation Failed");
      EXPECT_EQ(outText, "");
    }
  }
  // A plug-in failure becomes the return value, with status 1.
  p->script->throwCode = 7;
  p->script->throwMessage = "busy";
  SimResult* result = broker().newResult();
  const CMPIStatus status = invoke("root", result, broker().newArgs());
  EXPECT_EQ(status.rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(messageOf(status), "busy");
  EXPECT_EQ(result->events, (std::vector<std::string>{"data uint32=7", "done"}));
}

TEST_F(Provider, InvokeMethodConvertsTheInArguments) {
  CMPIObjectPath* job = broker().newPath(kNs, "QEL_Job", {{"InstanceID", broker().text("j9")}});
  CMPIArgs* in = broker().newArgs(
      {{"RequestedState", SimBroker::number(CMPI_uint16, 3)},
       {"Names", SimBroker::array(CMPI_stringA, broker().newArray(CMPI_string, {broker().text("n1")}))},
       {"Sizes", SimBroker::array(CMPI_uint32A, nullptr, CMPI_nullValue)},
       {"Timeout", SimBroker::number(CMPI_uint32, 0, CMPI_nullValue)},
       {"Job", SimBroker::reference(job)}});
  SimResult* result = broker().newResult();
  EXPECT_EQ(invoke("root", result, broker().newArgs(), in).rc, CMPI_RC_OK);
  const std::vector<std::string> journal = p->script->takeJournal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].substr(0, journal[0].find(",Job:")),
            "invoke QEL_HostComputerSystem.RequestStateChange "
            "in=RequestedState:20=3,Names:19=n1[A],Sizes:23=0[A][N],Timeout:22=0[N]");
  EXPECT_NE(journal[0].find(",Job:28=//"), std::string::npos);
  EXPECT_NE(journal[0].find(":QEL_Job.InstanceID=\"j9\""), std::string::npos);
  // An argument type no method takes: "type mismatch" naming it, no return
  // value, and the class is not called.
  CMPIArgs* bad = broker().newArgs({{"X", SimBroker::number(CMPI_real32, 1)}});
  result = broker().newResult();
  const CMPIStatus refused = invoke("root", result, broker().newArgs(), bad);
  EXPECT_EQ(refused.rc, CMPI_RC_ERR_TYPE_MISMATCH);
  EXPECT_EQ(messageOf(refused), "The argument X is real32, a type no method takes");
  EXPECT_EQ(result->events, std::vector<std::string>{});
  EXPECT_EQ(p->script->takeJournal(), std::vector<std::string>{});
}

// The two ways real object managers hand keys over: as good values, or every
// key of the class with the unset ones null. Keyed requests, methods,
// modifications and associations behave the same in both.
TEST_F(Provider, KeyedRequestsWithTheKeysOfRealObjectManagers) {
  broker().addClassKeys("QEL_HostComputerSystem", {"CreationClassName", "Name"});
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    const std::string what = mode == SimBroker::KeyHandover::GoodValues ? "good values" : "every class key";
    broker().handKeysOver(mode);
    SimResult* got = broker().newResult();
    EXPECT_EQ(p->instance->ft->getInstance(p->instance, broker().newContext(), &got->face, system("host2"), nullptr).rc,
              CMPI_RC_OK)
        << what;
    ASSERT_EQ(got->ofKind("instance").size(), 1u) << what;
    EXPECT_NE(got->ofKind("instance")[0].find("Name:string=\"host2\""), std::string::npos) << what;
    EXPECT_EQ(p->script->takeJournal(), std::vector<std::string>{"get Name:18=host2[K]," kHostClassKey ""}) << what;

    p->script->methodOutArgs = true;
    SimResult* invoked = broker().newResult();
    CMPIArgs* out = broker().newArgs();
    CMPIObjectPath* job = broker().newPath(kNs, "QEL_Job", {{"InstanceID", broker().text("j1")}});
    CMPIArgs* in = broker().newArgs({{"Job", SimBroker::reference(job)}});
    EXPECT_EQ(invoke("root", invoked, out, in).rc, CMPI_RC_OK) << what;
    EXPECT_EQ(invoked->events, (std::vector<std::string>{"data uint32=0", "done"})) << what;
    const std::vector<std::string> journal = p->script->takeJournal();
    ASSERT_EQ(journal.size(), 1u) << what;
    EXPECT_NE(journal[0].find(":QEL_Job.InstanceID=\"j1\""), std::string::npos) << what;
    const std::string outText = renderNamed(static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args);
    EXPECT_EQ(outText.substr(0, 45), "Result:uint32=7,Names:stringA=[\"a\",\"b\"],Job:r") << what;

    const CMPIStatus denied = invoke("oper", broker().newResult(), broker().newArgs());
    EXPECT_EQ(denied.rc, CMPI_RC_ERR_ACCESS_DENIED) << what;
    EXPECT_EQ(messageOf(denied), "oper : is not a member of Administrator/root") << what;

    CMPIInstance* modified = broker().newInstance(system("host1"), {{"Label", broker().text("new")}});
    EXPECT_EQ(p->instance->ft
                  ->modifyInstance(p->instance, broker().newContext("root"), &broker().newResult()->face,
                                   system("host1"), modified, nullptr)
                  .rc,
              CMPI_RC_OK)
        << what;
    // The instance the path names is looked up first.
    EXPECT_EQ(p->script->takeJournal(),
              (std::vector<std::string>{
                  "get Name:18=host1[K]," kHostClassKey "",
                  "modify QEL_HostComputerSystem keys=Name:18=host1[K]," kHostClassKey " props=Label:18=new names=Label;"}))
        << what;
    broker().endCall();
  }
  broker().handKeysOver(SimBroker::KeyHandover::GoodValues);
}

// Without an association class the far ends are those of every association
// class of the source, each named in turn.
TEST_F(Provider, AssociatorNamesWithoutAnAssociationClassAnswerEveryClass) {
  CMPIAssociationMI* am = p->association;
  auto names = [&](const char* assocClass) {
    SimResult* result = broker().newResult();
    EXPECT_EQ(am->ft->associatorNames(am, broker().newContext(), &result->face, system("host1"), assocClass, nullptr,
                                      nullptr, nullptr)
                  .rc,
              CMPI_RC_OK);
    EXPECT_EQ(result->doneCount(), 1) << (assocClass == nullptr ? "<none>" : assocClass);
    return result->ofKind("path");
  };
  std::vector<std::string> each;
  for (const char* assocClass : {"QEL_HostComputerSystemConformsToProfile", "QEL_HostComputerSystemPackage"}) {
    for (const std::string& end : names(assocClass)) each.push_back(end);
  }
  p->script->takeJournal();
  const std::vector<std::string> all = names(nullptr);
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(all, each);
  EXPECT_EQ(p->script->takeJournal().size(), 2u);
}

TEST_F(Provider, ModifyInstanceAsAdministratorAndAsPlainUser) {
  const char* names[] = {"Label", nullptr};
  const char* empty[] = {nullptr};
  struct Row {
    const char* principal;
    const char** list;
    CMPIrc rc;
    std::string journal;
    const char* what;
  } rows[] = {
      {"root", names, CMPI_RC_OK,
       "modify QEL_HostComputerSystem keys=Name:18=host1[K]," kHostClassKey " props=Label:18=new,Count:22=9 names=Label;", "a list"},
      {"root", empty, CMPI_RC_OK,
       "modify QEL_HostComputerSystem keys=Name:18=host1[K]," kHostClassKey " props=Label:18=new,Count:22=9 names=", "an empty list"},
      {"root", nullptr, CMPI_RC_OK,
       "modify QEL_HostComputerSystem keys=Name:18=host1[K]," kHostClassKey " props=Label:18=new,Count:22=9 names=Label;Count;",
       "no list: every property the client sent"},
      {"oper", names, CMPI_RC_ERR_ACCESS_DENIED, "", "a plain user"},
      {"", names, CMPI_RC_ERR_ACCESS_DENIED, "", "no user"},
  };
  for (const Row& row : rows) {
    SimResult* result = broker().newResult();
    CMPIInstance* instance = broker().newInstance(system("host1"), {{"Label", broker().text("new")},
                                                                    {"Count", SimBroker::number(CMPI_uint32, 9)},
                                                                    {"Gone", broker().text("x", CMPI_nullValue)}});
    const CMPIStatus status = p->instance->ft->modifyInstance(p->instance, broker().newContext(row.principal),
                                                              &result->face, system("host1"), instance, row.list);
    EXPECT_EQ(status.rc, row.rc) << row.what;
    const std::vector<std::string> journal = p->script->takeJournal();
    EXPECT_EQ(journal.empty() ? "" : journal.back(), row.journal) << row.what;
    EXPECT_TRUE(result->events.empty());
  }
  // Without a list, a property the instance does not have with its class
  // default (sfcb fills the class's defaults into what the client left out,
  // as into every new instance) is no part of the change.
  ASSERT_EQ(broker().classes().loadMof(kNs, R"MOF(
class QEL_HostComputerSystem {
  [Key] string Name;
  [Key] string CreationClassName;
  uint32 Count;
  string Label;
  uint16 EnabledState = 5;
};
)MOF").rc,
            CMPI_RC_OK);
  {
    CMPIInstance* filled = broker().newInstance(
        system("host1"), {{"Label", broker().text("new")}, {"EnabledState", SimBroker::number(CMPI_uint16, 5)}});
    const CMPIStatus status = p->instance->ft->modifyInstance(p->instance, broker().newContext("root"),
                                                              &broker().newResult()->face, system("host1"), filled,
                                                              nullptr);
    EXPECT_EQ(status.rc, CMPI_RC_OK);
    const std::vector<std::string> journal = p->script->takeJournal();
    ASSERT_FALSE(journal.empty());
    const std::string& last = journal.back();
    EXPECT_EQ(last.substr(last.rfind(" names=")), " names=Label;") << last;
  }
  // A listed property the client did not send: sfcb, which makes the
  // instance it hands over from the class, gives it its class default, so
  // it is no change; OpenPegasus hands the client's instance, without it, so
  // it is a change of a property the instance lacks, refused.
  for (const ObjectManagerKind kind : {ObjectManagerKind::Sfcb, ObjectManagerKind::Pegasus}) {
    broker().imitate(kind);
    const std::vector<std::string> listed{"Label", "EnabledState"};
    const CMPIStatus status = modifyAsObjectManager(
        broker(), p->instance, broker().newContext("root"), &broker().newResult()->face, system("host1"),
        broker().newInstance(system("host1"), {{"Label", broker().text("new")}}), &listed);
    const std::vector<std::string> journal = p->script->takeJournal();
    if (kind == ObjectManagerKind::Sfcb) {
      EXPECT_EQ(status.rc, CMPI_RC_OK) << messageOf(status);
      ASSERT_FALSE(journal.empty());
      EXPECT_EQ(journal.back().substr(journal.back().rfind(" names=")), " names=Label;") << journal.back();
    } else {
      EXPECT_EQ(status.rc, CMPI_RC_ERR_INVALID_PARAMETER);
      EXPECT_EQ(messageOf(status), "QEL_HostComputerSystem has no property EnabledState");
      for (const std::string& line : journal) EXPECT_EQ(line.rfind("modify", 0), std::string::npos);
    }
  }
  broker().imitate(ObjectManagerKind::Sfcb);
  // Under OpenPegasus, which lists every property of an instance sent back
  // whole and starts the instances it makes with the class's defaults, a
  // property the instance lacks is no change with its default or without a
  // value, and a change otherwise, refused by its own name. A property
  // named twice, in two cases, is refused, whichever list.
  {
    broker().imitate(ObjectManagerKind::Pegasus);
    const struct {
      const char* what;
      std::vector<std::pair<std::string, CMPIData>> sent;
      CMPIrc rc;
      const char* message;  // the refusal's, or the names the class is given
    } rows[] = {
        {"the default",
         {{"Label", broker().text("new")}, {"EnabledState", SimBroker::number(CMPI_uint16, 5)}},
         CMPI_RC_OK, " names=Label;"},
        {"no value",
         {{"Label", broker().text("new")}, {"EnabledState", SimBroker::number(CMPI_uint16, 0, CMPI_nullValue)}},
         CMPI_RC_OK, " names=Label;"},
        {"another value",
         {{"Label", broker().text("label1")}, {"EnabledState", SimBroker::number(CMPI_uint16, 3)}},
         CMPI_RC_ERR_INVALID_PARAMETER, "QEL_HostComputerSystem has no property EnabledState"},
        {"a property twice",
         {{"Label", broker().text("new")}, {"LABEL", broker().text("other")}},
         CMPI_RC_ERR_INVALID_PARAMETER, "The modification of QEL_HostComputerSystem names the property LABEL twice"},
    };
    for (const auto& row : rows) {
      for (const bool listed : {false, true}) {
        std::vector<std::string> every;
        for (const auto& property : row.sent) every.push_back(property.first);
        const CMPIStatus status = modifyAsObjectManager(
            broker(), p->instance, broker().newContext("root"), &broker().newResult()->face, system("host1"),
            broker().newInstance(system("host1"), row.sent), listed ? &every : nullptr);
        EXPECT_EQ(status.rc, row.rc) << row.what << (listed ? " listed" : "");
        const std::vector<std::string> journal = p->script->takeJournal();
        if (row.rc != CMPI_RC_OK) {
          EXPECT_EQ(messageOf(status), row.message) << row.what;
          for (const std::string& line : journal) EXPECT_EQ(line.rfind("modify", 0), std::string::npos) << row.what;
          continue;
        }
        ASSERT_FALSE(journal.empty()) << row.what;
        EXPECT_EQ(journal.back().substr(journal.back().rfind(" names=")), row.message) << row.what;
      }
    }
    broker().imitate(ObjectManagerKind::Sfcb);
  }
  // A change of a property the class does not have, of a key, or of an
  // instance that is not there is refused before the class sees it.
  const struct {
    const char* what;
    CMPIObjectPath* path;
    std::pair<std::string, CMPIData> change;
    CMPIrc rc;
  } refused[] = {
      {"an unknown property", system("host1"), {"Size", SimBroker::number(CMPI_uint64, 9)},
       CMPI_RC_ERR_INVALID_PARAMETER},
      {"the key", system("host1"), {"Name", broker().text("host7")}, CMPI_RC_ERR_INVALID_PARAMETER},
      {"an absent instance", system("host7"), {"Label", broker().text("new")}, CMPI_RC_ERR_NOT_FOUND},
      // Values of another type than the instance's own uint32 "Count": each
      // is refused naming it, those the conversions do not read included.
      {"a text", system("host1"), {"Count", broker().text("9")}, CMPI_RC_ERR_INVALID_PARAMETER},
      {"a wider number", system("host1"), {"Count", SimBroker::number(CMPI_uint64, 9)}, CMPI_RC_ERR_INVALID_PARAMETER},
      {"a narrower number", system("host1"), {"Count", SimBroker::number(CMPI_uint8, 9)}, CMPI_RC_ERR_INVALID_PARAMETER},
      {"a signed number", system("host1"), {"Count", SimBroker::number(CMPI_sint32, 9)}, CMPI_RC_ERR_INVALID_PARAMETER},
      {"a real", system("host1"), {"Count", SimBroker::number(CMPI_real64, 9)}, CMPI_RC_ERR_INVALID_PARAMETER},
      {"an array", system("host1"),
       {"Count", SimBroker::array(CMPI_uint32A, broker().newArray(CMPI_uint32, {SimBroker::number(CMPI_uint32, 9)}))},
       CMPI_RC_ERR_INVALID_PARAMETER},
      {"a boolean for a text", system("host1"), {"Label", SimBroker::number(CMPI_boolean, 1)},
       CMPI_RC_ERR_INVALID_PARAMETER},
  };
  for (const auto& row : refused) {
    const char* named[] = {row.change.first.c_str(), nullptr};
    const CMPIStatus status =
        p->instance->ft->modifyInstance(p->instance, broker().newContext("root"), &broker().newResult()->face,
                                        row.path, broker().newInstance(row.path, {row.change}), named);
    EXPECT_EQ(status.rc, row.rc) << row.what;
    if (row.rc == CMPI_RC_ERR_INVALID_PARAMETER) {
      EXPECT_NE(messageOf(status).find(row.change.first), std::string::npos) << messageOf(status);
    }
    for (const std::string& line : p->script->takeJournal()) EXPECT_EQ(line.rfind("modify", 0), std::string::npos);
  }
  // A listed name that neither the instance nor the client's instance holds
  // (not even without a value) is refused by its name, under either object
  // manager.
  for (const ObjectManagerKind kind : {ObjectManagerKind::Sfcb, ObjectManagerKind::Pegasus}) {
    broker().imitate(kind);
    const std::vector<std::string> listed{"Label", "NoSuchProperty"};
    const CMPIStatus status = modifyAsObjectManager(
        broker(), p->instance, broker().newContext("root"), &broker().newResult()->face, system("host1"),
        broker().newInstance(system("host1"), {{"Label", broker().text("new")}}), &listed);
    EXPECT_EQ(status.rc, CMPI_RC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(messageOf(status), "QEL_HostComputerSystem has no property NoSuchProperty");
    for (const std::string& line : p->script->takeJournal()) EXPECT_EQ(line.rfind("modify", 0), std::string::npos);
  }
  broker().imitate(ObjectManagerKind::Sfcb);
  // A plug-in failure keeps its code when it is a CMPI status number.
  p->script->throwCode = 12;
  p->script->throwMessage = "no such property";
  const CMPIStatus status =
      p->instance->ft->modifyInstance(p->instance, broker().newContext("root"), &broker().newResult()->face,
                                      system("host1"), broker().newInstance(system("host1"), {}), names);
  EXPECT_EQ(status.rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
  EXPECT_EQ(messageOf(status), "no such property");
}

TEST_F(Provider, AssociatorsAndTheirNames) {
  CMPIAssociationMI* am = p->association;
  struct Row {
    const char* what;
    CMPIObjectPath* source;
    const char* assocClass;
    const char* resultClass;
    bool names;
    std::vector<std::string> classes;  // classes of the delivered results
    int done;
    std::string plugInSaw;  // the result class the plug-in was given
  } rows[] = {
      {"result class equal to the far end",
       system("host1"),
       "QEL_HostComputerSystemPackage",
       "QEL_HostPhysicalPackage",
       true,
       {"QEL_HostPhysicalPackage"},
       1,
       "qel_hostphysicalpackage"},
      {"schema result class narrowed to the far end",
       system("host1"),
       "QEL_HostComputerSystemPackage",
       "CIM_PhysicalPackage",
       false,
       {"QEL_HostPhysicalPackage"},
       1,
       "qel_hostphysicalpackage"},
      {"no result class: no filter",
       system("host1"),
       "QEL_HostComputerSystemPackage",
       nullptr,
       true,
       {"QEL_HostPhysicalPackage", "QEL_Unrelated"},
       1,
       ""},
      {"source at neither end",
       broker().newPath(kNs, "QEL_Unrelated", {{"Tag", broker().text("u")}}),
       "QEL_HostComputerSystemPackage",
       "QEL_HostPhysicalPackage",
       true,
       {},
       0,
       "<not asked>"},
      // Every association class of the source is walked; the profile one has
      // no far end of that class.
      {"no association class",
       system("host1"),
       nullptr,
       "QEL_HostPhysicalPackage",
       false,
       {"QEL_HostPhysicalPackage"},
       1,
       "qel_hostphysicalpackage"},
      // Far end "CIM_RegisteredProfile": the provider's result class must be
      // a subclass of it, and the filter keeps only that class.
      {"provider result class below a schema far end",
       system("host1"),
       "QEL_HostComputerSystemConformsToProfile",
       "QEL_RegisteredProfile",
       true,
       {},
       1,
       "qel_registeredprofile"},
      // A source below the schema end is on that side. A profile is asked in
      // the interop namespace, where profiles are registered.
      {"source below a schema end",
       broker().newPath("root/interop", "QEL_RegisteredProfile", {{"InstanceID", broker().text("SNIA+SMI-S+1.5.0")}}),
       "QEL_HostComputerSystemConformsToProfile",
       "QEL_HostComputerSystem",
       true,
       {},
       1,
       "qel_hostcomputersystem"},
  };
  for (const Row& row : rows) {
    SimResult* result = broker().newResult();
    const char* props[] = {"Tag", nullptr};
    const CMPIStatus status = row.names ? am->ft->associatorNames(am, broker().newContext(), &result->face, row.source,
                                                                  row.assocClass, row.resultClass, nullptr, nullptr)
                                        : am->ft->associators(am, broker().newContext(), &result->face, row.source,
                                                              row.assocClass, row.resultClass, nullptr, nullptr, props);
    EXPECT_EQ(status.rc, CMPI_RC_OK) << row.what;
    std::vector<std::string> classes;
    for (const std::string& item : result->ofKind(row.names ? "path" : "instance")) {
      const size_t colon = item.find(':', 2);
      classes.push_back(item.substr(colon + 1, item.find_first_of(".{", colon) - colon - 1));
    }
    EXPECT_EQ(classes, row.classes) << row.what;
    EXPECT_EQ(result->doneCount(), row.done) << row.what;
    const std::vector<std::string> journal = p->script->takeJournal();
    if (row.plugInSaw == "<not asked>") {
      EXPECT_TRUE(journal.empty()) << row.what;
    } else {
      ASSERT_EQ(journal.size(), 1u) << row.what;
      EXPECT_EQ(journal[0].substr(journal[0].find("result=") + 7), row.plugInSaw) << row.what;
    }
  }
}

TEST_F(Provider, ReferencesAndTheirNames) {
  CMPIAssociationMI* am = p->association;
  // Without an association class: the items of every association class that
  // the source belongs to, in ascending order of the class keys, as one
  // result with one "done".
  SimResult* names = broker().newResult();
  EXPECT_EQ(am->ft->referenceNames(am, broker().newContext(), &names->face, system("host1"), nullptr, nullptr).rc,
            CMPI_RC_OK);
  EXPECT_EQ(p->script->takeJournal(),
            (std::vector<std::string>{
                "referenceNames QEL_HostComputerSystemConformsToProfile assoc=qel_hostcomputersystemconformstoprofile",
                "referenceNames QEL_HostComputerSystemPackage assoc=qel_hostcomputersystempackage"}));
  EXPECT_EQ(names->doneCount(), 1);
  EXPECT_EQ(names->ofKind("path").size(), 2u);

  SimResult* instances = broker().newResult();
  EXPECT_EQ(am->ft
                ->references(am, broker().newContext(), &instances->face, system("host1"),
                             "QEL_HostComputerSystemPackage", nullptr, nullptr)
                .rc,
            CMPI_RC_OK);
  ASSERT_EQ(instances->ofKind("instance").size(), 1u);
  EXPECT_NE(instances->ofKind("instance")[0].find("Dependent:ref="), std::string::npos);
  EXPECT_EQ(instances->doneCount(), 1);
  p->script->takeJournal();

  // A source outside the named association: nothing, not even the end.
  SimResult* none = broker().newResult();
  CMPIObjectPath* outsider = broker().newPath(kNs, "QEL_Unrelated", {{"Tag", broker().text("u")}});
  EXPECT_EQ(am->ft
                ->references(am, broker().newContext(), &none->face, outsider, "QEL_HostComputerSystemPackage", nullptr,
                             nullptr)
                .rc,
            CMPI_RC_OK);
  EXPECT_TRUE(none->events.empty());
  EXPECT_TRUE(p->script->takeJournal().empty());

  // A plug-in failure keeps a CMPI status number.
  p->script->throwCode = 6;
  p->script->throwMessage = "gone";
  SimResult* failed = broker().newResult();
  const CMPIStatus status = am->ft->referenceNames(am, broker().newContext(), &failed->face, system("host1"),
                                                   "QEL_HostComputerSystemPackage", nullptr);
  EXPECT_EQ(status.rc, CMPI_RC_ERR_NOT_FOUND);
  EXPECT_EQ(messageOf(status), "gone");
  EXPECT_EQ(failed->doneCount(), 0);
}

// A request that names a superclass of a registered association class, passed
// on unsplit as sfcb passes it, answers what the class itself answers: the
// registered classes below the named one are walked.
TEST_F(Provider, AssociationRequestsNamingASuperclass) {
  CMPIAssociationMI* am = p->association;
  struct Operation {
    const char* name;
    std::function<CMPIStatus(SimResult*, const char*)> request;
    const char* kind;
  } operations[] = {
      {"associators",
       [&](SimResult* r, const char* c) {
         return am->ft->associators(am, broker().newContext(), &r->face, system("host1"), c, nullptr, nullptr,
                                    nullptr, nullptr);
       },
       "instance"},
      {"associator names",
       [&](SimResult* r, const char* c) {
         return am->ft->associatorNames(am, broker().newContext(), &r->face, system("host1"), c, nullptr, nullptr,
                                        nullptr);
       },
       "path"},
      {"references",
       [&](SimResult* r, const char* c) {
         return am->ft->references(am, broker().newContext(), &r->face, system("host1"), c, nullptr, nullptr);
       },
       "instance"},
      {"reference names",
       [&](SimResult* r, const char* c) {
         return am->ft->referenceNames(am, broker().newContext(), &r->face, system("host1"), c, nullptr);
       },
       "path"},
  };
  struct Answer {
    CMPIrc rc;
    std::vector<std::string> items;
    int done;
  };
  auto ask = [&](const Operation& operation, const char* assocClass) {
    SimResult* result = broker().newResult();
    const CMPIrc rc = operation.request(result, assocClass).rc;
    return Answer{rc, result->ofKind(operation.kind), result->doneCount()};
  };
  const std::pair<const char*, const char*> classes[] = {
      {"QEL_HostComputerSystemPackage", "CIM_SystemPackaging"},
      {"QEL_HostComputerSystemPackage", "CIM_Dependency"},
      {"QEL_HostComputerSystemConformsToProfile", "CIM_ElementConformsToProfile"},
  };
  for (const Operation& operation : operations) {
    for (const auto& names : classes) {
      const Answer itself = ask(operation, names.first);
      const Answer bySuperclass = ask(operation, names.second);
      const std::string row = std::string(operation.name) + " " + names.second;
      EXPECT_EQ(bySuperclass.rc, CMPI_RC_OK) << row;
      EXPECT_FALSE(bySuperclass.items.empty()) << row;
      EXPECT_EQ(bySuperclass.items, itself.items) << row;
      EXPECT_EQ(bySuperclass.done, itself.done) << row;
    }
    // A class that nothing registered is below: no items.
    const Answer none = ask(operation, "CIM_Component");
    EXPECT_EQ(none.rc, CMPI_RC_OK) << operation.name;
    EXPECT_TRUE(none.items.empty()) << operation.name;
  }
}

TEST_F(Provider, IndicationsAreDeliveredOnlyWhileSubscribed) {
  CMPIIndicationMI* xm = p->indication;
  auto deliverFromThread = [&](const char* ns) {
    bool delivered = false;
    std::thread thread([&] { delivered = p->notify(ns); });
    const std::thread::id id = thread.get_id();
    thread.join();
    return std::make_pair(delivered, id);
  };
  CMPIContext* filterContext = broker().newContext("root");
  CMPIObjectPath* classPath = broker().newPath(kNs, "QEL_AlertIndication");
  const CMPISelectExp* filter = reinterpret_cast<const CMPISelectExp*>(classPath);
  ASSERT_EQ(xm->ft->activateFilter(xm, filterContext, filter, "QEL_AlertIndication", classPath, 1).rc, CMPI_RC_OK);
  ASSERT_EQ(broker().preparedContexts().size(), 1u);

  EXPECT_FALSE(deliverFromThread("root/interop").first);  // not subscribed yet
  EXPECT_TRUE(broker().indications().empty());

  ASSERT_EQ(xm->ft->enableIndications(xm, broker().newContext()).rc, CMPI_RC_OK);
  const auto delivered = deliverFromThread("root/kyv/qel/smi_15");
  EXPECT_TRUE(delivered.first);
  ASSERT_EQ(broker().indications().size(), 1u);
  const SimBroker::Indication indication = broker().indications()[0];
  EXPECT_EQ(indication.nameSpace, "root/kyv/qel/smi_15");
  EXPECT_EQ(indication.thread, delivered.second);
  EXPECT_EQ(indication.context, broker().preparedContexts()[0]);
  EXPECT_NE(indication.instance.find("Message:string=\"drive failed\""), std::string::npos);
  ASSERT_EQ(broker().attaches().size(), 1u);
  EXPECT_EQ(broker().attaches()[0].thread, delivered.second);

  // Broker refusals are reported, not thrown.
  for (const char* call : {"attachThread", "deliverIndication"}) {
    broker().fail(call);
    EXPECT_FALSE(deliverFromThread("root/a").first) << call;
  }
  EXPECT_EQ(broker().indications().size(), 1u);

  ASSERT_EQ(xm->ft->disableIndications(xm, broker().newContext()).rc, CMPI_RC_OK);
  EXPECT_FALSE(deliverFromThread("root/a").first);
  // An unmatched disable leaves the count at 0, so the next enable counts.
  xm->ft->disableIndications(xm, broker().newContext());
  EXPECT_EQ(p->subscriptions(), 0);
  xm->ft->enableIndications(xm, broker().newContext());
  EXPECT_TRUE(deliverFromThread("root/b").first);
  EXPECT_EQ(broker().indications().size(), 2u);

  // Without a prepared thread context deliveries are refused.
  broker().fail("prepareAttachThread");
  xm->ft->activateFilter(xm, broker().newContext(), filter, "QEL_AlertIndication", classPath, 0);
  EXPECT_FALSE(deliverFromThread("root/c").first);
  EXPECT_EQ(broker().indications().size(), 2u);
  xm->ft->disableIndications(xm, broker().newContext());
  EXPECT_EQ(p->subscriptions(), 0);
  for (int filters = 0; filters < 2; ++filters) {
    xm->ft->deActivateFilter(xm, broker().newContext(), filter, "QEL_AlertIndication", classPath, 1);
  }
}

TEST_F(Provider, ConcurrentRequestsFromSeveralThreads) {
  constexpr int kThreads = 6;
  constexpr int kRequests = 15;
  std::vector<std::vector<SimResult*>> results(kThreads);
  for (auto& perThread : results) {
    for (int i = 0; i < kRequests; ++i) perThread.push_back(broker().newResult());
  }
  std::vector<CMPIObjectPath*> paths;
  for (int t = 0; t < kThreads; ++t) paths.push_back(system());
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRequests; ++i) {
        if (enumerate(results[t][i], paths[t]).rc != CMPI_RC_OK) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0);
    for (SimResult* result : results[t]) {
      EXPECT_EQ(result->ofKind("instance").size(), 3u);
      EXPECT_EQ(result->doneCount(), 1);
    }
  }
}

// Enables and disables from several threads at once, with a filter active:
// the delivery flag always agrees with the count at the end.
TEST_F(Provider, ConcurrentEnableAndDisable) {
  CMPIIndicationMI* xm = p->indication;
  constexpr int kThreads = 6;
  constexpr int kPairs = 150;
  CMPIObjectPath* classPath = broker().newPath(kNs, "QEL_AlertIndication");
  const CMPISelectExp* filter = reinterpret_cast<const CMPISelectExp*>(classPath);
  xm->ft->activateFilter(xm, broker().newContext("root"), filter, "QEL_AlertIndication", classPath, 1);
  std::vector<CMPIContext*> contexts;
  for (int t = 0; t < kThreads; ++t) contexts.push_back(broker().newContext());
  for (int leftOver : {0, 1}) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kPairs; ++i) {
          xm->ft->enableIndications(xm, contexts[t]);
          xm->ft->disableIndications(xm, contexts[t]);
        }
        if (leftOver != 0 && t % 2 == 0) xm->ft->enableIndications(xm, contexts[t]);
      });
    }
    for (std::thread& thread : threads) thread.join();
    const int expected = leftOver != 0 ? kThreads / 2 : 0;
    EXPECT_EQ(p->subscriptions(), expected);
    EXPECT_EQ(p->subscribed(), expected > 0);
  }
  for (int t = 0; t < kThreads / 2; ++t) xm->ft->disableIndications(xm, contexts[t]);
  EXPECT_EQ(p->subscriptions(), 0);
  EXPECT_FALSE(p->subscribed());
  xm->ft->deActivateFilter(xm, broker().newContext("root"), filter, "QEL_AlertIndication", classPath, 1);
}

}  // namespace
}  // namespace cmpitest
