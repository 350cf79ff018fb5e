#pragma once
// The enclosures behind a simulated controller as its enclosure-management
// service (VM command 12) keeps them: the processor and device addresses,
// slots with the device in each, identify and alarm states, the diagnostic
// pages of the SCSI commands to the processor, and the expander firmware
// its processor received.

#include <stdint.h>

#include <map>
#include <optional>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/enclosures_sas/SimExpanderDownload.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimEnclosure {
  SIM_OUTLINED_MEMBERS(SimEnclosure);

  bool ses2 = true;  // else a SAF-TE processor, which the EMP information refuses
  // The processor's address, and the bus of the enclosure's own device
  // address (255: not attached as a device).
  uint32_t bus = 0;
  uint32_t target = 14;
  uint32_t lun = 0;
  uint32_t deviceBus = 0;
  // Per slot the device in it as (bus << 24 | lun << 16 | target); 0xFFFFFFFF empty.
  std::vector<uint32_t> slots;
  bool identify = false;
  bool alarm = false;
  std::map<uint32_t, bool> slotIdentify;
  std::vector<uint8_t> diagnosticPage;     // answer of RECEIVE DIAGNOSTIC
  std::vector<uint8_t> sentDiagnostic;     // the last SEND DIAGNOSTIC's data
  // An SES-2 processor's pages by page code; when any is set, RECEIVE
  // DIAGNOSTIC answers the page asked for (a page it lacks fails), and a
  // control page 0x02 changes the selected elements of status page 0x02.
  std::map<uint8_t, std::vector<uint8_t>> pages;
  uint32_t busyAnswers = 0;            // Enclosure Busy pages before the next answers
  std::optional<uint8_t> wrongPageCode;  // byte 0 of the next page answered, once
  std::vector<std::vector<uint8_t>> sentPages;  // every SEND DIAGNOSTIC's data
  // Every WRITE BUFFER its processor took through the pass-through, in
  // order, and the expander image they joined into in each buffer
  // (SimExpanderDownload.h).
  std::vector<SimFirmwareDownload> downloads;
  std::map<uint8_t, SimExpanderImage> images;
  // The processor resets before it takes the WRITE BUFFER of this number
  // (counted in downloads): the downloads in progress are lost, and that
  // command is answered UNIT ATTENTION, power on or reset occurred. Once.
  std::optional<size_t> resetBeforeDownload;
  // The image in a buffer; an empty one when nothing was written there.
  const SimExpanderImage& imageIn(uint8_t bufferId) const;
};

struct SimEnclosures {
  SIM_OUTLINED_MEMBERS(SimEnclosures);

  std::vector<SimEnclosure> list;
  std::optional<uint32_t> nextStatus;  // EM status of the next request, once
  std::optional<uint32_t> wrongTotal;  // total the next pieced reply announces, once
  // Requests that named a configuration or status reply longer than one FIB.
  uint32_t piecedReplies = 0;
};

}  // namespace rezsim
STOR_NAMESPACE_END
