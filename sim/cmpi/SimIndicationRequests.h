#pragma once
// Indication subscriptions as an object manager turns them into requests to
// a provider's indication MI. The object managers in use differ, and the
// provider must serve both:
// - Sfcb: per subscription authorizeFilter, mustPoll and one activateFilter
//   (first activation 1); EnableIndications once per provider process, with
//   the first subscription, and never DisableIndications when subscriptions
//   go; each removal is one deActivateFilter with lastActivation 1.
// - Pegasus: per subscription one activateFilter for each indication class
//   of the filter that the provider serves (first activation on the first
//   class); EnableIndications with the provider's first subscription; on
//   removal one deActivateFilter per class (lastActivation on the last class
//   only), then DisableIndications after the provider's last subscription.
// Each request ends as the object manager ends it: the broker frees the
// request's objects (SimBroker::endCall). Filters live as long as their
// subscription.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/cmpi/ObjectManagerKind.h"
#include "sim/cmpi/SimBroker.h"

namespace cmpisim {

class SimIndicationRequests {
 public:
  // `nameSpace` is where the indication classes live.
  SimIndicationRequests(SimBroker& broker, CMPIIndicationMI* mi, ObjectManagerKind kind, std::string nameSpace);
  ~SimIndicationRequests();
  SimIndicationRequests(const SimIndicationRequests&) = delete;
  SimIndicationRequests& operator=(const SimIndicationRequests&) = delete;

  // Subscribes `name` to indications of `classes` (the first is the
  // filter's class); the rc of the first request that fails, else OK.
  CMPIrc subscribe(const std::string& name, const std::vector<std::string>& classes);
  // Removes the subscription; OK for a name that is not subscribed.
  CMPIrc unsubscribe(const std::string& name);

 private:
  struct Filter;

  CMPIrc finish(CMPIStatus status);

  SimBroker& broker_;
  CMPIIndicationMI* mi_;
  ObjectManagerKind kind_;
  std::string nameSpace_;
  bool enabledOnce_ = false;
  std::map<std::string, std::unique_ptr<Filter>> subscriptions_;
};

}  // namespace cmpisim
