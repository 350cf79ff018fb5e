#pragma once
// RezEventCollection: the events of one controller, with its number and
// serial number, parsed from the controller's event-list XML text.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/StorFlavour.h"
#include "CIM_Providers/monitor/intake/RezEventNRM.h"

namespace STORLIB_NS {
class Adapter;
}

CIM_NAMESPACE_BEGIN

class RezEventCollection {
 public:
  RezEventCollection() = default;
  // Parses one controller's event list; the caller keeps the text. No
  // adapter gives no events; no text gives no events with the adapter's
  // number and serial. Malformed text throws SimpleXmlException.
  RezEventCollection(const char* xml, STORLIB_NS::Adapter* adapter);

  std::vector<RezEventNRM>& getAllEvents() { return events; }
  int getNumberOfEvents() const { return static_cast<int>(events.size()); }
  // A record with the defaults when i is out of range.
  RezEventNRM getEvent(int i) const;
  // Copies of the job-progress events, in order.
  std::vector<RezEventNRM> getProgressEvents() const;
  // -1 or 1 by date; with equal dates 0 when code, address, sub-code and
  // sub-type are equal, else -1.
  static int compareEvents(RezEventNRM& a, RezEventNRM& b);
  uint32_t getAdapterID() const { return adapterID; }
  const std::string& getSerialNum() const { return serialNumber; }

  std::vector<RezEventNRM> events;
  uint32_t adapterID = 0;
  std::string serialNumber;
  // The controller object the list belongs to in this run: the one it was
  // fetched from, or its counterpart in a newer read once the two are
  // paired. Compared by identity only; serial texts may repeat or be empty.
  const STORLIB_NS::Adapter* controller = nullptr;
};

CIM_NAMESPACE_END
