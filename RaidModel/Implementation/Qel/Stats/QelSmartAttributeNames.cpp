// The SMART attribute name tables of the drive dialects, and the SSD model
// to vendor table, as parallel lists with end markers.

#include "RaidModel/Implementation/Qel/Stats/QelSmartAttributeNames.h"

#include <cstring>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"

STOR_NAMESPACE_BEGIN

namespace {

// The general list, entered in attrNameMap, which serves both the Intel and the Generic dialect.
// An id belongs to the name at the same index in attributeNames, so insert or remove at the same
// place in both. The ids are spelled as attributeId prints them, "0x" and two upper case digits,
// because the lookup compares text: byte 10 is looked up as "0x0A", and a key written "0x0a" would
// not be found. An id with no key is written as "Unknown Attribute".
const char* const attributeID[] = {
    "0x01", "0x02", "0x03", "0x04", "0x05", "0x06", "0x07", "0x08", "0x09", "0x0A", "0x0B", "0x0C", "0x0D", "0x64",
    "0xAA", "0xAB", "0xAC", "0xAE", "0xAF", "0xB1", "0xB3", "0xB4", "0xB5", "0xB6", "0xB7", "0xB8", "0xB9", "0xBA",
    "0xBB", "0xBC", "0xBD", "0xBE", "0xBF", "0xC0", "0xC1", "0xC2", "0xC3", "0xC4", "0xC5", "0xC6", "0xC7", "0xC8",
    "0xC9", "0xCA", "0xCB", "0xCC", "0xCD", "0xCE", "0xCF", "0xD0", "0xD1", "0xD2", "0xD3", "0xD4", "0xDC", "0xDD",
    "0xDE", "0xDF", "0xE0", "0xE1", "0xE2", "0xE3", "0xE4", "0xE6", "0xE7", "0xE8", "0xE9", "0xEA", "0xEB", "0xF0",
    "0xF1", "0xF2", "0xF9", "0xFA", "0xFE",
    // end marker
    "attributeIDMax"};
// Names may repeat, since only the ids are keys: 0x0D and 0xC9 are both Soft Read Error Rate, and
// 0xD2 and 0xD3 are both Vibration During Write. The text goes into the name field of the XML, so
// a changed wording changes the output. The last entry only keeps the lists equally long; the fill
// stops at the id marker and does not enter it.
const char* const attributeNames[] = {"Read Error Rate",
                                      "Throughput Performance",
                                      "Spin-Up Time in millisecs",
                                      "Start/Stop Count",
                                      "Reallocated Sectors Count",
                                      "Read Channel Margin",
                                      "Seek Error Rate",
                                      "Seek Time Performance in millisecs",
                                      "Power-On Hours",
                                      "Spin Retry Count",
                                      "Recalibration Retries",
                                      "Power Cycle Count",
                                      "Soft Read Error Rate",
                                      "Gigabytes Erased",
                                      "Available Reserved Space",
                                      "Program Fail Block Count",
                                      "Erase Fail Block Count",
                                      "Unexpected Power loss Count",
                                      "Power Loss Protection Failure",
                                      "Wear Range Delta",
                                      "Used Reserved Block Count",
                                      "Unused Reserved Block Count Total",
                                      "Non-4K Aligned Access Count",
                                      "Erase Fail Count",
                                      "SATA Downshift Error Count",
                                      "End-to-End Error",
                                      "Head Stability",
                                      "Induced Op-Vibration Detection",
                                      "Reported Uncorrectable Errors",
                                      "Command Timeout",
                                      "High Fly Writes",
                                      "Temperature Difference From 100 in celcius",
                                      "G-sense error rate",
                                      "Power-off Retract Count",
                                      "Load/Unload Cycle Count",
                                      "Current Internal Temperature",
                                      "Hardware ECC Recovered",
                                      "Reallocation Event Count",
                                      "Current Pending Sector Count",
                                      "Uncorrectable Sector Count",
                                      "UltraDMA CRC Error Count",
                                      "Multi-Zone Error Rate",
                                      "Soft Read Error Rate",
                                      "Data Address Mark Errors",
                                      "Run Out Cancel",
                                      "Soft ECC Correction",
                                      "Thermal Asperity Rate",
                                      "Flying Height",
                                      "Spin High Current",
                                      "Spin Buzz",
                                      "Offline Seek Performance",
                                      "Vibration During Write",
                                      "Vibration During Write",
                                      "Shock During Write",
                                      "Disk Shift",
                                      "G-Sense Error Rate",
                                      "Loaded Hours",
                                      "Load/Unload Retry Count",
                                      "Load Friction",
                                      "Load/Unload Cycle Count",
                                      "Load In-time",
                                      "Torque Amplification Count",
                                      "Power-Off Retract Cycle",
                                      "GMR Head Amplitude",
                                      "Drive Temperature",
                                      "Available Reserved Space",
                                      "Media Wearout Indicator",
                                      "Average Erase Count and Maximum Erase Count",
                                      "Good Block Count and System(Free)Block Count",
                                      "Head Flying Hours",
                                      "Total LBAs Written",
                                      "Total LBAs Read",
                                      "NAND Writes 1GiB",
                                      "Read Error Retry Rate",
                                      "Free Fall Protection",
                                      "attributeNameMax"};
// Both arrays hold pointers of one type, so equal sizes in bytes mean equal counts, here 75 pairs
// and a marker each. A name added without its id stops the build. The check sees the count only:
// two swapped names still compile.
static_assert(sizeof attributeID == sizeof attributeNames, "parallel lists");

// The Zo dialect has names for two ids. 0x09 gives the power-on hours, and rulesOf takes 0xAD as
// both the wear and the write attribute, so these are just the entries its longevity figures use.
const char* const attributeIDZO[] = {"0x09", "0xAD",
                                     // end marker
                                     "attributeIDMax"};
// The meaning of 0xAD depends on the dialect: here it is the wear indicator, the Toshiba list
// calls it Erase Count (User Data), and the general list has no entry for it.
const char* const attributeNamesZO[] = {"Power-On Hours", "Media Wearout Indicator", "attributeNameMax"};
static_assert(sizeof attributeIDZO == sizeof attributeNamesZO, "parallel lists");

// Thirty ids for drives matched as OCZ. 0xE7 matters beyond its name, because rulesOf takes it as
// this dialect's wear and write attribute.
const char* const attributeIDOCZ[] = {"0x01", "0x05", "0x09", "0x0C", "0x0D", "0x64", "0xAA", "0xAB", "0xAC", "0xAE",
                                      "0xB1", "0xB5", "0xB6", "0xB8", "0xBB", "0xC2", "0xC3", "0xC4", "0xC6", "0xC7",
                                      "0xC9", "0xCC", "0xE6", "0xE7", "0xE8", "0xE9", "0xEA", "0xEB", "0xF1", "0xF2",
                                      // end marker
                                      "attributeIDMax"};
// Id 0xE7 is at index 23, counting from 0, which makes its name SSD Life Left. 0xE9 and 0xEA are
// both entered as Reserved, so they appear with that word instead of "Unknown Attribute".
const char* const attributeNamesOCZ[] = {"Raw Read Error Rate",
                                         "Retired Block Count",
                                         "Power-On Hours",
                                         "Power Cycle Count",
                                         "Soft Read Error Rate",
                                         "Gigabytes Erased",
                                         "Reserved Block Count",
                                         "Program Fail Block Count",
                                         "Erase Fail Block Count",
                                         "Unexpected Power loss Count",
                                         "Wear Range Delta",
                                         "Program Fail Count",
                                         "Erase Fail Count",
                                         "Reported Uncorrectable Errors",
                                         "Temperature",
                                         "On the fly ECC Uncorrectable Error Count",
                                         "Reallocation Event Count",
                                         "Reported I/O Error Detection Code Errors",
                                         "Uncorrectable Sector Count",
                                         "Uncorrectable Soft Read Error Rate",
                                         "Soft ECC Correction Rate",
                                         "SATA R-Errors Error Count",
                                         "Life Curve Status",
                                         "SSD Life Left",
                                         "Available Reserved Space",
                                         "Reserved",
                                         "Reserved",
                                         "Power Fail backup Health",
                                         "Lifetime Writes from Host",
                                         "Lifetime Reads from Host",
                                         "attributeNameMax"};
// The fill reads a name at the index of each id, so a names list shorter than its ids would be
// read past its end; this check rules that out at compile time.
static_assert(sizeof attributeIDOCZ == sizeof attributeNamesOCZ, "parallel lists");

// 0xA7, 0xA8, 0xA9 and 0xF3 are in no other dialect's list, while 0xAA is Max Bad Block Count here
// and Available Reserved Space in the general list. A lookup does not fall back to another
// dialect's map, so an id for these drives has to be added here.
const char* const attributeIDToshiba[] = {"0x01", "0x02", "0x03", "0x05", "0x07", "0x08", "0x09", "0x0A", "0x0C",
                                          "0xA7", "0xA8", "0xA9", "0xAA", "0xAD", "0xAE", "0xAF", "0xBB", "0xC0",
                                          "0xC2", "0xC5", "0xE8", "0xF0", "0xF1", "0xF2", "0xF3",
                                          // end marker
                                          "attributeIDMax"};
const char* const attributeNamesToshiba[] = {"Read Error Rate",
                                             "Throughput Performance",
                                             "Spin-Up Time",
                                             "Reallocated Sector Count",
                                             "Seek Error Rate",
                                             "Seek Time Performance",
                                             "Power-On Hours Count",
                                             "Spin Retry Count",
                                             "Drive Power Cycle Count",
                                             "SSD Protect Mode",
                                             "SATA PHY Error Count",
                                             "Total Bad Block Count",
                                             "Max Bad Block Count",
                                             "Erase Count (User Data)",
                                             "Erase Count (System Data)",
                                             "Bad Cluster Count",
                                             "(Non-disclosure)",
                                             "Unexpected Power Loss Count",
                                             "Temperature",
                                             "Current Pending Sector Count",
                                             "Available Reserved Space",
                                             "Write Head",
                                             "Host Writes",
                                             "Host Reads",
                                             "Refresh Count",
                                             "attributeNameMax"};
static_assert(sizeof attributeIDToshiba == sizeof attributeNamesToshiba, "parallel lists");

// These are the OCZ ids plus 0xBD. The extra id sits between 0xBB and 0xC2, so from there on the
// indexes are one higher than in the OCZ list: 0xC2 is at 16 here and at 15 there.
const char* const attributeIDSandForce[] = {"0x01", "0x05", "0x09", "0x0C", "0x0D", "0x64", "0xAA", "0xAB", "0xAC",
                                            "0xAE", "0xB1", "0xB5", "0xB6", "0xB8", "0xBB", "0xBD", "0xC2", "0xC3",
                                            "0xC4", "0xC6", "0xC7", "0xC9", "0xCC", "0xE6", "0xE7", "0xE8", "0xE9",
                                            "0xEA", "0xEB", "0xF1", "0xF2",
                                            // end marker
                                            "attributeIDMax"};
// Program Fail Count stands for both 0xAB and 0xB5, and Erase Fail Count for both 0xAC and 0xB6,
// so only the id tells such entries apart in the output. 0xE7 feeds no longevity estimate here,
// because this dialect has no wear attribute.
const char* const attributeNamesSandForce[] = {"Raw Read Error Rate",
                                               "Retired RBlock Count",
                                               "Power-On Hours(POH)",
                                               "Device Power Cycle Count",
                                               "Soft Read Error Rate",
                                               "Gigabytes Erased",
                                               "Reserve Block Count",
                                               "Program Fail Count",
                                               "Erase Fail Count",
                                               "Unexpected Power Loss Count",
                                               "Wear Range Delta",
                                               "Program Fail Count",
                                               "Erase Fail Count",
                                               "Reported I/O Error Detection Code Events",
                                               "Reported Uncorrectable Errors",
                                               "Airflow Temperature",
                                               "Temperature",
                                               "On-the-Fly ECC Uncorrectable Error Count",
                                               "Reallocation Event Count",
                                               "Uncorrectable Sector Count",
                                               "SATA R-Errors(CRC Error) Count",
                                               "Uncorrectable Soft Read Error Rate",
                                               "Soft ECC Correction Rate",
                                               "Drive Life Protection Status",
                                               "SSD Life Left",
                                               "Available Reserved Space",
                                               "SandForce Internal",
                                               "SandForce Internal",
                                               "Power Fail Backup health",
                                               "Lifetime Writes from Host",
                                               "Lifetime Reads from Host",
                                               "attributeNameMax"};
static_assert(sizeof attributeIDSandForce == sizeof attributeNamesSandForce, "parallel lists");

// Ids such as 0x01 and 0xC2 are absent, so if a drive of this dialect reports one, it is written
// as "Unknown Attribute" although the general list has a name for it.
const char* const attributeIDSamsung[] = {"0x05", "0x09", "0x0C", "0xB1", "0xB3", "0xB4", "0xB5", "0xB6", "0xB7",
                                          "0xB8", "0xBB", "0xBE", "0xC3", "0xC7", "0xCA", "0xEB", "0xF1",
                                          // end marker
                                          "attributeIDMax"};
// The same id can mean something else than in the general list: 0xB5 is Program Fail Count (total)
// here and Non-4K Aligned Access Count there. A name copied between lists therefore has to be
// checked against the dialect.
const char* const attributeNamesSamsung[] = {"Reallocated Sector Count",
                                             "Power-on Hours",
                                             "Power-on Count",
                                             "Wear Leveling Count",
                                             "Used Reserved Block Count (total)",
                                             "Unused Reserved Block Count (total)",
                                             "Program Fail Count (total)",
                                             "Erase Fail Count (total)",
                                             "Runtime Bad Count (total)",
                                             "End to End Error data path Error Count",
                                             "Uncorrectable Error Count",
                                             "Air Flow Temperature",
                                             "ECC Error Rate",
                                             "CRC Error Count",
                                             "SSD Mode Status",
                                             "Power Recovery Count",
                                             "Total LBA Written",
                                             "attributeNameMax"};
static_assert(sizeof attributeIDSamsung == sizeof attributeNamesSamsung, "parallel lists");

// The keys are full model strings. A find on the map compares the whole text, case included, so a
// longer or shortened model string has no entry.
const char* const models[] = {"SSDSA2SH032G1GN", "SSDSA2SH064G1GC", "maxModels"};
// Paired with models by index, and both must grow together: a third model added alone would be
// entered with "maxVendors" as its vendor.
const char* const vendorNames[] = {"INTEL", "INTEL", "maxVendors"};

// Enters id -> name pairs until the id list's end marker.
void fillFrom(std::map<std::string, const char*>& map, const char* const* ids, const char* const* names,
              const char* endMarker) {
  // The marker is compared by content and tested before the entry is used, so a list holding only
  // its marker enters nothing. The id list must end with exactly this text, or the loop runs past
  // the array. Of two equal ids the last one wins, and keys already in the map are overwritten.
  // The map copies the id into a string but keeps the name as a pointer, which stays valid because
  // the names are string literals.
  for (size_t i = 0; strcmp(ids[i], endMarker) != 0; ++i) map[ids[i]] = names[i];
}

}  // namespace

