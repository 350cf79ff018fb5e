// Requests through the test build of the tiering provider (two test classes
// installed): deletes reach the provider class, and the association road
// relates classes by name or, for standard "CIM_" ends, through the object
// manager's class hierarchy.
#include <functional>

#include "tests/CIM_Providers/tvx/library/OstrimarTestSupport.h"

namespace ostrimartest {
namespace {

class OstrimarRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(p.host.loaded()) << p.host.error();
    p.broker.addClass("CIM_Foo", "CIM_ManagedElement");
    p.broker.addClass("TVX_X", "CIM_Foo");
    p.broker.addClass("TVX_Y", "CIM_ManagedElement");
    p.broker.addClass("TVX_LogicalDevice", "CIM_LogicalDevice");
    p.broker.addClass("TVX_VirtualPoolMember", "CIM_Component");
    p.createAll();
  }
  void TearDown() override {
    p.cleanUpEveryMI();
    EXPECT_TRUE(p.broker.faults().empty());
  }

  // A source of the class named `sourceName`: the test build's one device
  // is "ld1".
  CMPIObjectPath* source(const std::string& className) {
    return p.broker.newPath(kNs, className, {{"Name", p.broker.text(sourceName)}});
  }
  CMPIStatus references(const char* assocClass, const std::string& from, const char* role = nullptr) {
    result = p.broker.newResult();
    return p.association->ft->references(p.association, p.broker.newContext(), &result->face, source(from),
                                         assocClass, role, nullptr);
  }
  CMPIStatus referenceNames(const char* assocClass, const std::string& from, const char* role = nullptr) {
    result = p.broker.newResult();
    return p.association->ft->referenceNames(p.association, p.broker.newContext(), &result->face, source(from),
                                             assocClass, role);
  }
  CMPIStatus associators(const char* assocClass, const std::string& from, const char* resultClass = nullptr) {
    result = p.broker.newResult();
    return p.association->ft->associators(p.association, p.broker.newContext(), &result->face, source(from),
                                          assocClass, resultClass, nullptr, nullptr, nullptr);
  }
  CMPIStatus associatorNames(const char* assocClass, const std::string& from, const char* resultClass = nullptr,
                             const char* role = nullptr) {
    result = p.broker.newResult();
    return p.association->ft->associatorNames(p.association, p.broker.newContext(), &result->face, source(from),
                                              assocClass, resultClass, role, nullptr);
  }
  std::string items() {
    std::string out;
    for (const char* kind : {"instance", "path"}) {
      for (const std::string& item : result->ofKind(kind)) out += item + "\n";
    }
    return out;
  }

  LoadedOstrimar p{OSTRIMAR_TEST_PROVIDER};
  SimResult* result = nullptr;
  std::string sourceName = "ld1";
};

// Deletes pass the administrator check before they reach the provider class,
// which refuses them; keys handed over either way real object managers do
// lead to the same answers.
TEST_F(OstrimarRequests, DeleteIsRefusedByTheProviderClass) {
  p.broker.addClassKeys("TVX_LogicalDevice", {"CreationClassName", "Name"});
  struct Row {
    const char* principal;
    CMPIrc rc;
    const char* message;
  } rows[] = {
      {"root", CMPI_RC_ERR_NOT_SUPPORTED, ""},
      {"oper", CMPI_RC_ERR_ACCESS_DENIED, "oper : is not a member of Administrator/root"},
      {"", CMPI_RC_ERR_ACCESS_DENIED, " : is not a member of Administrator/root"},
      {"<none>", CMPI_RC_ERR_FAILED, "Failed to get context entry type CMPIPrinciple"},
  };
  int reached = 0;
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    p.broker.handKeysOver(mode);
    for (const Row& row : rows) {
      const std::string principal = row.principal;
      CMPIContext* context = principal == "<none>" ? p.broker.newContext() : p.broker.newContext(principal);
      SimResult* done = p.broker.newResult();
      const CMPIStatus status =
          p.instance->ft->deleteInstance(p.instance, context, &done->face, source("TVX_LogicalDevice"));
      EXPECT_EQ(status.rc, row.rc) << principal;
      if (*row.message != '\0') {
        EXPECT_EQ(messageOf(status), row.message) << principal;
      }
      reached += row.rc == CMPI_RC_ERR_NOT_SUPPORTED ? 1 : 0;
      EXPECT_EQ(p.logLines("CMPIAdapter::DeleteInstance ClassName:TVX_LogicalDevice"), reached) << principal;
    }
  }
  // The instance class answers reads.
  SimResult* read = p.broker.newResult();
  EXPECT_EQ(p.instance->ft->enumerateInstances(p.instance, p.broker.newContext(), &read->face,
                                               p.broker.newPath(kNs, "TVX_LogicalDevice"), nullptr)
                .rc,
            CMPI_RC_OK);
  EXPECT_EQ(read->ofKind("instance").size(), 1u);
}

