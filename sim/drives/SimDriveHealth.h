#pragma once
// A drive's health data as the drive itself reports it: the SMART attribute
// table a serial ATA drive returns to SMART READ DATA (through ATA
// PASS-THROUGH(12)), the SCSI log pages a SAS drive returns to LOG SENSE, and
// the header of its defect list (READ DEFECT DATA(10) and (12)). Builders for
// the tables and pages, and drives of several makers.

#include <stdint.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimTargetModel;
struct SimTargetReply;

struct SimDriveHealth {
  // LOG SENSE pages by page code, each the whole page as the drive sends it.
  // Page 0x00 lists page 0x00, the self-test page and these unless it is
  // given here itself.
  std::map<uint8_t, std::vector<uint8_t>> logPages;
  // The defect list: the forms of READ DEFECT DATA the drive takes, the list
  // format it reports and the list's length in bytes.
  bool defectData12 = true;
  bool defectData10 = true;
  uint8_t defectFormat = 5;
  uint32_t defectListBytes = 0;
};

// Answers the health commands (SMART READ DATA of a serial ATA drive, LOG
// SENSE of every page but the self-test results, READ DEFECT DATA); false for
// any other command.
bool simAnswerHealth(SimTargetModel& model, const uint8_t* cdb, size_t cdbLength, SimTargetReply& reply);

// One attribute of a SMART table: id, normalised current and worst values,
// the 48-bit raw value.
struct SimSmartAttribute {
  uint8_t id;
  uint8_t current;
  uint8_t worst;
  uint64_t raw;
};
// The 512 bytes of SMART READ DATA: revision 0x0010, the attributes from
// byte 2 in 12-byte entries, the checksum in byte 511.
std::vector<uint8_t> simSmartTable(std::initializer_list<SimSmartAttribute> attributes);

// A log page: header with the page code and length, then the parameters
// {code, value bytes} in order.
struct SimLogParameter {
  uint16_t code;
  std::vector<uint8_t> value;
};
std::vector<uint8_t> simLogPage(uint8_t page, std::initializer_list<SimLogParameter> parameters);
// value as a big-endian number of width bytes.
std::vector<uint8_t> simBigEndian(uint64_t value, size_t width);

// The drive makers whose serial ATA SSDs report their attributes in their own
// way, and a maker-less spinning drive.
enum class SimSataMaker { Intel, Zo, OCZ, Toshiba, SandForce, Samsung, Generic };
struct SimSataIdentity {
  std::string vendor, product, revision;
  bool solidState;
};
SimSataIdentity simSataIdentity(SimSataMaker maker);
// A serial ATA drive of the maker with a table that shows its attributes.
void simMakeSataHealthDrive(SimTargetModel& model, SimSataMaker maker);
// A SAS drive with every page the health statistics read: temperature 38/68,
// no failure predicted, 3 and 4 uncorrected read and write errors, the
// cache and factory pages, 24 defects.
void simMakeSasHealthDrive(SimTargetModel& model);

}  // namespace rezsim
STOR_NAMESPACE_END
