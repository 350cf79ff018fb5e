#pragma once
// RunningTaskTables: the controller-family monitor's tables of the tasks it
// has seen running, keyed by logical drive ("LD:<controller>:<drive>") or
// drive ("PD:<controller>:<channel>:<device>"); the conversions between the
// storage library's task records, the controller's task events and the
// snapshot's task records; the stored progress the snapshot gives back; and
// the logical drive that holds an address.
//
// The monitor that derives from it (with BaseRaidMonitor) hands in its
// current live tree and controllers. Everything runs on the monitor thread.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/StorFlavour.h"
#include "CIM_Providers/monitor/intake/RezEventNRM.h"
#include "CIM_Providers/monitor/tasks/HashTable.h"
#include "CIM_Providers/monitor/tasks/TaskKey.h"
#include "RaidLib/Util/Addr.h"

namespace STORLIB_NS {
class Adapter;
class LogicalDrive;
class PhysicalDevice;
class Progress;
class RaidObject;
}  // namespace STORLIB_NS

CIM_NAMESPACE_BEGIN

class BaseRaidMonitor;
class NRMProgress;

class RunningTaskTables {
 public:
  explicit RunningTaskTables(BaseRaidMonitor& monitor);
  virtual ~RunningTaskTables();

  // The current live configuration and its controllers (null and empty
  // before the first read).
  virtual STORLIB_NS::RaidObject* liveSystem() = 0;
  virtual std::vector<STORLIB_NS::Adapter*> liveAdapters() = 0;

  // Numbers are cut to 32-bit ints; an unset one prints as 2147483647.
  static std::string getLDHash(STORLIB_NS::LogicalDrive* drive);
  // Empty unless the address is a logical-drive address.
  static std::string getLDHash(const STORLIB_NS::Addr& address);
  static std::string getPDHash(STORLIB_NS::PhysicalDevice* device);
  // Empty unless the address is a device address.
  static std::string getPDHash(const STORLIB_NS::Addr& address);
  // Task function codes 3, 7, 8, 9, 14, 17, 22-27, 29, 30.
  static bool isLogicalDeviceTask(const RezEventNRM& event);
  // Task function codes 0, 1, 2, 12, 28, 31.
  static bool isPhysicalDeviceTask(const RezEventNRM& event);

  void initRunningTasksTable();
  // A library task record as the controller's job-progress event.
  RezEventNRM progressToEvent(STORLIB_NS::Progress progress);
  // A task event as the snapshot's task record.
  NRMProgress eventToProgress(const RezEventNRM& event);
  // Rebuilds the monitor's progress collection from the tables: drive tasks
  // first, then logical-drive tasks.
  void setProgress();
  // The stored task records of the object at the address (controller,
  // logical drive or drive).
  std::vector<NRMProgress> getStoredProgress(const STORLIB_NS::Addr& address);
  // The object at the address, or the logical drive that holds it.
  STORLIB_NS::RaidObject* getPrimaryContainer(STORLIB_NS::Adapter* adapter, const STORLIB_NS::Addr& address);

  HashTable<std::string, RezEventNRM> runningLDTasks;
  HashTable<std::string, RezEventNRM> runningPDTasks;
  HashTable<TaskKey, std::string> taskIdTable;

 private:
  BaseRaidMonitor& monitor;
};

CIM_NAMESPACE_END
