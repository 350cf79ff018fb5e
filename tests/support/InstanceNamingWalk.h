#pragma once
// A client's walk of one class through the test object manager, for the rule
// every provider keeps: GetInstance answers each enumerated path with exactly
// the instance enumerated under it, whatever the case of the class and key
// names, and refuses ("not found" or "invalid parameter", with no instance) a
// request without keys, with a key missing, with a key more, or with a string
// key sent as a number.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"

namespace testsupport {

using RequestKeys = std::vector<std::pair<std::string, CMPIData>>;

inline std::string lowerCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
inline std::string upperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// One item to a line, for a failure's message.
inline std::string lines(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += item + "\n";
  return out;
}

inline RequestKeys keysOf(const cmpisim::SimObjectPath* path) {
  RequestKeys keys;
  for (const cmpisim::SimNamedData& key : path->keys) keys.emplace_back(key.name, key.data);
  return keys;
}

using NamedRequests = std::vector<std::pair<std::string, RequestKeys>>;

// Appends the keys with each key missing in turn, then with a key more.
inline void appendMissingAndExtraKeys(cmpisim::SimBroker& broker, const RequestKeys& keys, NamedRequests& out) {
  for (size_t i = 0; i < keys.size(); ++i) {
    RequestKeys missing = keys;
    missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(i));
    out.emplace_back("without " + keys[i].first, missing);
  }
  RequestKeys extra = keys;
  extra.emplace_back("NoSuchKey", broker.text("x"));
  out.emplace_back("a key more", extra);
}

// The request paths that name no instance, made from an enumerated path's
// keys: each key in turn with a value no instance has, each key missing, and
// a key more.
inline NamedRequests pathsNamingNothing(cmpisim::SimBroker& broker, const RequestKeys& keys) {
  NamedRequests out;
  const auto isNumber = [](CMPIType type) { return (type & CMPI_INTEGER) != 0 && (type & CMPI_ARRAY) == 0; };
  for (size_t i = 0; i < keys.size(); ++i) {
    RequestKeys changed = keys;
    changed[i].second = isNumber(keys[i].second.type) ? cmpisim::SimBroker::number(keys[i].second.type, 99)
                                                      : broker.text("nosuch");
    out.emplace_back(keys[i].first + " of no instance", changed);
  }
  appendMissingAndExtraKeys(broker, keys, out);
  return out;
}

class InstanceNamingWalk {
 public:
  InstanceNamingWalk(cmpisim::SimBroker& broker, CMPIInstanceMI* mi, std::string nameSpace)
      : broker_(broker), mi_(mi), nameSpace_(std::move(nameSpace)) {}

  struct Got {
    CMPIrc rc;
    std::vector<std::string> instances;
  };
  Got get(const std::string& className, const RequestKeys& keys) {
    cmpisim::SimResult* result = broker_.newResult();
    const CMPIStatus status = mi_->ft->getInstance(mi_, broker_.newContext(), &result->face,
                                                   broker_.newPath(nameSpace_, className, keys), nullptr);
    return {status.rc, result->ofKind("instance")};
  }
  std::vector<cmpisim::SimObjectPath*> names(const std::string& className) {
    cmpisim::SimResult* result = broker_.newResult();
    mi_->ft->enumerateInstanceNames(mi_, broker_.newContext(), &result->face, broker_.newPath(nameSpace_, className));
    return result->paths;
  }
  std::vector<std::string> instances(const std::string& className) {
    cmpisim::SimResult* result = broker_.newResult();
    mi_->ft->enumerateInstances(mi_, broker_.newContext(), &result->face, broker_.newPath(nameSpace_, className),
                                nullptr);
    return result->ofKind("instance");
  }

