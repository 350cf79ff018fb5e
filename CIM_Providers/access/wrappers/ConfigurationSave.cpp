/*
 * Builds the text of a saved configuration in two phases. First the library's user configuration
 * is fetched under the guard and copied into a local string; then the document is put together
 * without the guard: declaration, time comments, settings comments and last the copied text. The
 * second phase runs after a failure too, so the caller gets a document in either case and must go
 * by the return code to know whether the configuration is in it.
 */
#include "CIM_Providers/access/wrappers/ConfigurationWrappers.h"

#include <cstdio>

#include "CIM_Providers/access/wrappers/LibraryText.h"
#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidLib/Util/StorTimeInfo.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// Eight characters long, which just fills the %8s field of the time comment; a shorter name would
// be padded with blanks on the left.
constexpr const char* kProviderName = "Kalvorin";
// XML allows nothing in front of the declaration, so this has to stay the first text of the
// document, ahead of the comments.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// What a user may edit in the document before replaying it: the attributes
// of the controller, hard-drive and logical-drive elements and their values.
// Blanks at the line ends and the tabs are part of the text.
constexpr const char* kSettingsComments[] = {
    "<!--    =============================================================",
    "                    User configurable Controller settings",
    "        =============================================================",
    "        alarmState                      = [1 - Enabled",
    "                                           2 - Disabled]",
    "        defaultLDTaskPriority           = [0 - Low",
    "                                           1 - Medium",
    "                                           2 - High]",
    "        performanceMode                 = [0 - Dynamic ",
    "                                           3 - OLTP|database] ",
    "        dataScrubbingActive             = [true|false]",
    "        dataScrubRate                   = 10 to 365 (days)",
    "        copyBackEnabled                 = [true|false]",
    "        pmEnabled                       = [true|false]",
    "        pmStayAwakeEnabled              = [true|false]",
    "        pmStayAwakeStart                = 0 to 1440 (time in minutes)",
    "        pmStayAwakeStop                 = 0 to 1440 (time in minutes)",
    "        pmSpinupLimitInternal           = 0 to 20 drives",
    "        pmSpinupLimitExternal           = 0 to 20 drives",
    "        pmStayAwakeDaysSupported        = [true|false]",
    "        pmStayAwakeMainEnabled          = [true|false]",
    "        vandrellFlushAndFetchRate       = [50\t- Low",
    "                                           100\t- Medium",
    "                                           200\t- High]",
    "        sataNCQEnabled                  = [true|false]",
    "        StatisticDataCollectionEnabled  = [true|false]",
    "-->",
    "<!--    ===============================================",
    "               User configurable HardDrive settings",
    "        ===============================================",
    "        writeCacheEnable        = [0 - Write back ",
    "                                   1 - Write through] ",
    "        spareType               = [0 - None",
    "                                   1 - Global",
    "                                   2 - Dedicated]",
    "        jbod                    = [true|false]",
    "        enclosureID             = [Enclosure Number where the HardDrive is present ",
    "                                   This tag will not be available in input XML if the harddrive is not part of "
    "an enclosure] ",
    "        slotID                  = [Slot Number in the enclosure where the HardDrive is present ",
    "                                   This tag will not be available in input XML if the harddrive is not part of "
    "an enclosure] ",
    "        VandrellAssigned        = [true|false]",
    "        sataNCQEnabled          = [true|false]",
    "-->",
    "<!--    =================================================================",
    "                        User configurable Logical settings",
    "        =================================================================",
    "        raidLevel                          = [0 - RAID0",
    "                                              1 - RAID1",
    "                                              2 - RAID1E",
    "                                              5 - RAID5",
    "                                              7 - RAID5EE",
    "                                              9 - RAID10",
    "                                              11 - RAID50",
    "                                              13 - Spanned volume",
    "                                              14 - RAID volume",
    "                                              15 - Simple volume",
    "                                              18 - RAID6",
    "                                              19 - RAID60]",
    "        size                               = [Size of the logical drive]",
    "        sizeUnit                           = [MB - Logical drive size in MegaByte ",
    "                                              GB - Logical drive size in GigaByte ",
    "                                              TB - Logical drive size in TeraByte]",
    "        initMethod                         = [0 - build",
    "                                              1 - clear",
    "                                              2 - quick]",
    "        writeCacheSetting                  = [1 - Disabled ",
    "                                              2 - Enabled",
    "                                              3 - Enabled with Battery backup]",
    "        readCacheSetting                   = [1 - Disabled ",
    "                                              2 - Enabled]\t",
    "        stripeSize                         = [16   - 16K",
    "                                              32   - 32K \t",
    "                                              64   - 64K",
    "                                              128  - 128K",
    "                                              256  - 256K ",
    "                                              512  - 512K ",
    "                                              1024 - 1M]",
    "        logicalName                        = [Name of the logical drive]",
    "        pmEnabled                          = [true|false]",
    "        pmStandbyTimer                     = [0(never),3,5,10,20,30,60,120,180 (Minutes)]",
    "        pmOffTimer                         = [0(never),3,5,10,20,30,60,120,180 (Minutes)]",
    "        pmVerifyTimer                      = [0(never),1,2,3,8,12,24 (hours)]",
    "        vandrellPreferredSetting           = [1 - Disabled ",
    "                                              2 - Enabled]",
    "        vandrellWriteCachePreferredSetting = [1 - Disabled ",
    "                                              2 - Enabled]",
    "        vandrellWriteCachePolicySetting    = [0 - Default cache policy (Currently write back)",
    "                                              1 - Write back cache policy ",
    "                                              2 - Instant write back policy ",
    "                                              3 - Write through policy ",
    "                                              4 - Write back with write through policy] ",
    "        enclosureID                        = [Enclosure Number where the Logical's HardDrive is present ",
    "                                              This tag will not be available in Input XML if the logical's "
    "member harddrive is not part of an enclosure] ",
    "        slotID                             = [Slot Number in the enclosure where the Logical's HardDrive is "
    "present ",
    "                                              This tag will not be available in input XML if the logical's "
    "member harddrive is not part of an enclosure] ",
    "-->",
};
// Stops the build when a line is added or lost. Neighbouring literals with no comma between them
// join into one entry: the long lines split over two literals count once, but a comma forgotten
// between two real lines would merge them, and this count would show it.
static_assert(sizeof(kSettingsComments) / sizeof(kSettingsComments[0]) == 96, "three comment blocks, 96 lines");

