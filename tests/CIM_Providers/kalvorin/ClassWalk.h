#pragma once
// The requests a walk over the provider's classes sends through the strict
// test object manager: enumerations, gets of listed names and reference
// names, on any Kalvorin host fixture.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sim/cmpi/DriveClassList.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"
#include "tests/CIM_Providers/kalvorin/RenderedField.h"

namespace kalvorintest {

// A rendered path whose keys are all strings
// ("//host/ns:Class.Key:string=\"value\",..."), taken apart.
struct RenderedPath {
  std::string host, nameSpace, className;
  std::vector<std::pair<std::string, std::string>> keys;
};

inline RenderedPath takenApart(const std::string& text) {
  RenderedPath p;
  const size_t hostEnd = text.find('/', 2);
  const size_t colon = text.find(':');
  const size_t dot = text.find('.', colon);
  p.host = text.substr(2, hostEnd - 2);
  p.nameSpace = text.substr(hostEnd + 1, colon - hostEnd - 1);
  p.className = text.substr(colon + 1, dot - colon - 1);
  size_t at = dot + 1;
  while (at < text.size()) {
    const size_t type = text.find(":string=\"", at);
    if (type == std::string::npos) break;
    const size_t from = type + 9;
    const size_t to = text.find('"', from);
    p.keys.emplace_back(text.substr(at, type - at), text.substr(from, to - from));
    at = to + 2;
  }
  return p;
}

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
  // A request path made from a rendered one whose keys are all strings, as
  // a client would send it: in the namespace the path names (a profile's is
  // the interop namespace).
  static CMPIObjectPath* pathOf(const std::string& text) {
    const RenderedPath p = takenApart(text);
    if (p.nameSpace.empty()) return requestPath(p.className, p.keys);
    std::vector<std::pair<std::string, CMPIData>> data;
    for (const auto& key : p.keys) data.emplace_back(key.first, broker->text(key.second));
    return broker->newPath(p.nameSpace, p.className, data);
  }
  // The request path a client sends for the class and string keys.
  static CMPIObjectPath* requestPath(const std::string& className,
                                     const std::vector<std::pair<std::string, std::string>>& keys) {
    std::vector<std::pair<std::string, CMPIData>> data;
    for (const auto& key : keys) data.emplace_back(key.first, broker->text(key.second));
    return broker->newPath(kNs, className, data);
  }
  static std::vector<std::string> got(CMPIObjectPath* path) {
    SimResult* result = broker->newResult();
    const CMPIStatus status =
        mis.instance->ft->getInstance(mis.instance, broker->newContext(), &result->face, path, nullptr);
    // The instance the path names, or none and "not found".
    const std::vector<std::string> found = result->ofKind("instance");
    EXPECT_EQ(status.rc, found.empty() ? CMPI_RC_ERR_NOT_FOUND : CMPI_RC_OK);
    return found;
  }
  static std::vector<std::string> associatorNames(CMPIObjectPath* source, const char* association,
                                                  const char* resultClass = nullptr, const char* role = nullptr,
                                                  const char* resultRole = nullptr) {
    SimResult* result = broker->newResult();
    const CMPIStatus status = mis.association->ft->associatorNames(mis.association, broker->newContext(),
                                                                   &result->face, source, association, resultClass,
                                                                   role, resultRole);
    EXPECT_EQ(status.rc, CMPI_RC_OK) << association;
    return result->ofKind("path");
  }
  static std::vector<std::string> referenceNames(CMPIObjectPath* end, const char* association) {
    SimResult* result = broker->newResult();
    const CMPIStatus status = mis.association->ft->referenceNames(mis.association, broker->newContext(),
                                                                  &result->face, end, association, nullptr);
    EXPECT_EQ(status.rc, CMPI_RC_OK) << association;
    return result->ofKind("path");
  }
  // Every instance the class lists as a client reads it, sorted, one a line.
  static std::string instancesText(const std::string& className) {
    std::vector<std::string> all = instances(className);
    std::sort(all.begin(), all.end());
    std::string text;
    for (const std::string& instance : all) text += instance + "\n";
    return text;
  }
  // The class's instances, after checking that its names are theirs and
  // that each name is got back as its instance.
  static std::vector<std::string> namedAndGotBack(const std::string& className) {
    const std::vector<std::string> all = instances(className);
    const std::vector<std::string> paths = names(className);
    EXPECT_EQ(paths.size(), all.size()) << className;
    if (paths.size() != all.size()) return all;
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(all[i].substr(0, paths[i].size() + 1), paths[i] + "{") << className;
      const std::vector<std::string> one = got(pathOf(paths[i]));
      EXPECT_EQ(one, std::vector<std::string>{all[i]});
    }
    return all;
  }
  // The names of an association's instances.
  static std::vector<std::string> pairNames(const SimClassRow& row) {
    SimResult* result = broker->newResult();
    const CMPIStatus status = mis.instance->ft->enumerateInstanceNames(mis.instance, broker->newContext(),
                                                                       &result->face, broker->newPath(kNs, row.className));
    EXPECT_EQ(status.rc, CMPI_RC_OK) << row.className;
    return result->ofKind("path");
  }
  // Each end of the pair finds it among its references with the association
  // named; the second end also with the CIM superclass named.
  static void expectSeenFromBothEnds(const SimClassRow& row, const std::string& pair) {
    const size_t second = pair.find("," + row.keys[1] + ":ref=") != std::string::npos
                              ? pair.find("," + row.keys[1] + ":ref=")
                              : pair.find("," + row.keys[0] + ":ref=");
    const size_t first = pair.find(":ref=") + 5;
    const std::string ends[] = {pair.substr(first, second - first), pair.substr(pair.find(":ref=", second) + 5)};
    for (const auto& request : {std::make_pair(ends[0], row.className), std::make_pair(ends[1], row.className),
                                std::make_pair(ends[1], row.superClass)}) {
      // The answer is named as the request names the association.
      std::vector<std::string> keys;
      for (const std::string& path : referenceNames(pathOf(request.first), request.second)) {
        keys.push_back(path.substr(path.find('.')));
      }
      EXPECT_NE(std::find(keys.begin(), keys.end(), pair.substr(pair.find('.'))), keys.end())
          << request.second << " from " << request.first;
    }
  }
  static CMPIObjectPath* byInstanceId(const char* className, const std::string& id) {
    return broker->newPath(kNs, className, {{"InstanceID", broker->text(id)}});
  }
  // The storage configuration service of controller N.
  static CMPIObjectPath* servicePath(unsigned controller) {
    const std::string number = std::to_string(controller);
    return broker->newPath(kNs, "QEL_StorageConfigurationService",
                           {{"CreationClassName", broker->text("QEL_StorageConfigurationService")},
                            {"Name", broker->text("StorageConfigurationService_" + number)},
                            {"SystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"SystemName", broker->text("qelController_" + number)}});
  }
  // The value a method returned; ~0 when it returned none.
  static uint32_t returned(const typename Host::Answer& answer) {
    for (const std::string& event : answer.events) {
      if (event.rfind("data uint32=", 0) == 0) return static_cast<uint32_t>(std::stoul(event.substr(12)));
    }
    return ~0u;
  }
  // Every instance the class lists has its name listed, and that name gets
  // it back whole.
  static void expectNamesGetTheirInstances(const std::string& className) { namedAndGotBack(className); }
};

// The level tokens a simulated rich controller supports, in the levels'
// order (its primordial fixed settings are "<controller>_<token>").
inline const std::vector<std::string>& richLevelTokens() {
  static const std::vector<std::string> tokens = {"RAID_0",      "RAID_1",        "RAID_1E",  "RAID_5",
                                                  "RAID_5EE",    "RAID_10",       "RAID_50",  "SPANNED_VOLUME",
                                                  "RAID_VOLUME", "SIMPLE_VOLUME", "RAID_6RS", "RAID_60RS"};
  return tokens;
}

// An association row names its two references as its keys.
inline bool isAssociation(const SimClassRow& row) {
  return row.keys.size() == 2 && row.keys[0] != "CreationClassName" && row.keys[0] != "InstanceID";
}

}  // namespace kalvorintest
