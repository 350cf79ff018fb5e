#pragma once
// Turns the tiering driver's events into CIM indications: one thread polls
// the tiering adapter every 5 seconds (clock seam), describes each event from
// "TVXEvents.properties" (or keeps the driver's text), rewrites some
// arguments into readable form, drops the events of internal pools and sends
// the rest as TVX_CIMIndication; after each poll it reports changes of the
// policy engine's state as events of its own.
#include <atomic>
#include <string>
#include <vector>

#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/TvxNamespace.h"

namespace zelt {
class StorEvent;
}  // namespace zelt

TVX_NAMESPACE_BEGIN

// The provider's own event codes for the policy engine's state.
constexpr unsigned int kPolicyEngineStartedCode = 0x701;
constexpr unsigned int kPolicyEngineStoppedCode = 0x702;

class QuvexEventManager {
 public:
  // The one event manager, made on first use with the policy engine's state
  // at that time; null when it cannot be made.
  static QuvexEventManager* getInstance();
  // The event manager when one was made; never makes one.
  static QuvexEventManager* existingInstance();
  virtual ~QuvexEventManager();

  // Starts the listener thread unless one runs; false when it cannot start.
  bool initEventListener();
  // Asks the thread to end and waits for it (it ends at its next look at
  // the stop flag). A thread the CIM server holds inside a delivery is
  // waited for a bounded time only, then left running (joinEventThread).
  // Always true.
  bool terminateEventListener();
  // The same within the stop's deadline, shared with the rest of the stop.
  bool terminateEventListener(const StopDeadline& deadline);
  // True when the last stop left the thread running: the event manager must
  // then stay for the process's end, since the thread returns into it.
  bool listenerLeftRunning() const;
  // The thread's loop.
  void pollForEvent();

  // Looks the event up in the description file and rewrites its description;
  // true when the file has an entry for its code.
  static bool getEventdescription(zelt::StorEvent* event, bool& internal);
  // Rephrases the arguments, then fills the text's "{d}" placeholders.
  static void parse(std::string& text, std::vector<std::string>& args, unsigned int code, bool& internal);
  static void rephraseEventDescription(std::vector<std::string>& args, unsigned int code, bool& internal);
  static std::string trim(std::string& text);
  // The directory of the description file.
  static std::string getEvtdescPath();
  // Writes "MM/DD/YYYY hh:mm:ss" of the time in local time; a buffer of at
  // least kTimeStampSize bytes.
  static void formatTimeStamp(unsigned char* buffer, long time);
  static constexpr size_t kTimeStampSize = 64;

  // Builds the indication's six properties and sends it.
  static void SendEventIndication(zelt::StorEvent* event);

  // The "[...]" groups of a driver text, in order.
  static std::vector<std::string> eventArguments(const char* description, size_t capacity);

  // True asks the thread to end.
  static std::atomic<bool> flagTermThread;

  QuvexEventManager(const QuvexEventManager&) = delete;
  QuvexEventManager& operator=(const QuvexEventManager&) = delete;

 private:
  QuvexEventManager();
  // Collects the poll's events under the library lock; sends nothing. False
  // when the library has no tiering adapter.
  bool collectEvents(std::vector<zelt::StorEvent>& toSend);
  // Appends an event when the policy engine's state changed since the last
  // look. Runs the service script, given up once the thread is asked to end:
  // call it without the library lock.
  void reportPolicyEngineEvent(std::vector<zelt::StorEvent>& toSend);

  KyvThreadHandle m_thread = nullptr;
  bool m_threadLeft = false;  // written by the stopping thread
  bool m_policyEngineRunning = false;  // read and written by the listener thread only
};

TVX_NAMESPACE_END
