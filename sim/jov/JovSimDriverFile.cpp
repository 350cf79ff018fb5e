// The simulated tiering driver's entry point and control functions. The
// driver's state is the text file "jovsim.state" in the driver's directory;
// every request and every control call takes the lock file "jovsim.lock" in
// that directory, loads the state, applies itself, saves the state and, for a
// request, appends a row to the journal (JovSimJournal.h). So separate
// processes that use one directory see one driver.

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"
#include "sim/jov/JovSimControl.h"
#include "sim/jov/JovSimDriver.h"
#include "sim/jov/JovSimHold.h"
#include "sim/jov/JovSimJournal.h"
#include "sim/jov/JovSimRequestChecks.h"
#include "sim/jov/JovSimState.h"

// The tiering library's path seam, when the process holds one (the tiering
// library, the command-line tool, a test of them).
namespace zelt {
__attribute__((weak, visibility("default"))) void setSystemRoot(const std::string& root);
}

namespace jovsim {

namespace {

std::mutex& directoryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& directoryName() {
  static std::string name;
  return name;
}

std::string currentDirectory() {
  std::lock_guard<std::mutex> lock(directoryMutex());
  return directoryName();
}

// Holds the driver's lock file for one request or control call.
class DriverLock {
 public:
  explicit DriverLock(const std::string& directory) {
    fd_ = open((directory + "/jovsim.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~DriverLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  DriverLock(const DriverLock&) = delete;
  DriverLock& operator=(const DriverLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

void report(const std::string& text) { fprintf(stderr, "jovsim: %s\n", text.c_str()); }

// A missing state file is the default driver.
bool loadState(const std::string& directory, State& state) {
  std::ifstream file(directory + "/jovsim.state");
  if (!file) {
    state = State();
    return true;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  if (parseState(text.str(), state, error)) return true;
  report(directory + "/jovsim.state: " + error);
  return false;
}

bool saveState(const std::string& directory, const State& state) {
  std::string path = directory + "/jovsim.state";
  std::string temporary = path + ".new";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << formatState(state);
    if (!file) return false;
  }
  return rename(temporary.c_str(), path.c_str()) == 0;
}

// Takes the fault that applies to this request on this object, if any; a
// one-time fault is used up.
bool takeFault(State& state, uint32_t code, uint32_t object, Fault& fault) {
  for (auto it = state.faults.begin(); it != state.faults.end(); ++it) {
    if (it->code != code || (it->object != kAnyObject && it->object != object)) continue;
    fault = *it;
    if (!it->always) state.faults.erase(it);
    return true;
  }
  return false;
}

short handleRequest(const std::string& directory, uint8_t* b, std::vector<uint8_t>& journalBytes,
                    uint32_t& status) {
  State state;
  if (!loadState(directory, state)) return -1;
  const RequestShape* shape = findRequestShape(zelt::recordU32(b, 0x08));
  journalBytes.assign(b, b + (shape ? shape->bufferSize : kHeaderSize));
  if (shape == nullptr) {
    status = kStatusUnsupportedCode;
  } else if (zelt::recordU32(b, 0x14) != shape->declaredLength) {
    status = kStatusBadParameters;
  } else {
    Fault fault;
    ReplyFaults replyFaults;
    bool faulted = takeFault(state, shape->code, zelt::recordU32(b, 0x10), fault);
    if (faulted && fault.kind == FaultKind::Call) {
      status = zelt::recordU32(b, 0x0C);
      saveState(directory, state);  // a one-time fault is used up either way
      return -1;
    }
    if (faulted && fault.kind == FaultKind::Status) {
      status = fault.value;
    } else {
      replyFaults.countsPastArrays = faulted && fault.kind == FaultKind::Counts;
      replyFaults.unterminatedTexts = faulted && fault.kind == FaultKind::Unterminated;
      status = applyRequest(state, b, *shape, replyFaults);
    }
  }
  zelt::setRecordU32(b, 0x0C, status);
  if (!saveState(directory, state)) {
    report("cannot save " + directory + "/jovsim.state");
    return -1;
  }
  return 0;
}

// Runs a change of the state under the driver's lock.
template <typename Change>
int changeState(Change change) {
  std::string directory = currentDirectory();
  if (directory.empty()) return -1;
  DriverLock lock(directory);
  if (!lock.held()) return -1;
  State state;
  if (!loadState(directory, state) || !change(state)) return -1;
  return saveState(directory, state) ? 0 : -1;
}

int seedFrom(const std::string& text, char* error, size_t errorSize) {
  State seeded;
  std::string what;
  if (!parseState(text, seeded, what)) {
    if (error != nullptr && errorSize != 0) snprintf(error, errorSize, "%s", what.c_str());
    return -1;
  }
  return changeState([&](State& state) {
    state = seeded;
    return true;
  });
}

// A program run by a test finds the driver's directory in JOVSIM_ROOT, which
// also becomes its path root.
__attribute__((constructor)) void takeDirectoryFromEnvironment() {
  const char* root = getenv("JOVSIM_ROOT");
  if (root == nullptr || *root == '\0') return;
  jovsim_set_directory(root);
  if (&zelt::setSystemRoot != nullptr) zelt::setSystemRoot(root);
}

}  // namespace

}  // namespace jovsim

using namespace jovsim;

extern "C" __attribute__((visibility("default"))) short jov_ioctl(void* request) {
  if (request == nullptr) return -1;
  uint8_t* b = static_cast<uint8_t*>(request);
  std::string directory = currentDirectory();
  if (directory.empty()) return -1;  // no driver
  waitWhileHeld();
  DriverLock lock(directory);
  if (!lock.held()) return -1;
  std::vector<uint8_t> journalBytes(b, b + kHeaderSize);
  uint32_t status = 0;
  short result = memcmp(b, "Zelt", 5) == 0 ? handleRequest(directory, b, journalBytes, status) : -1;
  JovSimJournal(directory).append(journalBytes, result, status);
  return result;
}

extern "C" {

__attribute__((visibility("default"))) int jovsim_set_directory(const char* directory) {
  if (directory == nullptr) return -1;
  std::lock_guard<std::mutex> lock(directoryMutex());
  directoryName() = directory;
  return 0;
}

__attribute__((visibility("default"))) int jovsim_reset(void) {
  std::string directory = currentDirectory();
  if (changeState([](State& state) {
        state = State();
        return true;
      }) != 0) {
    return -1;
  }
  DriverLock lock(directory);
  return lock.held() && JovSimJournal(directory).clear() ? 0 : -1;
}

__attribute__((visibility("default"))) int jovsim_seed_text(const char* text, char* error, size_t errorSize) {
  return seedFrom(text != nullptr ? text : "", error, errorSize);
}

__attribute__((visibility("default"))) int jovsim_seed_file(const char* path, char* error, size_t errorSize) {
  std::ifstream file(path != nullptr ? path : "");
  if (!file) {
    if (error != nullptr && errorSize != 0) snprintf(error, errorSize, "cannot read %s", path ? path : "(null)");
    return -1;
  }
  std::stringstream text;
  text << file.rdbuf();
  return seedFrom(text.str(), error, errorSize);
}

__attribute__((visibility("default"))) int jovsim_push_event(uint64_t time, uint16_t code, const char* text,
                                                             uint32_t eventId, uint16_t actionId, uint8_t value) {
  return changeState([&](State& state) {
    Event event;
    event.time = time;
    event.code = code;
    event.text = text != nullptr ? text : "";
    event.id = eventId;
    event.action = actionId;
    event.value = value;
    state.events.push_back(event);
    return true;
  });
}

__attribute__((visibility("default"))) int jovsim_fault(uint32_t code, int kind, uint32_t value, int always) {
  if (kind < JOVSIM_FAULT_CALL || kind > JOVSIM_FAULT_UNTERMINATED) return -1;
  return changeState([&](State& state) {
    Fault fault;
    fault.code = code;
    fault.kind = static_cast<FaultKind>(kind);
    fault.value = value;
    fault.always = always != 0;
    state.faults.push_back(fault);
    return true;
  });
}

__attribute__((visibility("default"))) long jovsim_journal_count(void) {
  std::string directory = currentDirectory();
  if (directory.empty()) return -1;
  DriverLock lock(directory);
  long rows = 0;
  if (!lock.held() || !JovSimJournal(directory).count(rows)) return -1;
  return rows;
}

__attribute__((visibility("default"))) int jovsim_journal_entry(size_t index, JovSimJournalEntry* entry, void* bytes,
                                                                size_t capacity) {
  std::string directory = currentDirectory();
  if (directory.empty()) return -1;
  DriverLock lock(directory);
  JournalRow row;
  if (!lock.held() || !JovSimJournal(directory).row(index, row)) return -1;
  if (entry != nullptr) *entry = row.entry;
  if (bytes != nullptr) memcpy(bytes, row.bytes.data(), std::min(capacity, row.bytes.size()));
  return 0;
}

}  // extern "C"
