#pragma once
// RezIfPluginManagr: the process-wide registry of the provider classes that
// hear of changes to cached objects, one observer list per object type it
// accepts (0, 4, 1, 7, 8, 12). Each delivery builds the changed object's key
// list and calls EventNotify of every observer of the type, in registration
// order, on the delivering thread. The registry does not own its observers.

#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMProperty.h"
#include "CIM_Providers/framework/EventObserver.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

class RezIfPluginManagr {
 public:
  // Null when the registry cannot be made (its mutex cannot be locked).
  static RezIfPluginManagr* getInstance();

  virtual ~RezIfPluginManagr() = default;
  RezIfPluginManagr(const RezIfPluginManagr&) = delete;
  RezIfPluginManagr& operator=(const RezIfPluginManagr&) = delete;

  // Registers the observer for the type (again, if it already is); another
  // type is logged and dropped. False when dropped.
  bool pushPluginVec(_eQELObjectType type, EventObserver* observer);
  // Whether the index lies within the type's list.
  bool peekPluginVec(_eQELObjectType type, const int& index, EventObserver* observer);

  void deliverPdEventToPlugins(_eQELEventType event, const unsigned int& controller, const unsigned int& channel,
                               const unsigned int& device, const std::vector<CIMProperty>& properties);
  void deliverContainerEventToPlugins(_eQELEventType event, const unsigned int& controller,
                                      const unsigned int& logicalDrive, const std::vector<CIMProperty>& properties);
  void deliverAdapterEventToPlugins(_eQELEventType event, const unsigned int& controller,
                                    const std::vector<CIMProperty>& properties);
  void deliverEnclEventToPlugins(_eQELEventType event, std::string tag, const std::vector<CIMProperty>& properties);
  void deliverSESElementEventToPlugins(_eQELEventType event, std::string deviceId,
                                       const std::vector<CIMProperty>& properties);
  // The caller's key and property lists are passed on as they are.
  void deliverJobProgressEventToPlugins(_eQELEventType event, std::vector<CIMProperty>& keys,
                                        std::vector<CIMProperty>& properties);

 private:
  RezIfPluginManagr() = default;

  // The list of an accepted type, null for any other.
  std::vector<EventObserver*>* listOf(_eQELObjectType type);
  // Calls every observer of the type with one time stamp.
  void deliver(const char* operation, _eQELObjectType type, _eQELEventType event, std::vector<CIMProperty>& keys,
               std::vector<CIMProperty>& properties);

  std::vector<EventObserver*> m_diskDrives;
  std::vector<EventObserver*> m_concretePools;
  std::vector<EventObserver*> m_controllers;
  std::vector<EventObserver*> m_enclosures;
  std::vector<EventObserver*> m_sesElements;
  std::vector<EventObserver*> m_jobs;
};

ACCESS_NAMESPACE_END