// A standard end relates references to sources below it; associators compare
// names only.
TEST_F(OstrimarRequests, ReferencesRelateThroughTheHierarchyAssociatorsByName) {
  EXPECT_EQ(references("TVX_VirtualPoolMember", "TVX_X").rc, CMPI_RC_OK);
  EXPECT_NE(items().find("ref:TVX_X>TVX_VirtualPoolMember"), std::string::npos) << items();
  EXPECT_EQ(result->doneCount(), 1);
  EXPECT_EQ(referenceNames("TVX_VirtualPoolMember", "TVX_X").rc, CMPI_RC_OK);
  EXPECT_NE(items().find("refname:TVX_X>TVX_VirtualPoolMember"), std::string::npos) << items();
  // Not below either end: nothing, and no result at all.
  EXPECT_EQ(references("TVX_VirtualPoolMember", "TVX_Y").rc, CMPI_RC_OK);
  EXPECT_EQ(items(), "");
  EXPECT_EQ(result->doneCount(), 0);

  EXPECT_EQ(associators("TVX_VirtualPoolMember", "TVX_X").rc, CMPI_RC_OK);
  EXPECT_EQ(items(), "");
  EXPECT_EQ(p.logLines("Unrelated Association class TVX_VirtualPoolMember for TVX_X"), 1);
  // From the named end, the far end's class filters the answers.
  EXPECT_EQ(associatorNames("TVX_VirtualPoolMember", "TVX_LogicalDevice").rc, CMPI_RC_OK);
  EXPECT_NE(items().find("TVX_X"), std::string::npos) << items();
  EXPECT_NE(items().find("TVX_Y"), std::string::npos) << items();
  EXPECT_EQ(associatorNames("TVX_VirtualPoolMember", "TVX_LogicalDevice", "CIM_Foo").rc, CMPI_RC_OK);
  EXPECT_NE(items().find("assocname:TVX_LogicalDevice>cim_foo"), std::string::npos) << items();
  EXPECT_EQ(items().find("TVX_Y"), std::string::npos) << items();
  EXPECT_EQ(associators("TVX_VirtualPoolMember", "TVX_LogicalDevice", "CIM_Foo").rc, CMPI_RC_OK);
  EXPECT_EQ(result->ofKind("instance").size(), 1u) << items();
  // A result class the far end does not derive from: nothing.
  EXPECT_EQ(associatorNames("TVX_VirtualPoolMember", "TVX_LogicalDevice", "TVX_Y").rc, CMPI_RC_OK);
  EXPECT_EQ(items(), "");
}

// Requests that name no class, or one without a provider.
TEST_F(OstrimarRequests, MissingOrUnknownAssociationClass) {
  struct Case {
    const char* what;
    std::function<CMPIStatus()> request;
    CMPIrc rc;
    std::string message;
    std::string logLine;
  };
  const std::vector<Case> cases = {
      // The source is below an end, but without a class only names relate.
      {"references, no class", [&] { return references(nullptr, "TVX_X"); }, CMPI_RC_OK, "",
       "[IsRelated] TVX_X is related in tvx_virtualpoolmember"},
      {"reference names, unknown class", [&] { return referenceNames("TVX_Nope", "TVX_X"); }, CMPI_RC_OK, "",
       "[CIMPAT] Plugin not found !!, AssocClass = TVX_Nope"},
      {"associator names, unknown class", [&] { return associatorNames("TVX_Nope", "TVX_X"); }, CMPI_RC_OK, "",
       "Failed to get plugin for association class"},
      {"associator names, no class", [&] { return associatorNames(nullptr, "TVX_X"); }, CMPI_RC_ERR_FAILED,
       "Failed : Unknown Error", ""},
  };
  for (const Case& c : cases) {
    const CMPIStatus status = c.request();
    EXPECT_EQ(status.rc, c.rc) << c.what;
    EXPECT_EQ(messageOf(status), c.message) << c.what;
    EXPECT_EQ(items(), "") << c.what;
    if (!c.logLine.empty()) {
      EXPECT_GE(p.logLines(c.logLine), 1) << c.what;
    }
  }
  // Without a class, a source named as an end finds the association.
  EXPECT_EQ(referenceNames(nullptr, "TVX_LogicalDevice").rc, CMPI_RC_OK);
  EXPECT_NE(items().find("refname:TVX_LogicalDevice>tvx_virtualpoolmember"), std::string::npos) << items();
  // A source of a class the provider serves that names none of its
  // instances: nothing, from every operation, with the class and without.
  sourceName = "s1";
  const std::function<CMPIStatus(const char*)> operations[] = {
      [&](const char* c) { return references(c, "TVX_LogicalDevice"); },
      [&](const char* c) { return referenceNames(c, "TVX_LogicalDevice"); },
      [&](const char* c) { return associators(c == nullptr ? "TVX_VirtualPoolMember" : c, "TVX_LogicalDevice"); },
      [&](const char* c) { return associatorNames(c == nullptr ? "TVX_VirtualPoolMember" : c, "TVX_LogicalDevice"); },
  };
  for (const auto& operation : operations) {
    for (const char* assocClass : {"TVX_VirtualPoolMember", static_cast<const char*>(nullptr)}) {
      EXPECT_EQ(operation(assocClass).rc, CMPI_RC_OK);
      EXPECT_EQ(items(), "");
    }
  }
}

// A provider's refusal reaches the client with its code; the adapter's own
// failure code 24 becomes 1.
TEST_F(OstrimarRequests, ProviderErrorsBecomeTheStatus) {
  EXPECT_EQ(referenceNames("TVX_VirtualPoolMember", "TVX_LogicalDevice", "fail7").rc, CMPI_RC_ERR_NOT_SUPPORTED);
  const CMPIStatus status = associatorNames("TVX_VirtualPoolMember", "TVX_LogicalDevice", nullptr, "fail24");
  EXPECT_EQ(status.rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(messageOf(status), "adapter failure");
}

}  // namespace
}  // namespace ostrimartest
