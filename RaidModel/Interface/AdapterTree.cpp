/*
 * Stamps nodes that join the controller's tree with the controller's identity, and reduces
 * laneMask results to one byte or to a 0/1 mode per connector.
 */
#include "RaidModel/Interface/Adapter.h"

STOR_NAMESPACE_BEGIN

// Every node entering the subtree takes the controller's ID and flavour.
void Adapter::descendantAdded(RaidObject* node) {
  if (node == nullptr) return;
  node->addr2.adapterID = addr2.adapterID;
  node->addr2.storlibType = addr2.storlibType;
}

void Adapter::descendantRemoved(RaidObject*) {}

uint32_t Adapter::laneMask(unsigned int, int) const { return 0; }

uint8_t Adapter::getConnectorHBACapability(unsigned int connectorID) const {
  return static_cast<uint8_t>(laneMask(connectorID, 0));
}

uint8_t Adapter::getConnectorRAIDCapability(unsigned int connectorID) const {
  return static_cast<uint8_t>(laneMask(connectorID, 1));
}

uint8_t Adapter::getConnectorFuncMode(unsigned int connectorID) const {
  // A zero low byte gives 1 and a non-zero one gives 0, so the laneMask above yields 1.
  return static_cast<uint8_t>(laneMask(connectorID, 2)) == 0 ? 1 : 0;
}

STOR_NAMESPACE_END
