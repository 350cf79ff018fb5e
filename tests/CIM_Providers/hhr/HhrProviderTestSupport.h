#pragma once
// The test build of the provider with the profile, host and controller-view
// classes, loaded by the strict test object manager: its four MIs, the
// steering of its storage doubles, and requests made as the object manager
// makes them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/cmpi/SimProviderMIs.h"
#include "tests/support/TempDir.h"

namespace hhrtest {

using namespace cmpisim;

constexpr const char* kNs = "root/kyv/qel/smi_15";
constexpr const char* kInterop = "root/interop";

struct Answer {
  CMPIrc rc = CMPI_RC_OK;
  std::string message;
  std::vector<std::string> instances;
  std::vector<std::string> paths;
  std::vector<std::string> events;
  std::vector<SimNamedData> out;
};

struct HhrProvider : cmpisim::ProviderMIs {
  explicit HhrProvider(const testsupport::TempDir& root) : host(broker, HHR_TEST_PROVIDER, "Kalvorin") {
    reset = reinterpret_cast<void (*)(const char*)>(host.symbol("hhrTestReset"));
    setRoutine =
        reinterpret_cast<void (*)(const char*, uint32_t, const char*, const char*, bool)>(host.symbol("hhrTestSetRoutine"));
    takeCalls = reinterpret_cast<void (*)(std::vector<std::string>*)>(host.symbol("hhrTestTakeCalls"));
    lastModification = reinterpret_cast<void (*)(std::string*)>(host.symbol("hhrTestLastModification"));
    setDoubles = reinterpret_cast<void (*)(bool, bool)>(host.symbol("hhrTestSetDoubles"));
    setHost = reinterpret_cast<void (*)(const char*, const std::vector<std::string>*)>(host.symbol("hhrTestSetHost"));
    observers = reinterpret_cast<int (*)(uint32_t)>(host.symbol("hhrTestObservers"));
    profilePaths = reinterpret_cast<void (*)(std::string*)>(host.symbol("hhrTestProfilePaths"));
    setFirstFill = reinterpret_cast<void (*)(uint32_t)>(host.symbol("hhrTestSetFirstFill"));
    keepProfilePaths = reinterpret_cast<void (*)(bool)>(host.symbol("hhrTestKeepProfilePaths"));
    reinterpret_cast<void (*)(const char*)>(host.symbol("cmpiTestSetRoot"))(root.path().c_str());
    reset("hostA");
    for (const auto& keys : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"QEL_ControllerView", {"CSCreationClassName", "CSName"}},
             {"QEL_ControllerComputerSystem", {"CreationClassName", "Name"}},
             {"QEL_HostComputerSystem", {"CreationClassName", "Name"}},
             {"QEL_HostPhysicalPackage", {"CreationClassName", "Tag"}},
             {"QEL_RegisteredProfile", {"InstanceID"}},
             {"QEL_RegisteredSubProfile", {"InstanceID"}},
             {"QEL_ViewCapabilities", {"InstanceID"}},
             {"QEL_EventIndication", {"eventTime"}}}) {
      broker.addClassKeys(keys.first, keys.second);
    }
  }

  std::vector<std::string> calls() {
    std::vector<std::string> out;
    takeCalls(&out);
    return out;
  }

  CMPIObjectPath* path(const std::string& nameSpace, const std::string& className,
                       const std::vector<std::pair<std::string, std::string>>& keys = {}) {
    std::vector<std::pair<std::string, CMPIData>> data;
    for (const auto& key : keys) data.emplace_back(key.first, broker.text(key.second));
    return broker.newPath(nameSpace, className, data);
  }

  Answer enumerate(CMPIObjectPath* request) {
    SimResult* result = broker.newResult();
    return answerOf(instance->ft->enumerateInstances(instance, broker.newContext(), &result->face, request, nullptr),
                    result);
  }
  Answer names(CMPIObjectPath* request) {
    SimResult* result = broker.newResult();
    return answerOf(instance->ft->enumerateInstanceNames(instance, broker.newContext(), &result->face, request),
                    result);
  }
  // The whole path of the class's instance whose key `keyName` has the
  // value, as enumerated, made into a request; null when none is.
  CMPIObjectPath* enumeratedPath(const std::string& nameSpace, const std::string& className,
                                 const std::string& keyName, const std::string& value) {
    SimResult* result = broker.newResult();
    instance->ft->enumerateInstanceNames(instance, broker.newContext(), &result->face,
                                         broker.newPath(nameSpace, className));
    for (SimObjectPath* path : result->paths) {
      std::vector<std::pair<std::string, CMPIData>> keys;
      bool named = false;
      for (const SimNamedData& key : path->keys) {
        keys.emplace_back(key.name, key.data);
        if (key.name == keyName && key.data.type == CMPI_string) {
          named = named || objectOf<SimString>(key.data.value.string)->text == value;
        }
      }
      if (named) return broker.newPath(nameSpace, className, keys);
    }
    return nullptr;
  }
  Answer get(CMPIObjectPath* request) {
    SimResult* result = broker.newResult();
    return answerOf(instance->ft->getInstance(instance, broker.newContext(), &result->face, request, nullptr), result);
  }
  Answer modify(CMPIObjectPath* request, const std::vector<std::pair<std::string, CMPIData>>& properties,
                const char** list) {
    SimResult* result = broker.newResult();
    CMPIInstance* changed = broker.newInstance(request, properties);
    return answerOf(
        instance->ft->modifyInstance(instance, broker.newContext("root"), &result->face, request, changed, list),
        result);
  }
  Answer references(CMPIObjectPath* source, const char* associationClass) {
    SimResult* result = broker.newResult();
    return answerOf(association->ft->references(association, broker.newContext(), &result->face, source,
                                                associationClass, nullptr, nullptr),
                    result);
  }
  Answer associatorNames(CMPIObjectPath* source, const char* associationClass) {
    SimResult* result = broker.newResult();
    return answerOf(association->ft->associatorNames(association, broker.newContext(), &result->face, source,
                                                     associationClass, nullptr, nullptr, nullptr),
                    result);
  }
  Answer invoke(CMPIObjectPath* target, const char* name, CMPIArgs* in = nullptr,
                const std::string& principal = "root") {
    SimResult* result = broker.newResult();
    CMPIArgs* out = broker.newArgs();
    const CMPIContext* context = principal.empty() ? broker.newContext() : broker.newContext(principal);
    Answer answer = answerOf(method->ft->invokeMethod(method, context, &result->face, target, name,
                                                      in == nullptr ? broker.newArgs() : in, out),
                             result);
    answer.out = static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args;
    return answer;
  }

  static Answer answerOf(const CMPIStatus& status, SimResult* result) {
    Answer answer;
    answer.rc = status.rc;
    if (status.msg != nullptr) {
      const char* text = status.msg->ft->getCharPtr(status.msg, nullptr);
      if (text != nullptr) answer.message = text;
    }
    answer.instances = result->ofKind("instance");
    answer.paths = result->ofKind("path");
    answer.events = result->events;
    return answer;
  }

  SimBroker broker;
  SimProviderHost host;
  void (*reset)(const char*) = nullptr;
  void (*setRoutine)(const char*, uint32_t, const char*, const char*, bool) = nullptr;
  void (*takeCalls)(std::vector<std::string>*) = nullptr;
  void (*lastModification)(std::string*) = nullptr;
  void (*setDoubles)(bool, bool) = nullptr;
  void (*setHost)(const char*, const std::vector<std::string>*) = nullptr;
  int (*observers)(uint32_t) = nullptr;
  void (*profilePaths)(std::string*) = nullptr;
  void (*setFirstFill)(uint32_t) = nullptr;
  void (*keepProfilePaths)(bool) = nullptr;
};

