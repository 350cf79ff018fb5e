// Controller event records from the driver rendered as event elements and
// parsed back into records: one line per event, closed, and one record per
// element. No controller is opened (the enumeration record's availability
// is 4). The first input byte switches the controller's notification
// grouping on (bit 0); the rest is the 392-byte record.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "fuzz/QelFuzzAdapter.h"
#include "RaidLib/Util/StorEventCollection.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Events/QelEventRecords.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/vocabulary/ByteRecord.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto ownedAdapter = newQelFuzzAdapter();
  QelAdapter& adapter = *ownedAdapter;
  adapter.setFeature(featAifNotificationGrouping, data[0] & 1);

  tag_REZ_EVENT event;
  memset(event.bytes, 0, sizeof event.bytes);
  memcpy(event.bytes, data + 1, std::min(size - 1, sizeof event.bytes));

  char* text = nullptr;
  XMLWriter writer(&text);
  writer.addTag("<eventlog>\n");
  Ret ret;
  adapter.GetXmlFromRezEvent(event, &writer, ret);
  writer.addTag("</eventlog>\n");
  if (text == nullptr) __builtin_trap();
  const std::string xml(text);
  // Exactly one element line between the framing lines.
  const std::string head = "<eventlog>\n\t<event ";
  const std::string tail = "/>\n</eventlog>\n";
  if (xml.compare(0, head.size(), head) != 0) __builtin_trap();
  if (xml.size() < head.size() + tail.size() || xml.compare(xml.size() - tail.size(), tail.size(), tail) != 0)
    __builtin_trap();
  if (std::count(xml.begin(), xml.end(), '\n') != 3) __builtin_trap();

  StorEventCollection records(0, 4, 0);
  qelParseEventXml(xml, records);
  if (records.events.NumEntries() != 1) __builtin_trap();
  if (records.events[0L].eventCode != recordU32(event.bytes, 0)) __builtin_trap();
  return 0;
}
