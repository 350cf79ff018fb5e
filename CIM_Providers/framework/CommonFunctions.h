#pragma once
// Stateless helpers shared by the providers: taking apart the '_'-joined
// identifiers and ';'-separated lists the providers build, and the CIM
// datetime text of a clock time; in the RAID provider's build also its RAID
// rules and chunk lookups.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"

// The RAID provider's build adds the RAID rules and chunk lookups, which work
// on the RAID storage library's object model; the tiering build has neither.
#if defined(CIM_RAID_RULES)
#include "RaidLib/Util/EnumRaidLevel.h"
#include "RaidLib/Util/EnumTaskValues.h"

STOR_NAMESPACE_BEGIN
class Adapter;
class ChunkSpec;
class HardDrive;
class LogicalDriveSpec;
STOR_NAMESPACE_END
#endif

CIM_FWF_NAMESPACE_BEGIN

class CIMObjectPath;
class CIMDateTime;
class CIMInstance;

class CommonFunctions {
 public:
  // Part 1: text before the first '_'; 2: after it; 3: after the second '_';
  // any other part: the whole text. A missing '_' yields the nearest whole part.
  static std::string getStringAt(std::string text, unsigned part);
  // The field at a 1-based position of the text split at the separator; empty
  // when there are fewer fields.
  static std::string getStringAtPosition(std::string text, unsigned position, char separator);
  // Appends every field; a trailing separator adds no empty field at the end.
  static void parseTokensWithDelimiter(std::string text, std::vector<std::string>& tokens, char separator);
  // Appends every ';'-separated field, empty ones and the last one included.
  static int getStringVectorFromSemiColonStrList(std::string text, std::vector<std::string>& out);
  // The text without its first and last character; std::out_of_range when empty.
  static std::string stripExtraSemicolons(std::string text);
  // Appends every string of a NULL-terminated array.
  static bool convertToStringVector(const char* const* strings, std::vector<std::string>& out);
  static std::string toLower(const std::string& text);
  // Whether two CIM names (classes, properties, roles) are the same: CIM
  // names compare without regard to case.
  static bool sameName(const std::string& left, const std::string& right);
  // Removes leading and trailing blanks, tabs and newlines in place; the new length.
  static int trim(char* text);
  // The leading integer as stream extraction reads it (0 when there is none).
  static int str2int(const std::string& text);
  // The second non-empty '_'-separated field; empty when there is none.
  static std::string getControllerId(std::string text);
  // Appends the CIM datetime text of the local time of `seconds`; 1 when the
  // time cannot be converted (out then stays as it was).
  static int getUTCStringTimeFromUint64Time(std::string& out, uint64_t seconds);

  // A path that names no class yet carries keys.
  static bool ObjectIsNull(const CIMObjectPath& path);
  // Whole minutes from a CIM datetime text to the present, from the full date
  // and time and both UTC offsets; 0 when the text lies in the future.
  // std::out_of_range when the text is not a CIM datetime.
  static unsigned int calculateTimeDifference(const std::string& text);
  // Sets the value to the present local time and returns its CIM datetime text.
  static std::string convertDT2String(CIMDateTime& value);

#if defined(CIM_RAID_RULES)
  // --- RAID rules (raid/RaidLevelRules.cpp, raid/Raid6Geometry.cpp,
  // raid/DriveSpace.cpp, raid/ChunkSpecBuilder.cpp) ---

  // One row of a RAID-6 layout: stripes per major cycle for a drive count.
  struct Raid6Row {
    uint64_t drives;
    uint64_t parityStripes;
    uint64_t dataStripes;
  };

