#pragma once
// A controller object over the full simulated controller, with statistics
// kept and a host clock that stands still, and a helper that asks for one
// log into a buffer of a given capacity.

#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"

namespace qeltest {

// A host clock that stands still, so a log's time attribute is known.
class StillClock : public testsupport::ScaledClock {
 public:
  StillClock() : testsupport::ScaledClock(100) {}
  timeval wallTime() override { return timeval{1700000000, 0}; }
};

class QelLogTest : public QelTest {
 protected:
  QelLogTest() {
    setSystemClock(&stillClock_);
    sim_.controller(0).spec().identity.adapterOptions |= 1u << 26;  // keeps statistics
    adapter_ = make(0);
  }
  ~QelLogTest() override {
    adapter_.reset();
    setSystemClock(&clock_);  // the fixture's clock outlives this one
  }

  // One log into a buffer of capacity bytes: the result, the text.
  Ret log(int type, size_t capacity, std::string& text, unsigned int logicalDrive = 0, bool localTime = false) {
    buffer_.assign(capacity, '\xAA');
    unsigned long size = capacity;
    Ret ret = adapter_->getControllerLog(EnumLogTypeRequest(type), buffer_.data(), size, localTime, logicalDrive);
    text = ret.getReturn() == 0 ? std::string(buffer_.data(), size) : std::string();
    if (ret.getReturn() == 0 && size != 0) {
      EXPECT_EQ(buffer_[size], '\0');
    }
    size_ = size;
    return ret;
  }
  std::string startTag(int type) const {
    return "<ControllerLog controllerID=\"0\" type=\"" + std::to_string(type) + "\" time=\"" +
           std::to_string(clockNow()) + "\"";
  }
  static SimEventLogRecord configChange(uint32_t time) {
    SimEventLogRecord r;
    r.timeStamp = time;
    r.notification.assign(136, 0);
    setRecordU32(r.notification.data(), 0, 3);
    return r;
  }

  StillClock stillClock_;
  std::unique_ptr<QelAdapter> adapter_;
  std::vector<char> buffer_;
  unsigned long size_ = 0;
};

}  // namespace qeltest
