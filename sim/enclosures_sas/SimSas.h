#pragma once
// The SAS side of a simulated controller: expanders that answer SMP requests
// (FIB 910 function 0, with request and response pieces), the expander count
// and SAS addresses (functions 2 and 3), and the controller's PHYs with their
// error counters (FIB 612).

#include <stdint.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimExpander {
  uint32_t id = 0;
  std::array<uint8_t, 8> sasAddress{};
  std::string vendor = "SIMEXP";
  std::string product = "EXPANDER-24";
  std::string revision = "0102";
  // When not empty, the response frame to every request instead of the model's.
  std::vector<uint8_t> response;
  std::vector<std::vector<uint8_t>> requests;  // every complete request received
};

struct SimPhy {
  std::array<uint8_t, 80> entity{};  // as the firmware sends it: device types in the upper nibble
  std::array<uint32_t, 4> counters{};
  uint32_t clears = 0;
  // Not 0: the firmware never completes this PHY's requests, and the driver
  // fails each with this errno.
  int readErrno = 0;
};

struct SimSas {
  SIM_OUTLINED_MEMBERS(SimSas);

  std::vector<SimExpander> expanders;
  std::vector<SimPhy> phys;
  std::map<uint32_t, std::vector<uint8_t>> addresses;  // SAS address reply per selector
  std::optional<uint32_t> smpStatus;     // SMP status (2, 3, 4, ...) of the next exchange, once
  std::optional<uint32_t> acceptRequest;  // stop asking for request pieces after this many bytes
  std::optional<uint32_t> giveResponse;   // stop sending response pieces after this many bytes
  std::optional<uint32_t> phyStatus;      // FIB 612 reply status, once
};

}  // namespace rezsim
STOR_NAMESPACE_END
