#pragma once
// The alert indication "QEL_EventIndication" made from one monitor event:
// ten string and uint32 properties, none a key, on a path with the host name,
// the class and the provider's namespace and no key bindings.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/monitor/NRMEvent.h"

ACCESS_NAMESPACE_BEGIN

constexpr const char* kEventIndicationClass = "QEL_EventIndication";
constexpr const char* kEventIndicationNamespace = "root/kyv/qel/smi_15";

// "MM/DD/YYYY hh:mm:ss" of the time in local time (the current time when it
// cannot be converted), 19 characters and a terminating zero; `out` holds at
// least 20 bytes. Nothing for a null `out`.
void formatTimeStampDup(unsigned char* out, long time);

// The address's controller, array, logical drive, channel and device as
// unsigned decimal numbers joined by "_" (an unset one prints 2147483647).
std::string eventDeviceIdentifier(const STORLIB_NS::Addr& address);

// The indication of the event with the configuration text and the SMART
// statistics of the moment.
CIMInstance buildEventIndication(const CIM_NS::NRMEvent& event, const std::string& xmlConfig,
                                 const std::string& smartStats);

ACCESS_NAMESPACE_END
