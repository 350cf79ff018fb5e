#pragma once
// The object-path texts and keys that the pool methods receive from clients:
// InPools and InExtents entries (object paths in text), the goal's and the
// service's controller. Each reader parses the whole text, finds its keys by
// name, wants them quoted (string keys) and gives false for anything else.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

ACCESS_NAMESPACE_BEGIN

// An InPools entry "Class.InstanceID=\"value\"" (a namespace, or host and
// namespace, may precede the class): its class and key value.
bool readInPoolEntry(const std::string& text, std::string& className, std::string& instanceId);

// An InExtents entry with the string keys DeviceID and SystemName: its class
// and both values.
bool readExtentEntry(const std::string& text, std::string& className, std::string& deviceId,
                     std::string& systemName);

// The controller text of a storage setting's InstanceID, by the setting's
// form: "StorageSetting_Generated_N", "ConcretePool_GeneratedSetting_N_L",
// "N_TOKEN" and "N_L" all give "N". False when that text is no number.
bool goalControllerText(const std::string& instanceId, std::string& controller);

// "qelController_N": the text "N" and its number (16 bits).
bool serviceController(const std::string& systemName, std::string& text, uint16_t& number);

ACCESS_NAMESPACE_END