// Must run before the first table is written, since writeSmartAttributeTable finds its names only
// in these maps. It adds to the maps without clearing them, so a second run gives the same result.
// The lists all have the same types, so a call that mixes the ids of one dialect with the names or
// map of another still compiles.
void fillSmartAttributeMaps(QelAdapter& adapter) {
  fillFrom(adapter.attrNameMap, attributeID, attributeNames, "attributeIDMax");
  fillFrom(adapter.attrNameMapZO, attributeIDZO, attributeNamesZO, "attributeIDMax");
  fillFrom(adapter.attrNameMapOCZ, attributeIDOCZ, attributeNamesOCZ, "attributeIDMax");
  fillFrom(adapter.attrNameMapToshiba, attributeIDToshiba, attributeNamesToshiba, "attributeIDMax");
  fillFrom(adapter.attrNameMapSandForce, attributeIDSandForce, attributeNamesSandForce, "attributeIDMax");
  // A further dialect needs more than a call here: its two lists, a map in the adapter, and in the
  // table code a SmartDialect value with its rules and its test.
  fillFrom(adapter.attrNameMapSamsung, attributeIDSamsung, attributeNamesSamsung, "attributeIDMax");
}

// This id list ends in "maxModels", not "attributeIDMax"; with the wrong marker the loop would not
// stop at the end of the list. An empty map comes out with two keys, both leading to the same
// vendor text.
void fillSsdModelVendorMap(std::map<std::string, const char*>& map) { fillFrom(map, models, vendorNames, "maxModels"); }

STOR_NAMESPACE_END