// A temporary system root with the module log switched on and a user
// database of an administrator and a plain user.
inline testsupport::TempDir* makeRoot() {
  auto* root = new testsupport::TempDir();
  for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc"}) mkdir(root->file(dir).c_str(), 0755);
  std::ofstream(root->file("var/log/SMIS.txt")).flush();
  std::ofstream(root->file("etc/passwd")) << "root:x:0:0:root:/root:/bin/bash\n"
                                             "oper:x:1002:1002::/home/oper:/bin/sh\n";
  return root;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace hhrtest

namespace hhrtest {

// The one provider of the test process, started on first use with the given
// status of its first cache fill, and cleaned up when the program ends.
HhrProvider& startedProvider(uint32_t firstFill = 0);
const testsupport::TempDir& providerRoot();
// Whether this process has started its provider already.
bool providerStarted();
// What the module log held when the start had ended.
const std::string& providerStartLog();

// This machine's host name, which the object manager's request paths carry.
std::string localHost();
// The texts with this host's name replaced by "HOST", one line each.
std::string normalised(const std::vector<std::string>& lines);
// The text of a golden file.
std::string golden(const std::string& name);

// Every case starts from the reset doubles and ends with no provider fault.
class HhrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p = &startedProvider();
    p->reset("hostA");
    p->broker.handKeysOver(SimBroker::KeyHandover::GoodValues);
    std::ofstream(providerRoot().file("var/log/SMIS.txt"), std::ios::trunc).flush();
  }
  void TearDown() override {
    EXPECT_EQ(p->broker.faults(), std::vector<std::string>{});
    p->broker.endCall();
  }
  std::string log() const { return readFile(providerRoot().file("var/log/SMIS.txt")); }
  void clearLog() const { std::ofstream(providerRoot().file("var/log/SMIS.txt"), std::ios::trunc).flush(); }
  // What the class answered, as the adapter hands it on: 0, 5, 6, 24 and 25
  // reach the client with the out-arguments; any other value is a failed
  // request answering 1, the class's value shown in the module log.
  std::string classValue(const Answer& answer) const {
    if (answer.rc == CMPI_RC_OK && answer.events.size() == 2 && answer.events[1] == "done" &&
        answer.events[0].compare(0, 12, "data uint32=") == 0) {
      return answer.events[0].substr(12);
    }
    const std::string marker = "InvokeMethod returns error = ";
    const std::string text = log();
    const size_t at = text.rfind(marker);
    if (answer.rc != CMPI_RC_ERR_FAILED || at == std::string::npos) return "<no answer>";
    if (answer.events != std::vector<std::string>{"data uint32=1", "done"} || !answer.out.empty()) return "<bad failure>";
    return text.substr(at + marker.size(), text.find('\n', at) - at - marker.size());
  }

  // The class's value for a method call, the module log emptied before
  // it; the whole answer stays in `last`.
  std::string call(CMPIObjectPath* target, const char* name, CMPIArgs* in = nullptr) {
    clearLog();
    last = p->invoke(target, name, in);
    return classValue(last);
  }

  HhrProvider* p = nullptr;
  Answer last;
};

}  // namespace hhrtest