  // The requests that name no instance, made from one enumerated path's keys.
  NamedRequests unnamingRequests(const RequestKeys& keys) {
    NamedRequests out{{"no key", {}}};
    appendMissingAndExtraKeys(broker_, keys, out);
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i].second.type != CMPI_string) continue;
      RequestKeys number = keys;
      number[i].second = cmpisim::SimBroker::number(CMPI_uint32, 1);
      out.emplace_back(keys[i].first + " as a number", number);
      break;
    }
    return out;
  }

  // Walks the class under the name given; each fault found is appended to
  // `faults`. The answer is the instances got back, in lower case.
  std::vector<std::string> walk(const std::string& className, std::vector<std::string>& faults) {
    const std::vector<std::string> enumerated = instances(className);
    const std::vector<cmpisim::SimObjectPath*> paths = names(className);
    if (paths.size() != enumerated.size()) faults.push_back(className + ": names and instances differ in number");
    std::vector<std::string> answers;
    for (cmpisim::SimObjectPath* path : paths) {
      const std::string rendered = cmpisim::renderPath(&path->face);
      const Got got = get(className, keysOf(path));
      const auto listed = std::find_if(enumerated.begin(), enumerated.end(), [&](const std::string& instance) {
        return instance.rfind(rendered + "{", 0) == 0;
      });
      if (got.rc != CMPI_RC_OK || got.instances.size() != 1 || listed == enumerated.end() ||
          !sameInstance(got.instances.front(), *listed)) {
        std::string fault = className + ": " + rendered + " answers rc " + std::to_string(got.rc) + " with " +
                            std::to_string(got.instances.size()) + " instances";
        if (got.instances.size() == 1 && listed != enumerated.end()) fault += difference(got.instances.front(), *listed);
        faults.push_back(fault);
        continue;
      }
      answers.push_back(lowerCased(got.instances.front()));
    }
    const RequestKeys firstKeys = paths.empty() ? RequestKeys{} : keysOf(paths.front());
    for (const auto& [what, keys] : unnamingRequests(firstKeys)) {
      const Got got = get(className, keys);
      const bool refusal = got.rc == CMPI_RC_ERR_NOT_FOUND || got.rc == CMPI_RC_ERR_INVALID_PARAMETER;
      if (!refusal || !got.instances.empty()) {
        faults.push_back(className + " " + what + ": rc " + std::to_string(got.rc) + " with " +
                         std::to_string(got.instances.size()) + " instances");
      }
    }
    return answers;
  }

  // Each enumerated path got back with its key names in lower and in upper
  // case: the same instance as under the names the class gave.
  void getWithKeyNamesInBothCases(const std::string& className, std::vector<std::string>& faults) {
    const std::vector<std::string> enumerated = instances(className);
    for (cmpisim::SimObjectPath* path : names(className)) {
      const std::string rendered = cmpisim::renderPath(&path->face);
      const auto listed = std::find_if(enumerated.begin(), enumerated.end(), [&](const std::string& instance) {
        return instance.rfind(rendered + "{", 0) == 0;
      });
      for (auto cased : {lowerCased, upperCased}) {
        RequestKeys keys = keysOf(path);
        for (auto& key : keys) key.first = cased(key.first);
        const Got got = get(className, keys);
        if (got.rc == CMPI_RC_OK && got.instances.size() == 1 && listed != enumerated.end() &&
            sameInstance(got.instances.front(), *listed))
          continue;
        std::string fault = className + ": " + rendered + " with the key names " + cased("Cased") + " answers rc " +
                            std::to_string(got.rc) + " with " + std::to_string(got.instances.size()) + " instances";
        if (got.instances.size() == 1 && listed != enumerated.end()) fault += difference(got.instances.front(), *listed);
        faults.push_back(fault);
      }
    }
  }

  // The walk with the name in lower and in upper case; a difference between
  // the two is a fault too. Then the enumerated paths with their key names
  // in either case. The answer is that of the lower-case walk.
  std::vector<std::string> walkInBothCases(const std::string& className, std::vector<std::string>& faults) {
    const std::vector<std::string> lower = walk(lowerCased(className), faults);
    broker_.endCall();
    const std::vector<std::string> upper = walk(upperCased(className), faults);
    broker_.endCall();
    if (lower != upper) faults.push_back(className + ": the names in lower and upper case answer differently");
    getWithKeyNamesInBothCases(className, faults);
    broker_.endCall();
    return lower;
  }

 private:
  // The same instance text, the class name of its path in any case.
  static bool sameInstance(const std::string& left, const std::string& right) {
    const size_t dot = left.find('.');
    return dot == right.find('.') && lowerCased(left.substr(0, dot)) == lowerCased(right.substr(0, dot)) &&
           left.compare(dot, std::string::npos, right, dot, std::string::npos) == 0;
  }
  // Where an instance got differs from the one listed, for the message.
  static std::string difference(const std::string& got, const std::string& listed) {
    size_t at = 0;
    while (at < got.size() && at < listed.size() && got[at] == listed[at]) ++at;
    return ", got ..." + got.substr(at, 120) + " where the enumeration has ..." + listed.substr(at, 120);
  }

  cmpisim::SimBroker& broker_;
  CMPIInstanceMI* mi_;
  std::string nameSpace_;
};

}  // namespace testsupport
