#pragma once
// The simulated firmware's container-command engine (FIB 500): scripted
// answers ("answer this sub-command with these words and data", once or
// always, optionally only for one p0), handlers that later parts of the model
// register per VM class and sub-command, and multi-packet replies with their
// transfer handles, continuations (CT_CONTINUE_DATA) and stops (CT_STOP_DATA).

#include <stdint.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimCtRequest {
  uint32_t vmClass = 0;
  uint32_t code = 0;
  uint32_t p[4] = {};
  uint32_t packet = 0;
  uint32_t replySize = 0;
  uint32_t fibSize = 0;
  uint32_t sizeWord = 0;  // the FIB's Size: its whole data area, or the payload it carries
  std::vector<uint8_t> payload;  // the request's bytes from offset 64 on
};

struct SimCtReply {
  uint32_t transport = 0;
  uint32_t r[4] = {0, 0, 0, 0xFFFFFFFFu};
  uint32_t packetSize = 0;
  uint32_t word7 = 0;       // offset 60 (the SMART history commands answer there)
  uint16_t replySize = 0;   // the FIB's size field (offset 10) when not 0
  std::vector<uint8_t> data;
};

// A scripted answer. Single: r0-r3 and data in one reply. WithData (200) and
// NoData (201): the data travels in packets; r1 becomes the data's length, r3
// a transfer handle; finalStatus goes in r2 and stopR0 answers the stop.
struct SimScript {
  SIM_OUTLINED_MEMBERS(SimScript);

  enum class Packets { Single, WithData, NoData };
  Packets packets = Packets::Single;
  uint32_t transport = 0;
  uint32_t r[4] = {0, 0, 0, 0xFFFFFFFFu};
  std::vector<uint8_t> data;
  uint32_t packetSize = 0;    // WithData: the first reply's packet size word
  uint32_t slice = 0;         // bytes per packet the engine sends; 0: as the library slices
  uint32_t finalStatus = 0;
  uint32_t stopR0 = 198;
  std::optional<uint32_t> p0; // answer only requests with this p0
  bool once = false;
};

class SimContainerEngine {
 public:
  using Handler = std::function<void(const SimCtRequest&, SimCtReply&)>;

  SimContainerEngine();

  void script(uint32_t code, const SimScript& script);
  void clearScripts() { scripts_.clear(); }
  void addHandler(uint32_t vmClass, uint32_t code, Handler handler);
  // The handler registered for the command, or an empty one; lets a later
  // part of the model extend an earlier answer.
  Handler handler(uint32_t vmClass, uint32_t code) const;
  // Opens a transfer of data without data in the first reply (201), as a FIB
  // other than a container command announces one; the handle it gets. Its
  // packets are slice bytes, or sized by the first continuation's FIB.
  uint32_t openTransfer(std::vector<uint8_t> data, uint32_t slice = 0);

  // Answers one request; sub-commands nobody answers get transport status
  // ST_NOTSUPP (10004).
  SimCtReply answer(const SimCtRequest& request);

  // Open transfers, for tests that check that every transfer was stopped.
  size_t openTransfers() const { return transfers_.size(); }
  uint32_t configAge = 1;

 private:
  struct Transfer {
    std::vector<uint8_t> data;
    uint32_t slice = 0;
    uint32_t stopR0 = 198;
    bool withData = false;  // no stop follows: the transfer ends with its last packet
  };
  bool fromScript(const SimCtRequest& request, SimCtReply& reply);
  void startTransfer(const SimCtRequest& request, const SimScript& script, SimCtReply& reply);
  void continueTransfer(const SimCtRequest& request, SimCtReply& reply);
  void stopTransfer(const SimCtRequest& request, SimCtReply& reply);

  std::multimap<uint32_t, SimScript> scripts_;
  std::map<uint64_t, Handler> handlers_;
  std::map<uint32_t, Transfer> transfers_;
  uint32_t nextHandle_ = 0x4000;
};

}  // namespace rezsim
STOR_NAMESPACE_END
