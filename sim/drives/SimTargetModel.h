#pragma once
// A drive as a SCSI target answers the commands the pass-through sends it:
// INQUIRY (standard data and the serial-number page), LOG SENSE of the
// self-test results page, SEND DIAGNOSTIC (background short and extended
// self-tests, their abort, the foreground default test), REQUEST SENSE with
// the progress of a running self-test, and, for a serial ATA drive, ATA
// SMART READ DATA, and MODE SENSE of the SAS phy control and discover
// subpage (0x19/1) for a drive with SAS phys. A self-test advances by one step each time its progress
// is read and, when complete, adds its entry to the results log.

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/drives/SimDriveHealth.h"
#include "sim/drives/SimFirmwareDownload.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimSelfTestEntry {
  uint8_t code = 0;     // self-test code of the SEND DIAGNOSTIC
  uint8_t result = 0;   // 0 passed, 1 aborted, 3 not completed, 4-7 failed, 15 running
  uint16_t hours = 0;   // power-on hours at the end; 0 marks an empty entry
  uint8_t senseKey = 0, asc = 0, ascq = 0;
};

// How the controller reports one pass-through command, in place of the
// drive's own answer: a firmware status (non-zero: the command was not
// sent), the request-block and SCSI statuses and the sense bytes.
struct SimScsiOutcome {
  uint32_t firmwareStatus = 0;
  uint32_t requestStatus = 1;
  uint32_t scsiStatus = 0;
  std::vector<uint8_t> sense;
};

struct SimTargetModel {
  SIM_OUTLINED_MEMBERS(SimTargetModel);

  bool enabled = false;  // false: the drive gives its canned SG_IO answer
  bool sata = false;     // answers ATA commands (SMART)
  std::string vendor = "SIMDISK", product = "SIM-DRIVE-1", revision = "0100", serial = "SD000001";
  bool selfTestSupported = true;
  uint8_t selfTestOutcome = 0;       // result of a test that completes
  uint32_t progressStep = 0x8000;    // per progress read, of 0x10000
  uint16_t powerOnHours = 1200;
  // Running background test.
  bool running = false;
  uint8_t runningCode = 0;
  uint32_t progress = 0;
  std::vector<SimSelfTestEntry> results;  // newest first, at most 20
  std::vector<uint8_t> smartTable = std::vector<uint8_t>(512, 0);
  SimDriveHealth health;  // log pages and defect list (SimDriveHealth.cpp)
  // SAS phy mode descriptors (48 bytes each); none: the drive has no SAS
  // phy page.
  std::vector<std::array<uint8_t, 48>> sasPhys;
  // Standard INQUIRY bytes from 36 on (vendor specific and beyond); the
  // reply is 36 bytes plus these.
  std::vector<uint8_t> inquiryTail;
  bool serialPage = true;          // VPD page 0x80 present (and listed in page 0x00)
  bool writeCacheEnabled = true;   // WCE of the caching mode page
  std::vector<uint8_t> identify = std::vector<uint8_t>(512, 0);  // ATA IDENTIFY DEVICE data
  // Diagnostic pages a processor device answers to RECEIVE DIAGNOSTIC
  // RESULTS, by page code.
  std::map<uint8_t, std::vector<uint8_t>> diagnosticPages;
  // Outcomes of the next pass-through commands through the controller, one
  // each, in order; the drive answers itself once they are used up.
  std::deque<SimScsiOutcome> outcomes;
  // Every firmware download command the target took, in order.
  std::vector<SimFirmwareDownload> downloads;
};

// One SCSI command answered: status 0 GOOD or 2 CHECK CONDITION, the data
// (cut to the allocation length the caller gives) and fixed-format sense.
struct SimTargetReply {
  uint8_t status = 0;
  std::vector<uint8_t> data;
  std::vector<uint8_t> sense;
};
SimTargetReply simAnswerScsi(SimTargetModel& model, const uint8_t* cdb, size_t cdbLength);

// One ATA command: the taskfile in and out (28-bit positions) and the data.
struct SimAtaTaskfile {
  uint8_t features = 0, count = 0, lbaLow = 0, lbaMid = 0, lbaHigh = 0, device = 0, command = 0;
  uint8_t error = 0, status = 0;
};
std::vector<uint8_t> simAnswerAta(SimTargetModel& model, SimAtaTaskfile& taskfile);

}  // namespace rezsim
STOR_NAMESPACE_END
