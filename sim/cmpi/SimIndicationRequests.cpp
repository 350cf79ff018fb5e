/*
 * Turns subscribe and unsubscribe into direct calls through the provider's MI function table, in
 * the sequence the imitated object manager uses. Each provider call passes through finish, which
 * closes the broker's request and keeps just the return code. The subscriptions_ map owns the
 * filters by name; whether it is empty, together with enabledOnce_, decides when indications are
 * switched on or off.
 */
#include "sim/cmpi/SimIndicationRequests.h"

#include <utility>

namespace cmpisim {

namespace {

constexpr const char* kOwner = "root";

// Reports success but frees nothing: the filter belongs to its subscription, so a provider's
// release must not end its life.
CMPIStatus releaseSelectExp(CMPISelectExp*) { return CMPIStatus{CMPI_RC_OK, nullptr}; }

// The object manager keeps the filter; the provider may only look at it.
const CMPISelectExpFT kSelectExpFT = {CMPICurrentVersion, releaseSelectExp, nullptr, nullptr, nullptr,
                                      nullptr,            nullptr,          nullptr};

}  // namespace

// A subscription's filter and the classes it was activated for.
struct SimIndicationRequests::Filter {
  // The provider is given this member's address, and its handle points back to the Filter. Keeping
  // the Filter on the heap leaves both valid when its unique_ptr moves into the map.
  CMPISelectExp face{};
  std::string query;
  // Holds the classes actually activated, so unsubscribe can deactivate the same ones.
  std::vector<std::string> classes;
};

SimIndicationRequests::SimIndicationRequests(SimBroker& broker, CMPIIndicationMI* mi, ObjectManagerKind kind,
                                             std::string nameSpace)
    : broker_(broker), mi_(mi), kind_(kind), nameSpace_(std::move(nameSpace)) {}

// Defined here because destroying the map needs the complete Filter type. It sends the provider no
// deactivation.
SimIndicationRequests::~SimIndicationRequests() = default;

// The provider call is the argument, so it has returned before endCall frees the request's
// objects. Just the code is passed on, since the status message could be one of those objects.
CMPIrc SimIndicationRequests::finish(CMPIStatus status) {
  broker_.endCall();
  return status.rc;
}

CMPIrc SimIndicationRequests::subscribe(const std::string& name, const std::vector<std::string>& classes) {
  if (classes.empty()) return CMPI_RC_ERR_INVALID_PARAMETER;
  auto filter = std::make_unique<Filter>();
  filter->face = CMPISelectExp{filter.get(), &kSelectExpFT};
  filter->query = "SELECT * FROM " + classes.front();
  filter->classes = kind_ == ObjectManagerKind::Sfcb ? std::vector<std::string>{classes.front()} : classes;
  // Must be read before the filter is stored below, or it would never be true.
  const bool firstOfProvider = subscriptions_.empty();
  for (size_t i = 0; i < filter->classes.size(); ++i) {
    const char* className = filter->classes[i].c_str();
    // Makes a new path per request, as finish has ended the request the previous one belonged to.
    auto path = [&] { return broker_.newPath(nameSpace_, className); };
    if (kind_ == ObjectManagerKind::Sfcb) {
      CMPIrc rc = finish(mi_->ft->authorizeFilter(mi_, broker_.newContext(kOwner), &filter->face, className, path(),
                                                  kOwner));
      if (rc != CMPI_RC_OK) return rc;
      rc = finish(mi_->ft->mustPoll(mi_, broker_.newContext(kOwner), &filter->face, className, path()));
      if (rc != CMPI_RC_OK) return rc;
    }
    const CMPIrc rc = finish(
        mi_->ft->activateFilter(mi_, broker_.newContext(kOwner), &filter->face, className, path(), i == 0 ? 1 : 0));
    if (rc != CMPI_RC_OK) return rc;
  }
  subscriptions_[name] = std::move(filter);
  // Under Sfcb the flag outlives the subscriptions, so subscribing again after the last removal
  // does not enable again; under Pegasus it does.
  const bool enable = kind_ == ObjectManagerKind::Sfcb ? !enabledOnce_ : firstOfProvider;
  if (!enable) return CMPI_RC_OK;
  enabledOnce_ = true;
  return finish(mi_->ft->enableIndications(mi_, broker_.newContext(kOwner)));
}

CMPIrc SimIndicationRequests::unsubscribe(const std::string& name) {
  auto it = subscriptions_.find(name);
  if (it == subscriptions_.end()) return CMPI_RC_OK;
  std::unique_ptr<Filter> filter = std::move(it->second);
  // Erased before the provider calls so that the emptiness test below counts the remaining
  // subscriptions; the local pointer keeps the face alive meanwhile.
  subscriptions_.erase(it);
  CMPIrc first = CMPI_RC_OK;
  for (size_t i = 0; i < filter->classes.size(); ++i) {
    const char* className = filter->classes[i].c_str();
    const bool last = kind_ == ObjectManagerKind::Sfcb || i + 1 == filter->classes.size();
    const CMPIrc rc = finish(mi_->ft->deActivateFilter(mi_, broker_.newContext(kOwner), &filter->face, className,
                                                       broker_.newPath(nameSpace_, className), last ? 1 : 0));
    // A failure does not stop the loop: the remaining classes are still deactivated and the first
    // error is returned.
    if (first == CMPI_RC_OK) first = rc;
  }
  if (kind_ == ObjectManagerKind::Pegasus && subscriptions_.empty()) {
    const CMPIrc rc = finish(mi_->ft->disableIndications(mi_, broker_.newContext(kOwner)));
    if (first == CMPI_RC_OK) first = rc;
  }
  return first;
}

}  // namespace cmpisim
