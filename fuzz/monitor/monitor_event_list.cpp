// A controller's event list with arbitrary content: it reads into records
// or throws the parser's exception, and never crashes.
#include <cstdint>
#include <string>

#include "CIM_Providers/monitor/intake/RezEventCollection.h"
#include "RaidLib/Util/XmlReading/SimpleXmlException.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  STORLIB_NS::Adapter adapter;
  try {
    CIM_NS::RezEventCollection events(text.c_str(), &adapter);
    for (int i = -1; i <= events.getNumberOfEvents(); ++i) {
      CIM_NS::RezEventNRM event = events.getEvent(i);
      CIM_NS::RezEventNRM first = events.getEvent(0);
      CIM_NS::RezEventCollection::compareEvents(event, first);
    }
    events.getProgressEvents();
  } catch (const STORLIB_NS::SimpleXmlException&) {
  }
  return 0;
}
