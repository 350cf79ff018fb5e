#pragma once
// The requests a walk over the provider's classes sends through the strict
// test object manager: enumerations, gets of listed names and reference
// names, on any Kalvorin host fixture.

#include <string>
#include <utility>
#include <vector>

#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"

namespace kalvorintest {

template <typename Host>
class ClassWalk : public Host {
 protected:
  using Host::broker;
  using Host::mis;

  static std::vector<std::string> instances(const std::string& className) {
    SimResult* result = broker->newResult();
    const CMPIStatus status = mis.instance->ft->enumerateInstances(mis.instance, broker->newContext(), &result->face,
                                                                   broker->newPath(kNs, className), nullptr);
    EXPECT_EQ(status.rc, CMPI_RC_OK) << className;
    return result->ofKind("instance");
  }
  static std::vector<std::string> names(const std::string& className) {
    SimResult* result = broker->newResult();
    const CMPIStatus status = mis.instance->ft->enumerateInstanceNames(mis.instance, broker->newContext(),
                                                                       &result->face, broker->newPath(kNs, className));
    EXPECT_EQ(status.rc, CMPI_RC_OK) << className;
    return result->ofKind("path");
  }
  // A request path made from a rendered one whose keys are all strings
  // ("//host/ns:Class.Key:string=\"value\",..."), as a client would send it.
  static CMPIObjectPath* pathOf(const std::string& text) {
    const size_t colon = text.find(':');
    const size_t dot = text.find('.', colon);
    std::vector<std::pair<std::string, CMPIData>> keys;
    size_t at = dot + 1;
    while (at < text.size()) {
      const size_t type = text.find(":string=\"", at);
      if (type == std::string::npos) break;
      const size_t from = type + 9;
      const size_t to = text.find('"', from);
      keys.emplace_back(text.substr(at, type - at), broker->text(text.substr(from, to - from)));
      at = to + 2;
    }
    return broker->newPath(kNs, text.substr(colon + 1, dot - colon - 1), keys);
  }
  static std::vector<std::string> got(CMPIObjectPath* path) {
    SimResult* result = broker->newResult();
    const CMPIStatus status =
        mis.instance->ft->getInstance(mis.instance, broker->newContext(), &result->face, path, nullptr);
    EXPECT_EQ(status.rc, CMPI_RC_OK);
    return result->ofKind("instance");
  }
  static std::vector<std::string> referenceNames(CMPIObjectPath* end, const char* association) {
    SimResult* result = broker->newResult();
    const CMPIStatus status = mis.association->ft->referenceNames(mis.association, broker->newContext(),
                                                                  &result->face, end, association, nullptr);
    EXPECT_EQ(status.rc, CMPI_RC_OK) << association;
    return result->ofKind("path");
  }
  // Every instance the class lists has its name listed, and that name gets
  // it back whole.
  static void expectNamesGetTheirInstances(const std::string& className) {
    const std::vector<std::string> all = instances(className);
    const std::vector<std::string> paths = names(className);
    ASSERT_EQ(paths.size(), all.size()) << className;
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(all[i].substr(0, paths[i].size() + 1), paths[i] + "{") << className;
      const std::vector<std::string> one = got(pathOf(paths[i]));
      ASSERT_EQ(one.size(), 1u) << all[i];
      EXPECT_EQ(one[0], all[i]);
    }
  }
};

}  // namespace kalvorintest