  // Whether the controller offers the level: its feature flag for the level;
  // the three volume kinds always, RAID3, RAID5E, RAID00, RAID1E0 and RAID5E0
  // never.
  static bool isValidRAIDLevel(STORLIB_NS::Adapter* adapter, STORLIB_NS::EnumRaidLevel level);
  // The controller's answer (1, 0 or -1) for the feature that offers the
  // level; 1 for the volume kinds, 0 for the levels never offered and
  // without a controller.
  static int raidLevelFeatureValue(STORLIB_NS::Adapter* adapter, STORLIB_NS::EnumRaidLevel level);
  static unsigned getMinimumDriveCount(STORLIB_NS::EnumRaidLevel level);
  // The minimum of one sub-array of a spanned level (RAID10 as RAID1 and so on).
  static unsigned getMinimumSubArrayDriveCount(STORLIB_NS::EnumRaidLevel level);
  // Spanned levels of sub-arrays (RAID10, RAID50, RAID60, RAID60RS): subArrays
  // times the sub-array minimum; other levels their minimum.
  static unsigned getMinChunks(STORLIB_NS::EnumRaidLevel level, unsigned subArrays);
  // Data and parity redundancy of levels 0, 1, 5 and 6; false for any other
  // number, the outputs then untouched.
  static bool getRedundancy(unsigned level, uint16_t& dataRedundancy, uint16_t& parityRedundancy);
  static bool IsPdNotConfigured(int, unsigned);

  // Copies the row of `drives` from the table of RAID6 (16) or RAID6RS (18);
  // the output stays as it was when there is no such row.
  static void get_raid6_params(Raid6Row& row, unsigned drives, STORLIB_NS::EnumRaidLevel level);
  // chunk = size / data * (data + parity) / drives; 0, or 3 when the layout
  // has no geometry for the drive count.
  static int set_raid6_chunksize(uint64_t size, uint64_t& chunk, unsigned drives, STORLIB_NS::EnumRaidLevel level);
  // 0 when a stripe of stripeKiB over a major cycle stays within 8 MiB, else 3.
  static int check_raid6_limits(unsigned drives, STORLIB_NS::EnumStripeSize stripeKiB,
                                STORLIB_NS::EnumRaidLevel level);
  // The largest stripe in KiB (64, 128, 256 or 512) that fits a major cycle
  // of parity + data stripes in 8 MiB; 1 when none of these does.
  static unsigned getMaxRaid6StripeSize(unsigned parityStripes, unsigned dataStripes);

  // Best fit on the drive's free-space map: the smallest extent of at least
  // `wanted` sectors (0: the largest extent); sets the chunk's start and
  // returns the extent's size, 0 when none fits. The caller holds the
  // storage-library lock.
  static uint64_t findChunk(STORLIB_NS::HardDrive* drive, STORLIB_NS::ChunkSpec& chunk, uint64_t wanted);
  static uint64_t findMaxChunk(STORLIB_NS::HardDrive* drive, STORLIB_NS::ChunkSpec& chunk);
  // Rebuilds the free-space map of every drive the request names; 3 at the
  // first drive that is missing, no hard drive, dead, a spare, partitioned or
  // busy (drives before it keep their rebuilt maps). The caller holds the
  // storage-library lock.
  static int initHDFreeSpace(STORLIB_NS::Adapter* adapter, STORLIB_NS::LogicalDriveSpec& spec);
  // Appends one chunk per instance, named by the channel and device fields of
  // its "DeviceID" key, and stores the number of distinct drives; 3 at the
  // first instance whose key is absent or malformed.
  static int buildChunkSpec(STORLIB_NS::LogicalDriveSpec& spec, std::vector<CIMInstance>& instances,
                            unsigned& driveCount);

  // --- Chunk lookups (raid/ChunkLookups.cpp) ---

  // Appends the chunks of the drive that the path names ("GetPartition"), or
  // of every cached drive for a keyless path, that the mask selects.
  static void GetPDChunks(CIMObjectPath& path, uint8_t mask, std::vector<CIMInstance>& out);
  // The same for a logical drive ("GetVDPartition") or every cached one.
  static void GetVDChunks(CIMObjectPath& path, uint8_t mask, std::vector<CIMInstance>& out);
  // The number of the logical drive that holds the chunk extent of the
  // path's "InstanceID"; 0 when none does.
  static uint32_t GetVdID(CIMObjectPath& path);
  // The same; false (the number untouched) when no chunk of a logical drive
  // is that extent.
  static bool findVdID(CIMObjectPath& path, uint32_t& logicalDrive);
#endif
};

CIM_FWF_NAMESPACE_END
