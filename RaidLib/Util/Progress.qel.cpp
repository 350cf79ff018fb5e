/*
 * Fills, copies, compares and renders task records. A record points at its target by logical drive
 * number or by device address, and STORID_UNSET in logicalDrive is the mark that makes toXML
 * choose the address.
 */
#include "RaidLib/Util/Progress.h"

#include <new>

#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

Progress::Progress()
    : type(static_cast<EnumTaskType>(0)),
      logicalDrive(STORID_UNSET),
      status(static_cast<EnumTaskState>(0)),
      percent(0),
      explanation(0),
      priority(PRIORITY_HIGH),
      taskID(STORID_UNSET) {}

// logicalDrive stays unset here, so toXML writes the address.
Progress::Progress(EnumTaskType typeIN, Addr addr, EnumTaskState statusIN, unsigned long percentIN)
    : type(typeIN),
      logicalDrive(STORID_UNSET),
      deviceAddr(addr),
      status(statusIN),
      percent(percentIN),
      explanation(0),
      priority(PRIORITY_HIGH),
      taskID(STORID_UNSET) {}

Progress::Progress(EnumTaskType typeIN, unsigned long logicalDriveIN, EnumTaskState statusIN,
                   unsigned long percentIN)
    : type(typeIN),
      logicalDrive(logicalDriveIN),
      status(statusIN),
      percent(percentIN),
      explanation(0),
      priority(PRIORITY_HIGH),
      taskID(STORID_UNSET) {}

// Delegates to the assignment so that the field list is kept once; a new field has to be added
// there and in operator==.
Progress::Progress(const Progress& other) : deviceAddr() { *this = other; }

Progress& Progress::operator=(const Progress& other) {
  type = other.type;
  logicalDrive = other.logicalDrive;
  deviceAddr = other.deviceAddr;
  status = other.status;
  percent = other.percent;
  explanation = other.explanation;
  priority = other.priority;
  taskID = other.taskID;
  return *this;
}

// Progress counts as well: two records of the same task at 40 and 41 percent are unequal.
bool Progress::operator==(const Progress& other) const {
  return type == other.type && logicalDrive == other.logicalDrive && deviceAddr.IsEqual(other.deviceAddr) &&
         status == other.status && percent == other.percent && explanation == other.explanation &&
         priority == other.priority && taskID == other.taskID;
}

void Progress::setDeviceAddr(const Addr& addr) {
  deviceAddr = addr;
  // When the address carries a logical-drive identifier other than STORID_UNSET, toXML will from
  // now on write that number and leave the address out.
  logicalDrive = addr.logicalDriveID;
}

std::string Progress::toXML() const {
  char* text = nullptr;
  // The writer receives the address of text, so text is examined only after the closing tag has
  // been added.
  XMLWriter w(&text);
  w.addTag("<Progress ");
  w.writeUInt("type", static_cast<unsigned int>(type));
  if (logicalDrive == STORID_UNSET) {
    w.writeAddr(&deviceAddr);
  } else {
    w.writeULong("logicalDrive", logicalDrive);
  }
  w.writeUInt("status", static_cast<unsigned int>(status));
  w.writeULong("percent", percent);
  w.writeULong("furtherInformation", explanation);
  w.writeInt("priority", priority);
  w.writeLong("taskID", static_cast<long>(taskID));
  w.addTag(" />");
  // A text with a piece missing is never handed out.
  if (w.failed() || text == nullptr) throw std::bad_alloc();
  return std::string(text, w.getStrSize());
}

STOR_NAMESPACE_END
