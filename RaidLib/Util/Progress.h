#pragma once
// Progress: the state of one background task (rebuild, verify, initialise,
// migration ...) on a logical drive or a device, with its fixed XML form.

#include <string>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/EnumTaskValues.h"

STOR_NAMESPACE_BEGIN

class Progress {
 public:
  Progress();
  // A task on a device.
  Progress(EnumTaskType type, Addr addr, EnumTaskState status, unsigned long percent);
  // A task on a logical drive.
  Progress(EnumTaskType type, unsigned long logicalDrive, EnumTaskState status, unsigned long percent);
  Progress(const Progress& other);
  Progress& operator=(const Progress& other);

  bool operator==(const Progress& other) const;
  bool operator!=(const Progress& other) const { return !(*this == other); }

  EnumTaskType getType() const { return type; }
  void setType(EnumTaskType value) { type = value; }
  unsigned long getLogicalDrive() const { return logicalDrive; }
  void setLogicalDrive(unsigned long value) { logicalDrive = value; }
  EnumTaskState getStatus() const { return status; }
  void setStatus(EnumTaskState value) { status = value; }
  unsigned long getPercent() const { return percent; }
  void setPercent(unsigned long value) { percent = value; }
  unsigned long getTaskID() const { return taskID; }
  void setTaskID(unsigned long value) { taskID = value; }
  EnumPriorityLevel getPriority() const { return priority; }
  void setPriority(EnumPriorityLevel value) { priority = value; }
  unsigned long getExplanation() const { return explanation; }
  void setExplanation(unsigned long value) { explanation = value; }
  Addr* getDeviceAddr() { return &deviceAddr; }
  // Also takes the address's logical-drive identifier as logicalDrive.
  void setDeviceAddr(const Addr& addr);

  // "<Progress " and the attributes, closed by " />".
  std::string toXML() const;

  EnumTaskType type;
  unsigned long logicalDrive;
  Addr deviceAddr;
  EnumTaskState status;
  unsigned long percent;
  unsigned long explanation;
  EnumPriorityLevel priority;
  unsigned long taskID;
};
static_assert(sizeof(Progress) == 120, "Progress is a 120-byte record");

STOR_NAMESPACE_END
