#pragma once
// Controller events for a simulated controller's receivers: a builder of the
// 392-byte event record (type, any detail word, half-word, byte or text,
// time stamp, group fields) and its delivery as the controller delivers a
// client's event report, an AifCmdAPIReport to every receiver carrying the
// type and the 320 detail bytes; and the controller's own event
// notification. The time stamp and group fields stay in the
// record: a report does not carry them.

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class ControllerSimulator;
class SimController;

class SimEventRecord {
 public:
  explicit SimEventRecord(uint32_t type);
  // Offsets are record offsets (details start at 0x008); a write that would
  // leave the record is refused by an exception.
  SimEventRecord& word(size_t offset, uint32_t value);
  SimEventRecord& half(size_t offset, uint16_t value);
  SimEventRecord& byte(size_t offset, uint8_t value);
  SimEventRecord& bytes(size_t offset, const std::vector<uint8_t>& values);
  // The characters without their NUL.
  SimEventRecord& text(size_t offset, const std::string& value);
  SimEventRecord& time(uint32_t seconds);
  // Group code with the logical drive, channel and device of the group.
  SimEventRecord& group(uint32_t code, uint32_t logicalDrive = 0, uint32_t channel = 0, uint32_t device = 0);

  const tag_REZ_EVENT& record() const { return record_; }
  uint32_t type() const;

 private:
  void check(size_t offset, size_t length) const;
  tag_REZ_EVENT record_;
};

// Queues the event for every receiver of the controller.
void queueEvent(ControllerSimulator& sim, int controller, const SimEventRecord& event);

// Queues an event notification in the controller's own numbering (an
// AifCmdEventNotify) for every receiver: the notification type, its argument
// words from word 1, and the group it concerns (object word, group code).
void simNotifyEvent(SimController& controller, uint32_t type, const std::vector<uint32_t>& words,
                    uint32_t objectWord = 0, uint32_t groupCode = 0);

}  // namespace rezsim
STOR_NAMESPACE_END
