/*
 * Shapes a client's modify request as the imitated object manager would, then calls the provider.
 * The property list is worked out from the instance the client sent, before that instance may be
 * replaced by one built from the class.
 */
#include "sim/cmpi/SimModifyRequest.h"

#include "sim/cmpi/SfcbClientInstance.h"
#include "sim/cmpi/SimCmpiObjects.h"

namespace cmpisim {

std::optional<std::vector<std::string>> handedOverPropertyList(SimBroker& broker, const CMPIInstance* sent,
                                                               const std::vector<std::string>* clientList) {
  // A list the client gave is passed on unchanged, even when empty; an empty list still differs
  // from no list.
  if (clientList != nullptr) return *clientList;
  if (broker.imitated() != ObjectManagerKind::Pegasus) return std::nullopt;
  std::vector<std::string> every;
  const SimInstance* instance = objectOf<SimInstance>(sent);
  if (instance == nullptr) return every;
  for (const SimNamedData& property : instance->properties) every.push_back(property.name);
  return every;
}

CMPIStatus modifyAsObjectManager(SimBroker& broker, CMPIInstanceMI* mi, const CMPIContext* context,
                                 const CMPIResult* result, const CMPIObjectPath* path, const CMPIInstance* sent,
                                 const std::vector<std::string>* clientList) {
  // Must outlive the provider call, because the array below points into these strings.
  const std::optional<std::vector<std::string>> names = handedOverPropertyList(broker, sent, clientList);
  std::vector<const char*> list;
  if (names) {
    for (const std::string& name : *names) list.push_back(name.c_str());
    // The null entry ends the array, so an empty list becomes an array of one null, not a null
    // pointer.
    list.push_back(nullptr);
  }
  const CMPIInstance* handed = sent;
  const SimObjectPath* requested = objectOf<SimObjectPath>(path);
  if (broker.imitated() == ObjectManagerKind::Sfcb && requested != nullptr &&
      broker.classes().find(requested->nameSpace, requested->className) != nullptr) {
    handed = sfcbClientInstance(broker, requested->nameSpace, requested->className, requested->keys, sent);
  }
  // Brackets the call with the instance the provider really receives, which may not be the
  // client's.
  broker.beginModification(handed);
  const CMPIStatus status = mi->ft->modifyInstance(mi, context, result, path, handed, names ? list.data() : nullptr);
  broker.endModification();
  return status;
}

}  // namespace cmpisim