// The date and time comments of the local time, read once.
void appendTimeStamp(std::string& document) {
  // Both comments use this one reading. With a second reading for the time, a call just before
  // midnight could pair the old date with a time of the new day.
  const STORLIB_NS::StorTimeInfo now(false);
  // Ample for either comment, which takes a few dozen characters; snprintf would cut a longer one
  // and still end it with a zero.
  char line[128];
  // With the texts Mon and Jan, day 5, year 2024 and time zone 1, the comment reads Mon 05Jan2024
  // (tz=1). Day, month and year have no blank between them.
  std::snprintf(line, sizeof line, "<!-- %s %02d%s%04d (tz=%d) -->\n", now.DayOfWeekAbbrev(), now.DayOfMonth(),
                now.MonthAbbrev(), now.Year(), now.TimeZone());
  document += line;
  // The numbers are padded with zeros to a fixed width: 9 hours, 5 minutes, 7 seconds and 42
  // milliseconds give 09:05:07.042, followed by the provider's name and a colon.
  std::snprintf(line, sizeof line, "<!-- %02d:%02d:%02d.%03d %8s: -->\n", now.Hour(), now.Minute(), now.Second(),
                now.MSec(), kProviderName);
  document += line;
}

}  // namespace

unsigned int rezifSaveConfig(std::string& document, STORLIB_NS::Ret& ret) {
  rezMethodTrace trace("rezifSaveConfig");
  // Holds the code for the case that the library could not be asked, until foldLibraryResult
  // replaces it.
  unsigned int result = REZIF_UNKNOWN_ERROR;
  // Lives outside the try block because the library's own buffer is released at the end of that
  // block; the document is built later from this copy.
  std::string userConfiguration;
  try {
    // Declared before the LibraryText, so it is destroyed after it: locals go in reverse order.
    // Swapping the two would release the library's buffer without the guard.
    StorlibGuardLock guard;
    STORLIB_NS::StorLibPlugin& library = *gatewayLibrary();
    // Released by the library that allocated it, before the guard goes.
    LibraryText configuration(library);
    result = foldLibraryResult(library.getUserConfig(configuration.target()), ret);
    // The text is taken whatever result says, so a refused call that still delivered text has it
    // added to the document. The test is needed because a std::string must not be assigned from a
    // null pointer.
    if (configuration.text() != nullptr) userConfiguration = configuration.text();
  } catch (...) {
    // A text received before the failure is not used.
    userConfiguration.clear();
    // result may already hold success here, for instance when copying the text runs out of memory,
    // so it has to be set back.
    result = REZIF_UNKNOWN_ERROR;
  }
  // An assignment, so whatever the caller's string held is dropped; the steps after it append, and
  // their order is the order of the document.
  document = kDeclaration;
  appendTimeStamp(document);
  for (const char* line : kSettingsComments) {
    // The entries carry no line end of their own, so each one gets it here.
    document += line;
    document += '\n';
  }
  // Empty when no text came or an exception was caught; the document then ends with the close of
  // the logical-drive comments.
  document += userConfiguration;
  return result;
}

ACCESS_NAMESPACE_END
