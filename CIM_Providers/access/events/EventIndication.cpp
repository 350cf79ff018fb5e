/*
 * Turns one monitor event into a CIM indication that can be sent to subscribers. The builder sets
 * the path from the host name, formats the event time, and adds the event's fields and the two
 * texts supplied by the caller as non-key properties. It keeps no state between calls.
 */
#include "CIM_Providers/access/events/EventIndication.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

ACCESS_NAMESPACE_BEGIN

namespace {

void addText(CIMInstance& indication, const char* name, const std::string& value) {
  indication.addProperty(CIMProperty(name, CIMValue<std::string>(value, false, false), false, PDT_STRING, false));
}

// A negative value wraps to its unsigned 32-bit form, so -1 is sent as 4294967295.
void addNumber(CIMInstance& indication, const char* name, int32_t value) {
  indication.addProperty(CIMProperty(name, CIMValue<unsigned int>(static_cast<unsigned int>(value), false, false),
                                     false, PDT_UINT32, false));
}

}  // namespace

void formatTimeStampDup(unsigned char* out, long time) {
  if (out == nullptr) return;
  // localtime_r is not required to load the time zone settings itself, as localtime does, so they
  // are loaded here.
  tzset();
  // localtime_r: the monitor thread formats times at the same moment.
  struct tm local = {};
  time_t when = static_cast<time_t>(time);
  if (localtime_r(&when, &local) == nullptr) {
    when = ::time(nullptr);
    localtime_r(&when, &local);
  }
  // Every field is in range, so the text is 19 characters.
  char text[64] = {};
  // tm_mon counts from 0 and tm_year from 1900: 5 March 2024 is held as 2 and 124 and prints as
  // 03/05/2024.
  std::snprintf(text, sizeof text, "%.2d/%.2d/%04d %.2d:%.2d:%.2d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  std::memcpy(out, text, 19);
  out[19] = '\0';
}

// Controller 0, array 1, logical drive 2, channel 3 and device 4 give "0_1_2_3_4". Unset parts
// keep their place, so the position alone tells which part a number is.
std::string eventDeviceIdentifier(const STORLIB_NS::Addr& address) {
  return std::to_string(address.getAdapterID()) + "_" + std::to_string(address.getArrayID()) + "_" +
         std::to_string(address.getLogicalDriveID()) + "_" + std::to_string(address.getChannelID()) + "_" +
         std::to_string(address.getDeviceID());
}

CIMInstance buildEventIndication(const CIM_NS::NRMEvent& event, const std::string& xmlConfig,
                                 const std::string& smartStats) {
  char host[256] = {};
  KyvGetHostName(host, sizeof host);
  // Ends the text even if the host name filled the whole buffer.
  host[sizeof host - 1] = '\0';
  CIMInstance indication(kEventIndicationClass);
  indication.setPath(CIMObjectPath(host, kEventIndicationNamespace, kEventIndicationClass, {}));
  // Must hold at least the 20 bytes that formatTimeStampDup writes.
  unsigned char when[25] = {};
  formatTimeStampDup(when, static_cast<long>(event.time));
  addText(indication, "eventTime", reinterpret_cast<const char*>(when));
  addNumber(indication, "eventCode", event.code);
  addNumber(indication, "eventType", event.type);
  addText(indication, "eventDesc", event.description);
  addText(indication, "Source", event.source);
  addText(indication, "Component", event.component);
  addText(indication, "RecommendedAction", event.recommendedAction);
  addText(indication, "devIdentifier", eventDeviceIdentifier(event.address));
  addText(indication, "xmlConfig", xmlConfig);
  addText(indication, "xmlSmartStats", smartStats);
  return indication;
}

ACCESS_NAMESPACE_END
